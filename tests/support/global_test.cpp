/*
 * Tests the program-wide state that zbInit fills in: trap switches, program name and path, and the
 * executable's date and time. It also covers the help calls and the metric setting. The tests
 * change the shared Global, Log, Status and platform services, so the fixture resets what it can
 * before and after each test. zbInit is left to the tests, because several check what happens
 * before it.
 */
#include "doubles/help_double.h"
#include "doubles/locale_scope.h"
#include "doubles/profile_double.h"
#include "platform/help_commands.h"
#include "platform/services.h"
#include "support/global.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace lumbra::support;
namespace platform = lumbra::platform;

namespace {

using lumbra::testing::HelpRecorder;

class GlobalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests overwrite the program's name and directory, so the old values are kept for
        // TearDown.
        m_program = platform::services().program;
        zbReset();
        // The reset comes first because IfbInit on an initialised module would only set Status.
        // The two codes are cleared last, so that a test sees just what its own calls set.
        IfbReset();
        IfbInit();
        Status = 0;
        Reason = 0;
    }
    void TearDown() override
    {
        platform::services().program = m_program;
        zbReset();
        // The log categories are global too, and one left on would carry over into the next test.
        zbUnsetLogAll();
    }

private:
    platform::ProgramInfo m_program;
};

} // namespace

TEST_F(GlobalTest, InitLeavesTrapsOnFixUpsOffAndNoCategory)
{
    // The switches start opposite to what is expected, so a zbInit that left them alone would
    // fail.
    zbSetLogAll();
    Global.ErrorTrapsEnabled = false;
    Global.FixUpTrapsEnabled = true;
    zbInit();
    EXPECT_TRUE(Global.ErrorTrapsEnabled);
    EXPECT_FALSE(Global.FixUpTrapsEnabled);
    EXPECT_FALSE(Log.LogDebug || Log.LogEvents || Log.LogIniFile || Log.LogTraceApp || Log.LogTracePackage);
    EXPECT_EQ(Global.CRLF, "\r\n");
    // Cleared so that the code checked below can only come from the second zbInit, which reports
    // through Status and does not throw.
    Status = 0;
    zbInit();
    EXPECT_EQ(Status, StatusAlreadyInitialized);
}

TEST_F(GlobalTest, ProgramPathEndsWithOneSeparatorAndTheExecutableGivesDateAndTime)
{
    lumbra::testing::TempSettingsFolder temp; // a private folder for the stand-in executable
    const auto dir = temp.root;
    std::ofstream(dir / "LMBR.EXE") << "stand-in";
    platform::services().program.name = "LMBR";
    platform::services().program.directory = dir.string(); // no separator at the end
    zbInit();
    EXPECT_EQ(Global.ProgramName, "LMBR");
    EXPECT_EQ(Global.ProgramPath, dir.string() + "/");
    EXPECT_FALSE(Global.ExecutableDate.empty());
    ASSERT_EQ(Global.ExecutableTime.size(), 8u) << Global.ExecutableTime;
    EXPECT_TRUE(Global.ExecutableTime.ends_with("AM") || Global.ExecutableTime.ends_with("PM"));

    // Without the reset the next zbInit would only report that it is already initialised, and the
    // new directory would not be taken up.
    zbReset();
    platform::services().program.directory = "/";
    zbInit();
    EXPECT_EQ(Global.ProgramPath, "/") << "a root folder gets no second separator";
}

TEST_F(GlobalTest, TrapSwitchesNeedInitCategorySwitchesDoNot)
{
    EXPECT_THROW(zbDisableErrorTraps(), ApplicationError);
    EXPECT_EQ(Status, StatusNotInitialized);
    EXPECT_THROW(zbEnableFixUpTraps(), ApplicationError);
    zbSetLogIniFile();
    EXPECT_TRUE(Log.LogIniFile);
    zbUnsetLogIniFile();
    EXPECT_FALSE(Log.LogIniFile);

    zbInit();
    zbDisableErrorTraps();
    zbEnableFixUpTraps();
    EXPECT_FALSE(Global.ErrorTrapsEnabled);
    EXPECT_TRUE(Global.FixUpTrapsEnabled);
}

TEST_F(GlobalTest, HelpGoesToTheHelpViewer)
{
    HelpRecorder help;
    zbHelp("LMBR.html", platform::HelpCommand::Contents);
    zbHelpContext("LMBR.html", 200);
    // A recorded call reads file|command|context: the contents call gives 3 with context 0, the
    // context call gives 1 with 200.
    EXPECT_EQ(help.calls, (std::vector<std::string>{"LMBR.html|3|0", "LMBR.html|1|200"}));

    EXPECT_THROW(zbHelpContext("", 200), ApplicationError);
    EXPECT_EQ(Status, StatusInvalidArgument);
    EXPECT_THROW(zbHelp("", platform::HelpCommand::Contents), ApplicationError);
    // Still two: the calls with an empty file name were refused before they reached the viewer.
    EXPECT_EQ(help.calls.size(), 2u);
}

TEST_F(GlobalTest, MetricMeasureOnlyForIMeasureZero)
{
    lumbra::testing::ProfileDouble profile;
    EXPECT_THROW(zbIsMetricMeasure(), ApplicationError) << "before zbInit";
    zbInit();
    EXPECT_FALSE(zbIsMetricMeasure()) << "no key: not metric";
    profile.setWinIni("intl", "iMeasure", "0");
    EXPECT_TRUE(zbIsMetricMeasure());
    profile.setWinIni("intl", "iMeasure", "1");
    EXPECT_FALSE(zbIsMetricMeasure());
}

// Hours run from 12 to 11 on the twelve-hour clock: 15 becomes 03 PM, 0 becomes 12 AM and 12 stays
// 12 PM.
TEST_F(GlobalTest, TheExecutableTimeKeepsItsMarkerInEveryLocale)
{
    std::tm time{};
    time.tm_hour = 15;
    time.tm_min = 7;
    EXPECT_EQ(TwelveHourTime(time), "03:07 PM");
    time.tm_hour = 0;
    EXPECT_EQ(TwelveHourTime(time), "12:07 AM");
    time.tm_hour = 12;
    EXPECT_EQ(TwelveHourTime(time), "12:07 PM");

    // Needed from here on only, so the fixed times above are checked even where the test is then
    // skipped.
    lumbra::testing::GermanLocale german; // a 24-hour locale without AM/PM
    if (!german.active())
        GTEST_SKIP() << "no German locale and no localedef to make one";
    lumbra::testing::TempSettingsFolder temp; // a private folder for the stand-in executable
    std::ofstream(temp.root / "LMBR.EXE") << "stand-in";
    platform::services().program.name = "LMBR";
    platform::services().program.directory = temp.root.string();
    zbInit();
    ASSERT_EQ(Global.ExecutableTime.size(), 8u) << Global.ExecutableTime;
    EXPECT_TRUE(Global.ExecutableTime.ends_with("AM") || Global.ExecutableTime.ends_with("PM"));
}
