// Printing without windows: the platform services and the application host of
// a run that prints to the built-in PDF printer from the command line, with no
// window library loaded. Start-up skips what only a window needs (the window,
// the screen fonts) and keeps the printer's font validation and print area.
#pragma once

#include "documents/app_host.h"
#include "platform/printer.h"
#include "platform/profile_file.h"
#include "platform/services.h"
#include "print/headless_choice.h"
#include "print/print_job.h"
#include "support/command_line.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbra::print {

class PdfSurface;

// Name (upper-cased base name), directory (with a trailing "/") and the words
// after the program's name, with the --pdf and --codepage values of `line`.
platform::ProgramInfo HeadlessProgramInfo(int argc, char** argv, const support::PrintCommandLine& line);

// Runs start-up, prints the command line's files and closes; the exit status.
int RunHeadless(platform::ProgramInfo program);

// Message boxes nobody sees: each text as one line "lmbr: ..." on standard
// error, answered as platform::unattendedAnswer says.
class StderrMessageService : public platform::MessageService {
public:
    platform::MessageAnswer show(const platform::MessageRequest& request) override;
};

// The two WIN.INI keys: the built-in PDF printer as the device, and whether
// the locale measures in inches (LC_ALL, LC_MEASUREMENT, LANG).
class HeadlessProfileService : public platform::ProfileFile {
protected:
    std::optional<std::string> systemProfileString(const std::string& section, const std::string& key) override;
};

// The built-in PDF printer alone, with the faces the PDF writer can embed.
class HeadlessPrinterService : public platform::PrinterService {
public:
    explicit HeadlessPrinterService(PdfSurface& printer) : m_printer(printer) {}
    platform::PrinterIdentity defaultPrinter() override;
    std::vector<platform::PrinterIdentity> printers() override { return {defaultPrinter()}; }
    void choosePrinter(const std::string& name) override { m_chosen = name; }
    // A4, Letter, Legal and A3, the locale's first.
    std::vector<platform::PaperSize> paperSizes(const std::string& printerName) override;
    // Files printed without --pdf come here when the printer chosen in Print
    // Setup is gone or the print system cannot be reached: said once.
    std::string unavailableNote() override;
    std::vector<std::string> fontNames(const std::string& printerName) override;
    bool printsCleanly(const std::string& face) override;
    std::string substituteFor(const std::string& face) override;

private:
    PdfSurface& m_printer;
    std::string m_chosen;
    bool m_noted = false;
};

// The host of a run without windows: every window step does nothing, printing
// goes to the PDF printer through CommandLinePrinting.
class HeadlessHost : public documents::AppHost {
public:
    explicit HeadlessHost(PdfSurface& printer);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    void showStartupNotice() override {}
    void closeStartupNotice() override {}
    // No screen: the window rectangle a later windowed run starts from is that
    // of a common desktop (the windowed run fits it onto its screen).
    void fillStartupValues(documents::StartupValues& values) override;
    void clearOutputState() override;
    void loadMainWindow() override {}
    void validatePrinterFonts() override;
    void computePrintArea() override;
    void moveMainWindow(const documents::WindowRect& twips) override { (void)twips; }
    void validateScreenFonts() override {}
    void applyStartupStates() override {}
    void showMainWindow() override {}
    void getFilesToProcess() override {}
    int runEventLoop() override { return 0; }

    void disableControls() override {}
    void enableControls() override {}
    void setBusyPointer(bool busy) override { (void)busy; }
    void showPrintStatus(const std::string& text) override;
    void hidePrintStatus() override {}
    void parseProjectFile() override;
    void setCaption(const std::string& caption) override { (void)caption; }
    void setRecordLabel(const std::string& text) override { (void)text; }
    void clearDisplay() override {}
    void processEvents() override {}
    void processProjectFile() override {}
    void resetOutputClasses() override;
    void showFromRecord1() override {}
    void setFileButtons(bool previous, bool next) override
    {
        (void)previous;
        (void)next;
    }
    bool printFile() override { return m_commandLine.printFile(); }
    bool finishPrinting() override { return m_commandLine.finish(); }

    void closeHelpViewer() override {}
    void unloadSecondaryWindows() override {}
    // The settings' own values: a run without windows changes none of them.
    documents::TraceChecks traceChecks() override;
    documents::WindowRect normalWindowRect() override;
    void unloadMainWindow() override {}
    void endProgram() override {}

private:
    PdfSurface& m_printer;
    CommandLinePrinting m_commandLine{*this};
};

} // namespace lumbra::print
