// What start-up, the file driver and closing ask of the windows and of the
// output layer above this one. The ui layer implements it; tests use a fake.
#pragma once

#include "documents/settings.h"
#include "documents/settings_records.h"

#include <string>

namespace lumbra::documents {

class AppHost {
public:
    virtual ~AppHost() = default;

    // Start-up.
    virtual void showStartupNotice() = 0; // the about box, modeless, without OK
    virtual void closeStartupNotice() = 0;
    virtual void fillStartupValues(StartupValues& values) = 0; // window font, screen size
    virtual void clearOutputState() = 0;                       // media names, connector table with its 10 slots
    virtual void loadMainWindow() = 0;
    virtual void validatePrinterFonts() = 0;
    virtual void computePrintArea() = 0; // the printer's default area and the print area
    virtual void moveMainWindow(const WindowRect& twips) = 0;
    virtual void validateScreenFonts() = 0;
    virtual void applyStartupStates() = 0; // Debug menu, Page Layout, Dialect, Help items
    virtual void showMainWindow() = 0;
    virtual void getFilesToProcess() = 0; // the Open dialog
    virtual int runEventLoop() = 0;       // interactive mode until the main window closes

    // The file driver.
    virtual void disableControls() = 0;
    virtual void enableControls() = 0;
    virtual void setBusyPointer(bool busy) = 0;
    virtual void showPrintStatus(const std::string& text) = 0;
    virtual void hidePrintStatus() = 0;
    virtual void parseProjectFile() = 0; // fills the file set from yFile[1]
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setRecordLabel(const std::string& text) = 0;
    virtual void clearDisplay() = 0;
    virtual void processEvents() = 0;
    virtual void processProjectFile() = 0; // shows the project file as a listing
    virtual void resetOutputClasses() = 0; // per-token output classes emptied, connector slots inactive
    virtual void showFromRecord1() = 0;
    virtual void setFileButtons(bool previous, bool next) = 0;
    virtual bool printFile() = 0; // the whole current file with its contents page; false on failure
    // The end of command-line printing (a PDF of the whole run written); false on failure.
    virtual bool finishPrinting() { return true; }

    // Closing.
    virtual void closeHelpViewer() = 0;
    virtual void unloadSecondaryWindows() = 0; // project and print-status windows
    virtual TraceChecks traceChecks() = 0;     // the Log-file menu's check marks
    virtual WindowRect normalWindowRect() = 0; // restored from minimised or maximised, then hidden; twips
    virtual void unloadMainWindow() = 0;
    virtual void endProgram() = 0;
};

} // namespace lumbra::documents
