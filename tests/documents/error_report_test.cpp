/*
 * Fills the program's global state by hand and compares the error report built from it, then
 * follows one error through the message box, the log and the program's ending. Apart from the
 * error number and its description, the report reads what it shows from globals (status, reason,
 * current file, counts, call list), so these must be reset between cases. The later cases need a
 * start-up first where settings are involved: LMBR.INI is written before InitApp when its values
 * are to be read, and read back after a menu action to see what was saved. They also cover a log
 * that cannot be opened and settings that cannot be written.
 */
#include "startup_fixture.h"

#include "documents/debug_controls.h"
#include "documents/error_report.h"
#include "documents/startup.h"

using namespace lumbra;
using namespace lumbra::documents;
using lumbra::testing::resetProgramModules;
using lumbra::testing::StartupTest;

namespace {

// Starts with its own line end and blank line, so the expected texts placed before it must not add
// that spacing themselves.
const std::string Tail = "\r\n\r\nLumbra for Visual Basic 2.1\r\n\r\n"
                         "Please report this problem to the Lumbra project on its issue tracker,\r\n"
                         "with the text of this message and the file that was being processed.";

// Resets on both sides of a case: before it, because the expected texts count on zero values that
// are not set here (such as "Reason= 0"), and after it, so that a made-up file or call depth does
// not reach the next case.
class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramModules(); }
    void TearDown() override { resetProgramModules(); }
};

// Thrown by the replaced ending of LmbbError, so that control comes back to the test instead of
// the program ending.
struct ReportEnded {};

} // namespace

TEST_F(ErrorReportTest, ApplicationErrorWithoutFileOrCallList)
{
    support::Status = support::StatusInvalidData;
    // The numbers follow the Visual Basic manner: a non-negative one has a space where the sign
    // would stand, giving "Status= 4", while the next case's -6 gives "Status=-6".
    EXPECT_EQ(ErrorReportText(support::ApplicationError::Number, ""),
              "LMBR has been encountered an unexpected condition.\r\nStatus= 4 Reason= 0\r\n" + Tail);
}

TEST_F(ErrorReportTest, ApplicationErrorWithFileRecordsAndCallList)
{
    support::Status = -support::StatusInternalError;
    support::Reason = 2;
    // The reset set already holds one entry at index 0 that is not a file, so the pushed name
    // lands at index 1, the value CurrentFile gets next.
    FileSet().yFile.push_back("/src/vb/MAIN.BAS");
    FileSet().CurrentFile = 1;
    App().Store.RecordCount = 12;
    App().Store.StatementCount = 10;
    App().Store.TokenCount = 57;
    // The call list counts from 1: with a depth of 2 the report prints entries 1 and 2, in the
    // order of the calls.
    support::Log.CallDepth = 2;
    support::Log.CallList[1] = "->LmbbGetFilesToProcess";
    support::Log.CallList[2] = "->LmbbProcessFile";
    EXPECT_EQ(ErrorReportText(support::ApplicationError::Number, ""),
              "LMBR has been encountered an unexpected condition.\r\nStatus=-6 Reason= 2\r\n"
              "\r\nProcessing File /src/vb/MAIN.BAS\r\nRecord = 12\r\nStatement = 10\r\nToken = 57"
              "\r\n\r\nProcedure Call-list...\r\n->LmbbGetFilesToProcess\r\n->LmbbProcessFile" +
                  Tail);
}

TEST_F(ErrorReportTest, PlatformErrorWithFileNotYetRead)
{
    FileSet().yFile.push_back("/src/vb/MAIN.BAS");
    FileSet().CurrentFile = 1;
    // The counts are still zero after the reset, so the Record, Statement and Token lines are left
    // out, and with a call depth of 0 so is the call list. An error number other than the
    // application's own is shown with its description in place of status and reason.
    EXPECT_EQ(ErrorReportText(support::PlatformErrorNumber::FileNotFound, "File not found"),
              "LMBR has been encountered an unexpected condition.\r\nError number 53.\r\nFile not found\r\n"
              "\r\nProcessing File /src/vb/MAIN.BAS\r\n" +
                  Tail);
}

TEST_F(ErrorReportTest, ReportReadsOnlyValidState)
{
    // A current file beyond the set and a call depth beyond the list must not be read.
    FileSet().CurrentFile = 3;
    // A depth of 500 is cut to the list's last entry, 100. The closing text must follow
    // "->Deepest" directly, which shows that nothing was printed after that entry.
    support::Log.CallDepth = 500;
    support::Log.CallList[100] = "->Deepest";
    const std::string text = ErrorReportText(support::ApplicationError::Number, "");
    EXPECT_EQ(text.find("Processing File"), std::string::npos);
    EXPECT_NE(text.find("\r\n->Deepest\r\n\r\nLumbra for Visual Basic 2.1"), std::string::npos);
}

TEST_F(ErrorReportTest, LmbbErrorShowsLogsAndEndsTheLog)
{
    lumbra::testing::MessageSink sink;
    const std::filesystem::path log = std::filesystem::temp_directory_path() / "lumbra_error_report_test.log";
    support::LobInit();
    support::LobOpen(log.string(), "S");
    support::Status = support::StatusInvalidArgument;
    support::Reason = 3;
    // LmbbError does not return to its caller, so the ending is replaced by a throw. Passing
    // nullptr afterwards takes the lambda out again, before another case can run into it.
    SetErrorReportEnding([] { throw ReportEnded{}; });
    EXPECT_THROW(LmbbError(support::ApplicationError::Number), ReportEnded);
    SetErrorReportEnding(nullptr);

    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(sink.shown[0].buttons, platform::MessageButtons::Ok);
    // The log must be closed by the time the ending runs; the file is read back below and has to
    // hold the whole report by then.
    EXPECT_FALSE(support::LobIsOpen());
    std::ifstream in(log, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("=====>\r\nLMBR has been encountered an unexpected condition.\r\nStatus= 3 Reason= 3"),
              std::string::npos);
    std::filesystem::remove(log);
}

// The two switches have similar names but opposite senses: true turns error traps off
// (DisableErrorTraps=Yes) and fix-up traps on (EnableFixUpTraps=Yes). The fix-up switch is kept in
// two places, support::Global and engine::Bab, which must agree.
TEST_F(StartupTest, DebugTrapItemsSwitchAndSaveTheirCheckMark)
{
    InitApp(host);
    LmbbDisableEnableErrorTraps(true);
    LmbbDisableEnableFixUpTraps(true);
    EXPECT_FALSE(support::Global.ErrorTrapsEnabled);
    EXPECT_TRUE(support::Global.FixUpTrapsEnabled);
    EXPECT_TRUE(engine::Bab.FixUpTrapsEnabled) << "the analysis repairs or reports as the switch says";
    std::string ini = settings.read("LMBR.INI");
    EXPECT_NE(ini.find("DisableErrorTraps=Yes"), std::string::npos) << ini;
    EXPECT_NE(ini.find("EnableFixUpTraps=Yes"), std::string::npos) << ini;

    LmbbDisableEnableErrorTraps(false);
    LmbbDisableEnableFixUpTraps(false);
    EXPECT_TRUE(support::Global.ErrorTrapsEnabled);
    EXPECT_FALSE(support::Global.FixUpTrapsEnabled);
    ini = settings.read("LMBR.INI");
    EXPECT_NE(ini.find("DisableErrorTraps=No"), std::string::npos) << ini;
    EXPECT_NE(ini.find("EnableFixUpTraps=No"), std::string::npos) << ini;
}

TEST_F(StartupTest, TrapSettingsAreInForceAfterStartUp)
{
    // Must be written before InitApp, which reads the settings and puts the switches in force.
    settings.write("LMBR.INI", "[Debug]\r\nDisableErrorTraps=Yes\r\nEnableFixUpTraps=Yes\r\n");
    InitApp(host);
    EXPECT_FALSE(support::Global.ErrorTrapsEnabled);
    EXPECT_TRUE(support::Global.FixUpTrapsEnabled);
    EXPECT_TRUE(engine::Bab.FixUpTrapsEnabled);
}

TEST_F(StartupTest, OpeningAnExistingLogAsksWhetherToAppend)
{
    InitApp(host);
    const std::string log = (settings.root / "chosen.log").string();
    // The temporary stream is closed at the end of this statement, so the earlier line is on disk
    // before the log is opened.
    std::ofstream(log, std::ios::binary) << "earlier run\r\n";

    // The answer has to be queued before the call, because the question is asked inside
    // OpenChosenLogFile.
    sink.script({platform::MessageAnswer::Yes});
    ASSERT_TRUE(OpenChosenLogFile(log));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "Do you want to Append?");
    EXPECT_EQ(sink.shown[0].buttons, platform::MessageButtons::YesNo);
    LmbbCloseLogFile();
    EXPECT_FALSE(support::LobIsOpen());
    // Yes keeps the old text at offset 0 with the new lines after it; No, further down, starts the
    // file afresh and the old text is gone.
    EXPECT_EQ(readFile(log).rfind("earlier run\r\n", 0), 0u);
    EXPECT_NE(settings.read("LMBR.INI").find("LogFile=" + log), std::string::npos);

    sink.script({platform::MessageAnswer::No});
    ASSERT_TRUE(OpenChosenLogFile(log));
    LmbbCloseLogFile();
    EXPECT_EQ(readFile(log).find("earlier run"), std::string::npos);
}

TEST_F(StartupTest, TraceCategoryItemsSwitchTheirCategory)
{
    const TraceCategory all[] = {TraceCategory::Events, TraceCategory::IniFile, TraceCategory::Miscellaneous,
                                 TraceCategory::TraceApplication, TraceCategory::TracePackages};
    for (const TraceCategory category : all) {
        LmbbSetTraceCategory(category, true);
        EXPECT_TRUE(TraceCategoryOn(category));
        LmbbSetTraceCategory(category, false);
        EXPECT_FALSE(TraceCategoryOn(category));
    }
    // The loop has left the five categories off, so this shows which flag Miscellaneous drives:
    // LogDebug goes on and LogEvents stays off.
    LmbbSetTraceCategory(TraceCategory::Miscellaneous, true);
    EXPECT_TRUE(support::Log.LogDebug);
    EXPECT_FALSE(support::Log.LogEvents);
}

TEST_F(StartupTest, ALogNamedInTheSettingsThatCannotBeOpenedIsReportedAndStartUpGoesOn)
{
    // Ending the program here would end every later start too, until the file is edited by hand.
    const std::string unreachable = (settings.root / "no such folder" / "start.log").string();
    settings.write("LMBR.INI", "[Debug]\r\nLogFile=" + unreachable + "\r\n");
    ASSERT_NO_THROW(InitApp(host));
    EXPECT_EQ(host.count("closeStartupNotice"), 1) << "start-up ran to its end";
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.shown[0].text.find("The log file could not be opened."), std::string::npos) << sink.shown[0].text;
    EXPECT_NE(sink.shown[0].text.find(unreachable), std::string::npos) << sink.shown[0].text;
    EXPECT_FALSE(Settings().LogOpenedAtStart) << "no trace keys are saved for a log that was not opened";
    EXPECT_FALSE(support::LobIsOpen());

    // Lines are queued, so a log opened later from the Debug menu still shows the start.
    const std::string chosen = (settings.root / "chosen.log").string();
    ASSERT_TRUE(OpenChosenLogFile(chosen));
    LmbbCloseLogFile();
    EXPECT_NE(readFile(chosen).find("-----Emitting Queued Messages-----"), std::string::npos);
}

TEST_F(StartupTest, RefusedDebugMenuWritesDoNotEndTheProgram)
{
    InitApp(host);
    // From here on the settings folder cannot be made: every write is refused.
    std::ofstream(settings.root / "blocker") << "a file where the settings folder should be";
    ::setenv("XDG_CONFIG_HOME", (settings.root / "blocker" / "config").c_str(), 1);

    ASSERT_NO_THROW(LmbbDisableEnableErrorTraps(true));
    EXPECT_FALSE(support::Global.ErrorTrapsEnabled) << "the switch is in force for this session";
    ASSERT_NO_THROW(LmbbDisableEnableFixUpTraps(true));
    EXPECT_TRUE(support::Global.FixUpTrapsEnabled);
    const std::string log = (settings.root / "chosen.log").string();
    ASSERT_NO_THROW(EXPECT_TRUE(OpenChosenLogFile(log)));
    EXPECT_TRUE(support::LobIsOpen()) << "the log is open even though its name cannot be kept";
    LmbbCloseLogFile();
    EXPECT_EQ(support::Status, 0);
    // Both switches and the name of the log try to write the settings, so at least three writes
    // are refused, yet the user is told once.
    ASSERT_EQ(sink.shown.size(), 1u) << "one message for the session";
    EXPECT_NE(sink.shown[0].text.find("cannot be written."), std::string::npos) << sink.shown[0].text;
}
