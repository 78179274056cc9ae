// The running program's windows behind the start-up, file-driver and closing
// steps: the main window, the start-up notice and the help viewer.
#pragma once

#include "documents/app_host.h"
#include "documents/navigation_views.h"
#include "output/chosen_printer.h"
#include "output/surface.h"
#include "print/print_job.h"
#include "ui/lmbr_about.h"
#include "ui/lmbr_project.h"
#include "ui/lmbr_window.h"

#include <QPointer>

#include <memory>

class QApplication;

namespace lumbra::platform::qt {
class DisplaySurface;
class QtPrintSetupService;
} // namespace lumbra::platform::qt

namespace lumbra::ui {

class ComboProcList;
class LMBRDisplay;
class DisplayScrollBar;
class LabelRecordView;
class LMBRPrintStatus;

// Also the reading driver's view of the main window as a whole, and what Print
// Setup changes in it.
class LumbraApp : public documents::AppHost, public documents::NavigationHost, public output::PrintSetupHost {
public:
    LumbraApp();
    ~LumbraApp() override;
    LumbraApp(const LumbraApp&) = delete;
    LumbraApp& operator=(const LumbraApp&) = delete;

    LMBR* window() const { return m_window.get(); }
    LMBRAbout* startupNotice() const { return m_notice.data(); }
    LMBRPrintStatus* printStatus() const { return m_printStatus.get(); }
    // The print dialog File / Print runs: LMBRPrint unless another is set first;
    // an empty one prints the current file whole.
    void setPrintDialog(print::PrintDialogRunner dialog) { m_printDialog = std::move(dialog); }
    LMBRProject* projectWindow() const { return m_project.data(); }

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
    // Command-line printing: the whole file with its contents pages, as each
    // file of a print of all open files.
    bool printFile() override { return m_commandLine.printFile(); }
    bool finishPrinting() override { return m_commandLine.finish(); }
    void scrollTo(int16_t record) override;

    // Closing.
    void closeHelpViewer() override;
    void unloadSecondaryWindows() override;
    documents::TraceChecks traceChecks() override;
    documents::WindowRect normalWindowRect() override;
    void unloadMainWindow() override;
    void endProgram() override;

    // Print Setup.
    void setPageLayoutEnabled(bool enabled) override;
    void usePrinterSurface() override;

private:
    void connectCommands();
    // The Options menu and File / Page Layout: each runs its dialog on copies of
    // the settings and, after OK, stores them, writes them and refreshes the window.
    void connectOptionCommands();
    // Options / Code Page: the setting written, the list and the listing shown in the code page.
    void chooseCodePage(int codePage);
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
    void connectPrintCommands();
    // Command-line printing on the off-screen platform: windows need not be shown.
    static bool printingUnseen();
    void printJobFinished(const print::PrintOutcome& outcome);
    void unloadProjectWindow();

    std::unique_ptr<LMBR> m_window;
    NavigationControls m_controls; // the window's, once it is loaded
    QPointer<LMBRAbout> m_notice;
    QPointer<LMBRProject> m_project; // from the opening of a project until all files are closed
    std::unique_ptr<platform::qt::DisplaySurface> m_displayPicture;
    std::unique_ptr<LMBRDisplay> m_display;     // the display area's behaviour over m_displayPicture
    std::unique_ptr<output::Surface> m_printer; // the PDF printer, or a system printer sending it PDFs
    std::unique_ptr<platform::qt::QtPrintSetupService> m_printSetup; // installed when no other is
    std::unique_ptr<ComboProcList> m_procList;
    std::unique_ptr<LabelRecordView> m_recordLabel;
    std::unique_ptr<DisplayScrollBar> m_scrollBar;
    std::unique_ptr<LMBRPrintStatus> m_printStatus;
    print::PrintDialogRunner m_printDialog;
    print::CommandLinePrinting m_commandLine{*this}; // the run's job, from the first file printed
    bool m_busy = false;
};

} // namespace lumbra::ui
