/*
 * Tests the program log: call depth and call list, the queue that holds lines while no file is
 * open, the open and close rules, and the copy of each message box text. Each test works in a
 * folder of its own and usually writes lines, closes the log and compares the file read back by
 * lines(). The clock is a manual one, so time stamps can be compared exactly. The log state is
 * global, which is why the fixture ends it both before and after a test.
 */
#include "doubles/message_sink.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace lumbra::support;
namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random seed and the test's name go into the folder name, which keeps the tests apart
        // from each other.
        dir = fs::temp_directory_path() /
              ("lumbra_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        LobEnd(); // leave any earlier state behind
        Status = 0;
        // Set by hand because a test may end with routines still on the call list, as
        // TraceScopeKeepsCallListOnException does.
        Log.CallDepth = 0;
        LobInit();
    }
    void TearDown() override
    {
        LobEnd();
        fs::remove_all(dir);
    }
    // Splits the file at CR LF and returns the lines without it. An empty file gives no lines.
    std::vector<std::string> lines(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::vector<std::string> out;
        std::string text = all.str();
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
            // Without this the loop would not end: npos + 2 wraps round to 1, and the search would
            // start again near the beginning.
            if (end == std::string::npos)
                break;
            out.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }
    fs::path dir;
    lumbra::testing::ManualClock clock;
};

} // namespace

TEST_F(LogTest, NestedRoutinesCarryDepthAndCallList)
{
    const fs::path file = dir / "nest.log";
    LobOpen(file.string(), "S");
    // The stamp is padded to seven digits, so this step shows as 0012345 in the lines below.
    clock.now += 12345;
    // An entry raises the depth before its line is written and an exit lowers it first. That gives
    // 001 and 002 on the way in, 001 and 000 on the way out.
    LobWrite("->A");
    LobWrite("->B");
    EXPECT_EQ(Log.CallList[1], "->A");
    EXPECT_EQ(Log.CallList[2], "->B");
    LobWriteExit("<-B");
    LobWriteExit("<-A");
    // An exit with no open routine is still logged, but the depth stays at 0 and does not go
    // negative.
    LobWriteExit("<-Unmatched");
    EXPECT_EQ(Log.CallDepth, 0);
    LobClose();
    const auto got = lines(file);
    // Counted from the end, because other lines may stand before these in the file.
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[got.size() - 5], "0012345, 001, ->A");
    EXPECT_EQ(got[got.size() - 4], "0012345, 002, ->B");
    EXPECT_EQ(got[got.size() - 3], "0012345, 001, <-B Status= 0 Reason= 0");
    EXPECT_EQ(got[got.size() - 2], "0012345, 000, <-A Status= 0 Reason= 0");
    EXPECT_EQ(got[got.size() - 1], "0012345, 000, <-Unmatched Status= 0 Reason= 0");
}

TEST_F(LogTest, QueueOverflowWritesSlotsInSlotOrderOnce)
{
    // The identification entry took slot 1; 120 more lines wrap to slot 21.
    for (int i = 1; i <= 120; ++i)
        LobWrite("line" + std::to_string(i));
    const fs::path file = dir / "queue.log";
    LobOpen(file.string(), "S");
    LobClose();
    auto got = lines(file);
    ASSERT_EQ(got.front(), "-----Emitting Queued Messages-----");
    ASSERT_EQ(got.back(), "-----End Emitting Queued Messages-----");
    // The queue has 100 slots, and the two frame lines make 102. Of the 121 queued entries the
    // first 21 were overwritten: the identification entry and line1 to line20.
    ASSERT_EQ(got.size(), 102u);
    EXPECT_EQ(got[1], " line100"); // slot 1 holds the 101st queued line
    EXPECT_EQ(got[20], " line119");
    EXPECT_EQ(got[21], " line120");
    EXPECT_EQ(got[22], " line21"); // then the older lines of slots 22..100

    // Opening again writes nothing that was written before.
    LobWrite("after");
    LobOpen(file.string(), "A");
    LobClose();
    got = lines(file);
    // Mode "A" keeps the 102 lines and adds three: a frame line, the one queued since the close,
    // and the other frame line. The new text is therefore at index 103.
    EXPECT_EQ(got.size(), 105u);
    EXPECT_EQ(got[103], " after");
}

TEST_F(LogTest, OpenAndCloseConditions)
{
    struct Case {
        const char* name;
        std::function<void()> call;
        int16_t status;
        int16_t reason;
    };
    const fs::path file = dir / "x.log";
    const Case cases[] = {
        {"bad mode", [&] { LobOpen(file.string(), "W"); }, StatusInvalidArgument, 2},
        {"close with none open", [&] { LobClose(); }, StatusNotOpen, 0},
        {"open twice",
         [&] {
             LobOpen(file.string(), "S");
             LobOpen(file.string(), "S");
         },
         StatusAlreadyOpen, 0},
        {"queueing 1", [&] { LobSetQueueing(1); }, StatusInvalidArgument, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the codes checked belong to this call alone.
        Status = Reason = 0;
        EXPECT_THROW(c.call(), ApplicationError) << c.name;
        EXPECT_EQ(Status, c.status) << c.name;
        EXPECT_EQ(Reason, c.reason) << c.name;
        // "open twice" throws on its second call and leaves the first log open. It must be closed
        // before the next case.
        if (LobIsOpen())
            LobClose();
    }
}

TEST_F(LogTest, EmptyNameOpensProgramLogInCurrentDirectory)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    LobOpen("", "S");
    EXPECT_EQ(LobFileName(), "LMBR.LOG");
    LobClose();
    // Restored before TearDown removes the folder, so the process is not left in a deleted
    // directory.
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(dir / "LMBR.LOG"));
}

TEST_F(LogTest, MessageTextIsFramedIntoTheLog)
{
    const fs::path file = dir / "frame.log";
    LobOpen(file.string(), "S");
    lumbra::testing::MessageSink sink;
    // The scripted answer is what ShowMessage returns, so no one has to press a button.
    sink.script({lumbra::platform::MessageAnswer::No});
    const auto answer = ShowMessage("first\r\nsecond", lumbra::platform::MessageIcon::Question,
                                    lumbra::platform::MessageButtons::YesNo);
    EXPECT_EQ(answer, lumbra::platform::MessageAnswer::No);
    ASSERT_EQ(sink.shown.size(), 1u);
    LobClose();
    const auto got = lines(file);
    ASSERT_GE(got.size(), 4u);
    // The text is split at its own line break and written bare; only the opening frame line has a
    // leading blank.
    EXPECT_EQ(std::vector<std::string>(got.end() - 4, got.end()),
              (std::vector<std::string>{" =====>", "first", "second", "<====="}));
}

TEST_F(LogTest, TraceScopeKeepsCallListOnException)
{
    try {
        TraceScope outer(true, "Outer");
        TraceScope inner(true, "Inner");
        RaiseStatus(StatusInvalidData);
    } catch (const ApplicationError&) {
    }
    // Both scopes are destroyed while the exception unwinds, yet neither takes its entry off. The
    // list therefore still shows where the error was raised when a handler looks at it.
    EXPECT_EQ(Log.CallDepth, 2);
    EXPECT_EQ(Log.CallList[2], "->Inner");
}
