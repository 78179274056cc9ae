/*
 * Tests the settings routines that read and write strings, yes/no values and word lists, with a
 * ProfileDouble holding the stored values in place of real files. Most tests put a value into the
 * double and read it through the routines, or write through the routines and look into the double.
 * The trace tests run their calls inside logged(), which opens a real log in a private folder and
 * returns its text. Status, Reason and the log switches are shared by the whole program, so SetUp
 * and TearDown put them back.
 */
#include "doubles/profile_double.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/status.h"
#include "support/strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace lumbra::support;
using lumbra::testing::ProfileDouble;
namespace platform = lumbra::platform;

namespace {

constexpr const char* File = "LMBR.INI";

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both modules are ended before they are started, so each test begins from a fresh state
        // whatever the one before it left. EveryOperationNeedsIfbInit, for one, resets the module
        // itself.
        IfbReset();
        IfbInit();
        StbEnd();
        StbInit();
        Status = 0;
        Reason = 0;
    }
    // Only this switch is cleared here; the test that uses LogTracePackage turns it off itself.
    void TearDown() override { Log.LogIniFile = false; }
    // What the body writes to a log opened for it, with the double as the profile service.
    std::string logged(const std::function<void()>& body)
    {
        lumbra::testing::TempSettingsFolder temp; // a private folder for the log
        // Set after the folder is made, so that the double is the service in force while the body
        // runs.
        platform::services().profile = &profile;
        const auto logFile = temp.root / "trace.log";
        // Any log state left from before is dropped, then a new log is opened before the body
        // starts. Status is cleared last, because the exit lines in the trace show its value.
        LobEnd();
        LobInit();
        LobOpen(logFile.string(), "S");
        Status = 0;
        body();
        // The log is ended before the file is read, so that the text is complete. Binary mode
        // keeps the CR LF pairs the tests compare.
        LobEnd();
        std::ifstream in(logFile, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    ProfileDouble profile;
};

} // namespace

TEST_F(IniFileTest, YesNoValuesReadAsTheRuleSays)
{
    struct Case {
        const char* stored;
        bool expected;
    };
    // Only "no" in any case and "0" read as false, with blanks around them ignored. Everything
    // else is true, even an empty value and "none", which merely begins with "no".
    const Case cases[] = {{"yes", true}, {"TRUE", true},  {"1", true},  {"-1", true},  {"", true},
                          {"No", false}, {" no ", false}, {"0", false}, {"nO", false}, {"none", true}};
    for (const Case& c : cases) {
        profile.set(File, "Format", "Indent.Print", c.stored);
        // The default is the opposite, so a read that ignored the value would fail.
        EXPECT_EQ(IfbGetLogicalPrivate("Format", "Indent.Print", !c.expected, File), c.expected)
            << "stored |" << c.stored << "|";
    }
}

TEST_F(IniFileTest, AbsentKeysGiveTheirDefault)
{
    EXPECT_TRUE(IfbGetLogicalPrivate("Format", "Absent", true, File));
    EXPECT_FALSE(IfbGetLogicalPrivate("Format", "Absent", false, File));
    // Filled beforehand to show that the default replaces the old content.
    std::string value = "left over";
    IfbGetStringPrivate("Format", "Absent", "dflt", value, File);
    EXPECT_EQ(value, "dflt");
    std::vector<std::string> words;
    IfbGetWordsPrivate("Files", "Absent", "", words, File);
    // An empty default gives a list with one empty word, not an empty list, so callers cannot take
    // the size as the number of real words.
    EXPECT_EQ(words, std::vector<std::string>{""});
}

TEST_F(IniFileTest, WritesTrimValuesAndJoinWords)
{
    IfbWriteStringPrivate("A", "Text", "  abc  ", File);
    EXPECT_EQ(profile.get(File, "A", "Text"), "abc");

    // Each word is trimmed before the words are joined with one blank: "A", "B " and " C" are
    // stored as "A B C", which reads back as three words.
    IfbWriteWordsPrivate("A", "List", {"A", "B ", " C"}, File);
    EXPECT_EQ(profile.get(File, "A", "List"), "A B C");
    std::vector<std::string> words;
    IfbGetWordsPrivate("A", "List", "", words, File);
    EXPECT_EQ(words, (std::vector<std::string>{"A", "B", "C"}));

    IfbWriteWordsPrivate("A", "Empty", {}, File);
    EXPECT_EQ(profile.get(File, "A", "Empty"), "");

    IfbWriteLogicalPrivate("A", "On", true, File);
    IfbWriteLogicalPrivate("A", "Off", false, File);
    EXPECT_EQ(profile.get(File, "A", "On"), "Yes");
    EXPECT_EQ(profile.get(File, "A", "Off"), "No");
}

TEST_F(IniFileTest, WordsSplitAtRunsOfWhiteSpace)
{
    // Two blanks or a tab count as one separator, so no empty words appear in the middle.
    profile.set(File, "A", "List", "720  1440\t720 720");
    std::vector<std::string> words;
    IfbGetWordsPrivate("A", "List", "", words, File);
    EXPECT_EQ(words, (std::vector<std::string>{"720", "1440", "720", "720"}));
    profile.set(File, "A", "List", "x ");
    IfbGetWordsPrivate("A", "List", "", words, File);
    EXPECT_EQ(words, (std::vector<std::string>{"x", ""})) << "white space at the end gives a last empty word";
}

TEST_F(IniFileTest, LongValuesAreCutTo500Characters)
{
    const std::string long600(600, 'x');
    profile.set(File, "A", "Long", long600);
    std::string value;
    IfbGetStringPrivate("A", "Long", "", value, File);
    EXPECT_EQ(value, long600.substr(0, 500));
}

TEST_F(IniFileTest, WinIniIsReadThroughTheSystemProfile)
{
    profile.setWinIni("intl", "iMeasure", "0");
    std::string value;
    // The routines without a file argument read WIN.INI, which the double keeps apart from the
    // private files.
    IfbGetString("intl", "iMeasure", "", value);
    EXPECT_EQ(value, "0");
    profile.setWinIni("Windows", "Beep", "no");
    EXPECT_FALSE(IfbGetLogical("Windows", "Beep", true));
}

TEST_F(IniFileTest, FailedWriteRaisesProfileWriteFailed)
{
    profile.failWrites = true;
    try {
        IfbWriteStringPrivate("A", "x", "1", File);
        // Reached only when the write returns normally; the handler then checks the codes that
        // were set before the throw.
        FAIL() << "no error raised";
    } catch (const ApplicationError&) {
        EXPECT_EQ(Status, StatusProfileWriteFailed);
        EXPECT_EQ(Reason, 0);
    }
}

TEST_F(IniFileTest, EveryOperationNeedsIfbInit)
{
    IfbReset();
    std::string value;
    std::vector<std::string> words;
    // Clears Status before each call, so a code left by the previous call cannot make the next
    // check pass.
    const auto expectNotInitialised = [](const char* name, auto&& call) {
        Status = 0;
        EXPECT_THROW(call(), ApplicationError) << name;
        EXPECT_EQ(Status, StatusNotInitialized) << name;
    };
    expectNotInitialised("GetString", [&] { IfbGetString("a", "b", "", value); });
    expectNotInitialised("GetStringPrivate", [&] { IfbGetStringPrivate("a", "b", "", value, File); });
    expectNotInitialised("GetLogicalPrivate", [&] { IfbGetLogicalPrivate("a", "b", true, File); });
    expectNotInitialised("GetWordsPrivate", [&] { IfbGetWordsPrivate("a", "b", "", words, File); });
    expectNotInitialised("WriteStringPrivate", [&] { IfbWriteStringPrivate("a", "b", "c", File); });
    expectNotInitialised("WriteLogicalPrivate", [&] { IfbWriteLogicalPrivate("a", "b", true, File); });
    // The refused writes did not reach the profile service.
    EXPECT_EQ(profile.writes, 0);

    IfbInit();
    Status = 0;
    IfbInit();
    EXPECT_EQ(Status, StatusAlreadyInitialized) << "a second IfbInit only sets Status";
}

TEST_F(IniFileTest, TransactionsAreTracedUnderLogIniFile)
{
    // A logical value is traced as a number, -1 for true and 0 for false, with a blank where the
    // sign would be. So the default true shows as |-1|, the stored text as |No| and the result as
    // | 0|.
    const std::string text = logged([&] {
        Log.LogIniFile = true;
        profile.set(File, "Format", "Indent.Print", "No");
        IfbGetLogicalPrivate("Format", "Indent.Print", true, File);
        IfbWriteStringPrivate("General", "Version", "2.1", File);
    });
    EXPECT_NE(text.find(" Default=|-1|\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Reading INI-file LMBR.INI...\r\n App=Format Key=Indent.Print Default=|-1|\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Value=|No|\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Value=| 0|\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Writing INI-file LMBR.INI...\r\n App=General Key=Version Value=|2.1|\r\n"), std::string::npos)
        << text;
}

TEST_F(IniFileTest, TracePackagesShowsTheSupportRoutinesButNotTheStringPieces)
{
    const std::string text = logged([&] {
        Log.LogTracePackage = true;
        // SetUp has already started the module, so without this reset IfbInit would report
        // StatusAlreadyInitialized and its exit line would not show Status= 0.
        IfbReset();
        IfbInit();
        std::vector<std::string> words;
        profile.set(File, "Files", "BasicExt", "BAS TXT");
        IfbGetWordsPrivate("Files", "BasicExt", "", words, File);
        IfbWriteLogicalPrivate("Format", "Indent.Print", true, File);
        LobSetQueueing(0);
        // Turned off inside the body, so that the LobEnd in logged() runs without package tracing.
        Log.LogTracePackage = false;
    });
    // The number before the arrow is the call depth. IfbGetWordsPrivate enters at 001 and the
    // IfbGetStringPrivate it calls at 002; the exit line of IfbInit is back at 000 and carries
    // both codes.
    for (const char* line :
         {", 001, ->IfbInit\r\n", ", 000, <-IfbInit Status= 0 Reason= 0\r\n", ", 001, ->IfbGetWordsPrivate\r\n",
          ", 002, ->IfbGetStringPrivate\r\n", ", 001, ->IfbWriteLogicalPrivate\r\n",
          ", 002, ->IfbWriteStringPrivate\r\n", ", 001, ->LobSetQueueing\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("->Stb"), std::string::npos) << "the per-token string routines stay quiet";
}
