// A clean program for the start-up tests: every module back to its state
// before start-up, a temporary settings folder and WIN.INI, a program folder
// with the keyword file (and the help file when asked), the message sink, the
// printer double and a host that records what start-up asks of the windows.
#pragma once

#include "documents/app_host.h"
#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "documents/settings_records.h"
#include "doubles/message_sink.h"
#include "doubles/printer_double.h"
#include "doubles/profile_double.h"
#include "engine/basiclan.h"
#include "platform/services.h"
#include "support/global.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/status.h"
#include "support/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lumbra::testing {

// Records every call by name; the log receives "host:" and the name as well,
// so the log shows the host's steps among the modules' own lines.
class RecordingHost : public documents::AppHost {
public:
    // The names in the order of the calls, so a test can check the sequence of steps as well as
    // single ones.
    std::vector<std::string> calls;
    // The texts given to setCaption, since calls keeps only the name.
    std::vector<std::string> captions;
    std::vector<std::pair<bool, bool>> fileButtons;
    // What traceChecks and normalWindowRect answer at exit. A test can change both before the run
    // and then look for the values in the settings file.
    documents::TraceChecks checks;
    documents::WindowRect rect{100, 200, 3000, 4000};
    bool printSucceeds = true; // what printFile answers

    void note(const std::string& name)
    {
        // Goes to both places, so that a test can choose between the bare sequence and the log,
        // where host steps stand among other lines.
        calls.push_back(name);
        support::LobWrite("host:" + name);
    }
    // Compares whole names. A step that is not noted, such as setFileButtons, always gives 0.
    int count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }

    void showStartupNotice() override { note("showStartupNotice"); }
    void closeStartupNotice() override { note("closeStartupNotice"); }
    // Sets the window font and the screen size and leaves the printer fields as the caller passed
    // them.
    void fillStartupValues(documents::StartupValues& values) override
    {
        note("fillStartupValues");
        values.DefaultWindowFontName = "DejaVu Sans";
        values.DefaultWindowFontSize = 9.0F;
        values.ScreenWidth = 19200.0F;
        values.ScreenHeight = 14400.0F;
    }
    void clearOutputState() override { note("clearOutputState"); }
    void loadMainWindow() override { note("loadMainWindow"); }
    void validatePrinterFonts() override { note("validatePrinterFonts"); }
    void computePrintArea() override { note("computePrintArea"); }
    void moveMainWindow(const documents::WindowRect&) override { note("moveMainWindow"); }
    void validateScreenFonts() override { note("validateScreenFonts"); }
    void applyStartupStates() override { note("applyStartupStates"); }
    void showMainWindow() override { note("showMainWindow"); }
    void getFilesToProcess() override { note("getFilesToProcess"); }
    // Returns at once, as if the user had closed the window straight away, so a run goes on from
    // start-up to exit by itself.
    int runEventLoop() override
    {
        note("runEventLoop");
        return 0;
    }
    void disableControls() override { note("disableControls"); }
    void enableControls() override { note("enableControls"); }
    // Notes a different name for each state, so a test can see that the busy pointer is also taken
    // back.
    void setBusyPointer(bool busy) override { note(busy ? "busyPointer" : "defaultPointer"); }
    void showPrintStatus(const std::string&) override { note("showPrintStatus"); }
    void hidePrintStatus() override { note("hidePrintStatus"); }
    void parseProjectFile() override { note("parseProjectFile"); }
    void setCaption(const std::string& caption) override
    {
        note("setCaption");
        captions.push_back(caption);
    }
    void setRecordLabel(const std::string&) override { note("setRecordLabel"); }
    void clearDisplay() override { note("clearDisplay"); }
    // Left out of the record, so the expected sequence does not depend on how often the program
    // lets events through.
    void processEvents() override {}
    void processProjectFile() override { note("processProjectFile"); }
    void resetOutputClasses() override { note("resetOutputClasses"); }
    void showFromRecord1() override { note("showFromRecord1"); }
    // Kept as pairs of previous and next in a list of their own, and not among the calls.
    void setFileButtons(bool previous, bool next) override { fileButtons.emplace_back(previous, next); }
    // The call is noted even when the answer is a failure, so a test can tell a failed print from
    // one that was never tried.
    bool printFile() override
    {
        note("printFile");
        return printSucceeds;
    }
    void closeHelpViewer() override { note("closeHelpViewer"); }
    void unloadSecondaryWindows() override { note("unloadSecondaryWindows"); }
    documents::TraceChecks traceChecks() override { return checks; }
    documents::WindowRect normalWindowRect() override
    {
        note("normalWindowRect");
        return rect;
    }
    void unloadMainWindow() override { note("unloadMainWindow"); }
    // Only noted, and control returns to the caller, so code after this call still runs in a test.
    void endProgram() override { note("endProgram"); }
};

// Every module the start-up initialises, back to its state before start-up.
inline void resetProgramModules()
{
    // The log is ended first, while its shared record still describes it; the assignment to Log
    // further down wipes that record.
    support::LobEnd();
    support::zbReset();
    support::IfbReset();
    engine::BabEnd();
    support::StbEnd();
    support::Log = support::LogShared{};
    documents::Settings() = documents::SettingsState{};
    documents::App() = documents::AppShared{};
    documents::FileSet().clear();
    documents::Reading() = documents::ReadingShared{};
    support::Status = 0;
    support::Reason = 0;
}

// Prepares an installed program with one printer and an empty command line. A test adds what it
// needs, such as a help file, sources or a log, before it runs the start-up with host.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done here as well as in TearDown, because tests of other fixtures in the same process
        // may have left these modules in use.
        resetProgramModules();
        programDir = settings.root / "bin";
        std::filesystem::create_directories(programDir);
        std::filesystem::copy_file(std::filesystem::path(LUMBRA_DATA_DIR) / "BASICLAN.KEY",
                                   programDir / "BASICLAN.KEY");
        // The device line holds name, driver and port, and agrees with the identity given to the
        // printer double below.
        settings.useWinIni("[Windows]\r\ndevice=Laser 1,HPPCL,LPT1:\r\n");
        printer.identity = {"Laser 1", "HPPCL", "LPT1:", ""};
        printer.fonts["Laser 1"] = {"Arial", "Courier New", "Times New Roman"};
        // A full copy, since the next lines change the shared record through a reference. TearDown
        // puts it back.
        m_previousProgram = platform::services().program;
        platform::ProgramInfo& program = platform::services().program;
        program.name = "LMBR";
        // The path ends without a slash, so one is added here.
        program.directory = programDir.string() + "/";
        program.arguments.clear();
        program.pdfFolder.clear();
        program.codePage = 0;
        program.openFiles = false;
    }
    void TearDown() override
    {
        resetProgramModules();
        platform::services().program = m_previousProgram;
    }

    // Not part of SetUp, so that a start without the help file is the normal case.
    void addHelpFile() const { std::ofstream(programDir / "LMBR.html") << "<html><body>help</body></html>"; }
    // A source file in the temporary folder; returns its full name.
    std::string writeSource(const std::string& name, const std::string& text) const
    {
        // Written as binary, so line ends reach the program exactly as the test gives them.
        const std::filesystem::path file = settings.root / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    static std::string readFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string logName() const { return (settings.root / "start.log").string(); }
    // Names the log in the settings (so start-up opens it) with application tracing on.
    void useLogWithTracing() const
    {
        // Must be called before start-up, as the log is opened while the settings are read.
        // Tracing is switched on in the same section, so the modules' own lines appear beside
        // those of the host.
        settings.write("LMBR.INI", "[Debug]\r\nLogFile=" + logName() + "\r\nLogTraceApplication=Yes\r\n");
    }

    // Declared first and so destroyed last: the folder outlives the sink, the printer and the
    // host.
    TempSettingsFolder settings;
    MessageSink sink;
    PrinterDouble printer;
    RecordingHost host;
    std::filesystem::path programDir;

private:
    platform::ProgramInfo m_previousProgram;
};

} // namespace lumbra::testing
