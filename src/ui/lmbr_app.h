// The running program's windows behind the start-up, file-driver and closing
// steps: the main window, the start-up notice and the help viewer.
#pragma once

#include "documents/app_host.h"
#include "documents/navigation_views.h"
#include "ui/lmbr_about.h"
#include "ui/lmbr_window.h"

#include <QPointer>

#include <memory>

class QApplication;

namespace lumbra::platform::qt {
class DisplaySurface;
class PrinterSurface;
}

namespace lumbra::ui {

class ComboProcList;
class LMBRDisplay;
class DisplayScrollBar;
class LabelRecordView;

// Also the reading driver's view of the main window as a whole.
class LumbraApp : public documents::AppHost, public documents::NavigationHost {
public:
    LumbraApp();
    ~LumbraApp() override;
    LumbraApp(const LumbraApp&) = delete;
    LumbraApp& operator=(const LumbraApp&) = delete;

    LMBR* window() const { return m_window.get(); }
    LMBRAbout* startupNotice() const { return m_notice.data(); }

    // Start-up.
    void showStartupNotice() override;
    void closeStartupNotice() override;
    void fillStartupValues(documents::StartupValues& values) override;
    void clearOutputState() override;
    void loadMainWindow() override;
    void validatePrinterFonts() override;
    void computePrintArea() override;
    void moveMainWindow(const documents::WindowRect& twips) override;
    void validateScreenFonts() override;
    void applyStartupStates() override;
    void showMainWindow() override;
    void getFilesToProcess() override;
    int runEventLoop() override;

    // The file driver.
    void disableControls() override;
    void enableControls() override;
    void setBusyPointer(bool busy) override;
    void showPrintStatus(const std::string& text) override;
    void hidePrintStatus() override;
    void parseProjectFile() override;
    void setCaption(const std::string& caption) override;
    void setRecordLabel(const std::string& text) override;
    void clearDisplay() override;
    void processEvents() override;
    void processProjectFile() override;
    void resetOutputClasses() override;
    void showFromRecord1() override;
    void setFileButtons(bool previous, bool next) override;
    void printFile() override;
    void scrollTo(int16_t record) override;

    // Closing.
    void closeHelpViewer() override;
    void unloadSecondaryWindows() override;
    documents::TraceChecks traceChecks() override;
    documents::WindowRect normalWindowRect() override;
    void unloadMainWindow() override;
    void endProgram() override;

private:
    void connectCommands();
    // The Options menu and File / Page Layout: each runs its dialog on copies of
    // the settings and, after OK, stores them, writes them and refreshes the window.
    void connectOptionCommands();
    void LmbbSpecifyFormatOptions();
    void LmbbSpecifyViewOptions();
    void LmbbPageLayout();
    void LmbbSelectColors();
    void LmbbSelectFonts();
    void LmbbSpecifyDialect();
    void LmbbSpecifyFileExtensions();
    void redrawShownFile();
    void connectNavigation();
    void showHelp(int command);
    void showFile(int which);

    std::unique_ptr<LMBR> m_window;
    QPointer<LMBRAbout> m_notice;
    std::unique_ptr<platform::qt::DisplaySurface> m_displayPicture;
    std::unique_ptr<LMBRDisplay> m_display;  // the display area's behaviour over m_displayPicture
    std::unique_ptr<platform::qt::PrinterSurface> m_printer;
    std::unique_ptr<ComboProcList> m_procList;
    std::unique_ptr<LabelRecordView> m_recordLabel;
    std::unique_ptr<DisplayScrollBar> m_scrollBar;
    bool m_busy = false;
};

}  // namespace lumbra::ui
