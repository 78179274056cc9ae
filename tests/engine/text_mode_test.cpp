// lmbr --text, --help and --version, run in-process: exit statuses, what goes
// to standard output and standard error, projects and their member files.
#include "doubles/message_sink.h"
#include "engine/basiclan.h"
#include "engine/text_mode.h"
#include "text_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;

// Drives engine::RunTextMode in-process on files written to a temporary directory and compares
// exit status, standard output and standard error with the expected text. A test calls write() for
// its input, passes the returned path to run(), and then reads m_out and m_err, which hold the
// latest run only. The tests expect status 0 for success, 1 when a file or the output fails, and 2
// for a wrong command line. The run() overload that takes a stream leaves m_out alone, so tests of
// failing or very large output judge by status, m_err and the counters in LimitedOutput.
class TextModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run side by side in separate
        // processes out of each other's files.
        m_dir = fs::temp_directory_path() / ("lumbra_text_mode_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The "sub" folder must exist beforehand, because an ofstream does not create folders and
        // the project test writes sub/Main.frm.
        fs::create_directories(m_dir / "sub");
    }
    void TearDown() override
    {
        // With an error_code, remove_all reports trouble there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Returns the full path for use as an argument. Binary mode keeps \r\n and \n exactly as
    // given, and the temporary stream closes at the end of its statement, so the bytes are in the
    // file before the path is returned.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // For tests that bring their own stream. Only m_err is replaced here, so a check of m_out
    // after this call would see an earlier run.
    int run(std::vector<std::string> args, std::ostream& out)
    {
        std::ostringstream err;
        const int status = engine::RunTextMode(args, LUMBRA_DATA_DIR "/", out, err);
        m_err = err.str();
        return status;
    }

    // Both strings are assigned, not appended to, so a test may call this several times and
    // compare the whole text after each call.
    int run(const std::vector<std::string>& args) { return runTextMode(args, m_out, m_err); }

    fs::path m_dir;
    std::string m_out;
    std::string m_err;
    MessageSink m_messages;
};

// The mode word counts in any position, as "/x" before "--version" shows. Other options, a file
// name alone or an empty list do not select a text mode.
TEST_F(TextModeTest, RecognisesOnlyItsOwnModes)
{
    EXPECT_TRUE(engine::IsTextModeCommand({"--text", "A.BAS"}));
    EXPECT_TRUE(engine::IsTextModeCommand({"/x", "--version"}));
    EXPECT_TRUE(engine::IsTextModeCommand({"--help"}));
    EXPECT_FALSE(engine::IsTextModeCommand({"A.BAS"}));
    EXPECT_FALSE(engine::IsTextModeCommand({"--pdf=out", "A.BAS"}));
    EXPECT_FALSE(engine::IsTextModeCommand({}));
}

TEST_F(TextModeTest, HelpAndVersionWriteToStandardOutput)
{
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(m_out.find("--text"), std::string::npos);
    EXPECT_NE(m_out.find("--dialect=3|4|6"), std::string::npos);
    EXPECT_TRUE(m_err.empty());
    // This run replaces the help text in m_out, so the exact comparison below covers the version
    // line alone.
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(m_out, "lmbr (Lumbra for Visual Basic) 2.1\n");
}

TEST_F(TextModeTest, WrongCommandLinesExitWithTwo)
{
    EXPECT_EQ(run({"--text"}), 2);
    EXPECT_NE(m_err.find("needs at least one file"), std::string::npos);
    const std::string file = write("A.BAS", "x = 1\r\n");
    // 5 is not among the dialects the help offers (3, 4 and 6). The file itself is good, so the
    // empty output shows that the option is refused before any file is written.
    EXPECT_EQ(run({"--text", "--dialect=5", file}), 2);
    EXPECT_TRUE(m_out.empty());
}

TEST_F(TextModeTest, AMissingFileIsReportedAndTheOthersAreStillWritten)
{
    const std::string good = write("GOOD.BAS", "If a Then\r\nb = 1\r\nEnd If\r\n");
    // The missing file comes first on purpose: the good one after it must still be laid out, and
    // its success must not turn the status back to 0.
    EXPECT_EQ(run({"--text", (m_dir / "MISSING.BAS").string(), good}), 1);
    EXPECT_NE(m_err.find("MISSING.BAS"), std::string::npos);
    EXPECT_EQ(m_out, "If a Then\r\n    b = 1\r\nEnd If\r\n");
}

TEST_F(TextModeTest, OptionWordsAreIgnoredButAnAbsolutePathIsAFile)
{
    const std::string file = write("A.BAS", "Do\nLoop\n");
    // The path starts with a slash just as the ignored "/P" does. Without this check the test
    // could pass without trying that case.
    ASSERT_TRUE(fs::path(file).is_absolute());
    EXPECT_EQ(run({"/P", "--text", "-x", file}), 0) << m_err;
    EXPECT_EQ(m_out, "Do\nLoop\n");
}

TEST_F(TextModeTest, ForcedDialectDecidesWhichWordsAreKeywords)
{
    // With is a block only in Visual Basic 4; the file's first line names no dialect.
    const std::string file = write("W.BAS", "With x\r\n.a = 1\r\nEnd With\r\n");
    // As dialect 4 the With body moves in by four spaces; as dialect 3, below, the same file comes
    // out unchanged.
    EXPECT_EQ(run({"--text", "--dialect=4", file}), 0) << m_err;
    EXPECT_EQ(m_out, "With x\r\n    .a = 1\r\nEnd With\r\n");
    EXPECT_EQ(run({"--text", "--dialect=3", file}), 0) << m_err;
    EXPECT_EQ(m_out, "With x\r\n.a = 1\r\nEnd With\r\n");
}

TEST_F(TextModeTest, AProjectWritesItsMemberFilesInTurn)
{
    write("sub/Main.frm", "VERSION 2.00\r\nBegin Form F\r\nCaption = \"x\"\r\nEnd\r\n");
    write("CODE.BAS", "For i = 1 To 2\r\nNext\r\n");
    write("Moved.bas", "Do\r\nLoop\r\n");
    // Names in any case, with backslashes, and one with the folder of the machine it came from.
    const std::string project =
        write("P.MAK", "SUB\\MAIN.FRM\r\ncode.bas\r\nC:\\VB\\OLD\\MOVED.BAS\r\nGRID.VBX\r\nProjWinShow=2\r\n");
    // The output follows the order of the project's lines. SUB\MAIN.FRM is found as sub/Main.frm,
    // and the C:\VB\OLD path as Moved.bas beside the project. GRID.VBX and the ProjWinShow line
    // add no output and do not spoil the status.
    EXPECT_EQ(run({"--text", project}), 0) << m_err;
    EXPECT_EQ(m_out,
              "VERSION 2.00\r\nBegin Form F\r\n    Caption = \"x\"\r\nEnd\r\nFor i = 1 To 2\r\nNext\r\nDo\r\nLoop\r\n");
}

TEST_F(TextModeTest, AVisualBasic4ProjectNamesItsMembersByKey)
{
    write("MOD1.BAS", "Attribute VB_Name = \"Mod1\"\r\nSub A()\r\nEnd Sub\r\n");
    const std::string project =
        write("P.VBP", "Module=Mod1; MOD1.BAS\r\nObject={0}#1.0#0; GRID32.OCX\r\nForm=GONE.FRM\r\nName=\"P\"\r\n");
    // The absent GONE.FRM makes the status 1, while the module before it is still written. The
    // Object line names no member, so GRID32 must not appear among the errors.
    EXPECT_EQ(run({"--text", project}), 1);
    EXPECT_EQ(m_out, "Attribute VB_Name = \"Mod1\"\r\nSub A()\r\nEnd Sub\r\n");
    EXPECT_NE(m_err.find("GONE.FRM"), std::string::npos);
    EXPECT_EQ(m_err.find("GRID32"), std::string::npos);
}

// A project of the later language (Type= first): user controls and pages are
// members, its modules read as 6 (Case lines below their Select, by default),
// files that are not source are named and skipped; a group reads its projects.
TEST_F(TextModeTest, AVisualBasic6ProjectAndGroupNameEveryMemberKind)
{
    // Case stands level with Select here, so the result shows which dialect was used: 6 moves it
    // in, 4 leaves it.
    write("M.bas", "Attribute VB_Name = \"M\"\r\nSelect Case x\r\nCase 1\r\ny = 1\r\nEnd Select\r\n");
    write("U.ctl", "VERSION 5.00\r\nBegin VB.UserControl U \r\nEnd\r\nAttribute VB_Name = \"U\"\r\n");
    write("P.pag", "VERSION 5.00\r\nBegin VB.PropertyPage P \r\nEnd\r\nAttribute VB_Name = \"P\"\r\n");
    const std::string members =
        "Module=M; M.bas\r\nUserControl=U.ctl\r\nPropertyPage=P.pag\r\nRelatedDoc=Notes.txt\r\n";
    // The Type= line is the only difference that matters for M.bas between this project and P4.vbp
    // further down.
    const std::string later = write("P6.vbp", "Type=Exe\r\n" + members);
    const std::string expected =
        "Attribute VB_Name = \"M\"\r\nSelect Case x\r\n    Case 1\r\n        y = 1\r\nEnd Select\r\n"
        "VERSION 5.00\r\nBegin VB.UserControl U \r\nEnd\r\nAttribute VB_Name = \"U\"\r\n"
        "VERSION 5.00\r\nBegin VB.PropertyPage P \r\nEnd\r\nAttribute VB_Name = \"P\"\r\n";
    EXPECT_EQ(run({"--text", later}), 0) << m_err;
    EXPECT_EQ(m_out, expected);
    // The skipped document is named on standard error, yet the status above stays 0: it is a
    // notice, not a failure.
    EXPECT_NE(m_err.find("not source, skipped: RelatedDoc=Notes.txt"), std::string::npos) << m_err;
    const std::string group = write("G.vbg", "VBGROUP 5.0\r\nStartupProject=P6.vbp\r\n");
    // The group names only P6.vbp, so its output must equal that of the project read directly.
    EXPECT_EQ(run({"--text", group}), 0) << m_err;
    EXPECT_EQ(m_out, expected);
    // Without Type= the module keeps the dialect its header says.
    const std::string older = write("P4.vbp", "Module=M; M.bas\r\n");
    EXPECT_EQ(run({"--text", older}), 0) << m_err;
    EXPECT_EQ(m_out, "Attribute VB_Name = \"M\"\r\nSelect Case x\r\nCase 1\r\n    y = 1\r\nEnd Select\r\n");
    // --check reads the members as --text does.
    write("M.bas", "Attribute VB_Name = \"M\"\r\nSelect Case x\r\n    Case 1\r\n        y = 1\r\nEnd Select\r\n");
    // M.bas now has the layout of dialect 6, so the later project has nothing to change and gives
    // 0. The older project reads it as 4, would move Case back, and gives 1.
    EXPECT_EQ(run({"--text", "--check", later}), 0) << m_err;
    EXPECT_EQ(run({"--text", "--check", older}), 1) << m_err;
}

TEST_F(TextModeTest, LayoutOptionsOfTheLaterLanguage)
{
    const std::string file =
        write("S.bas", "Select Case x\r\nCase 1\r\n#If A Then\r\ny = 1\r\n#End If\r\nEnd Select\r\n");
    // Select, Case and #If each add a level, so with an amount of 2 the lines start at columns 2,
    // 4 and 6.
    EXPECT_EQ(run({"--text", "--dialect=6", "--indent-amount=2", file}), 0) << m_err;
    EXPECT_EQ(m_out, "Select Case x\r\n  Case 1\r\n    #If A Then\r\n      y = 1\r\n    #End If\r\nEnd Select\r\n");
    // Here Case adds no level and the directives go to column 0 without adding one either, which
    // leaves y = 1 a single default step of four in.
    EXPECT_EQ(run({"--text", "--dialect=6", "--indent-case=no", "--directives=column0", file}), 0) << m_err;
    EXPECT_EQ(m_out, "Select Case x\r\nCase 1\r\n#If A Then\r\n    y = 1\r\n#End If\r\nEnd Select\r\n");
    EXPECT_EQ(run({"--text", "--indent-case", file}), 0) << m_err; // read as 3: the option still holds
    EXPECT_EQ(
        m_out,
        "Select Case x\r\n    Case 1\r\n        #If A Then\r\n            y = 1\r\n        #End If\r\nEnd Select\r\n");
    // One bad value for each kind of option: not a number, a number too large, an unknown word for
    // a yes/no option and an unknown place. Each must end with 2 and say something on standard
    // error.
    for (const char* wrong : {"--indent-amount=x", "--indent-amount=99", "--indent-case=maybe", "--directives=left"}) {
        EXPECT_EQ(run({"--text", wrong, file}), 2) << wrong;
        EXPECT_FALSE(m_err.empty()) << wrong;
    }
}

TEST_F(TextModeTest, ABinaryFormIsRefused)
{
    // The length 9 is needed because of the zero bytes; without it the string would end after the
    // first two.
    const std::string file = write("BIN.FRM", std::string("\xfc\x03\0\0Form1", 9));
    EXPECT_EQ(run({"--text", file}), 1);
    EXPECT_TRUE(m_out.empty());
    EXPECT_NE(m_err.find("is not a Visual Basic source-file"), std::string::npos);
}

// Takes a given number of bytes, then fails every write; counts what it took
// and the largest single write.
class LimitedOutput : public std::streambuf {
public:
    explicit LimitedOutput(size_t limit) : m_limit(limit) {}
    size_t taken = 0;
    // Records the size asked for, even when only part of it is taken.
    size_t largestWrite = 0;

protected:
    // The buffer has no put area, so single characters arrive here. Passing them to xsputn puts
    // them under the same limit and counters.
    int_type overflow(int_type c) override
    {
        const char one = traits_type::to_char_type(c);
        return xsputn(&one, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize size) override
    {
        const size_t n = static_cast<size_t>(size);
        largestWrite = std::max(largestWrite, n);
        // With a limit of 20 and 11 bytes taken, a write of 11 finds room for 9 and returns 9; the
        // short count is what makes the ostream go bad. The inner min keeps the unsigned
        // subtraction from wrapping.
        const size_t room = m_limit - std::min(m_limit, taken);
        taken += std::min(room, n);
        return static_cast<std::streamsize>(std::min(room, n));
    }

private:
    size_t m_limit;
};

TEST_F(TextModeTest, AFailedWriteIsReportedAndEndsWithOne)
{
    const std::string file = write("A.BAS", "If a Then\r\nb = 1\r\nEnd If\r\n");
    // A full device, and a pipe whose reader is gone: every write and the last flush count.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    // By default, writing to a pipe without a reader ends the process with SIGPIPE. Ignored, the
    // write fails with an error that can be reported. The old handler is put back after the loop.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const struct {
        const char* name;
        int fd;
        const char* message;
    } cases[] = {{"full", full, "lmbr: standard output: No space left on device\n"},
                 {"pipe", pipeEnds[1], "lmbr: standard output: Broken pipe\n"}};
    for (const auto& c : cases) {
        engine::OutputFile output(c.fd);
        std::ostream out(&output);
        EXPECT_EQ(run({"--text", file}, out), 1) << c.name;
        EXPECT_EQ(m_err, c.message) << c.name;
        // The version line is tiny, so this also covers output whose failure may show only when it
        // is flushed.
        EXPECT_EQ(run({"--version"}, out), 1) << c.name;
    }
    std::signal(SIGPIPE, previous);
    ::close(full);
    ::close(pipeEnds[1]);

    // Any stream: output cut after 20 bytes, with more files waiting, is a failure.
    LimitedOutput limited(20);
    std::ostream out(&limited);
    // One laid-out file is 30 bytes, so the limit is hit inside the first. The exact message below
    // shows that the error is reported once, not once per file.
    EXPECT_EQ(run({"--text", file, file, file}, out), 1);
    EXPECT_EQ(m_err, "lmbr: standard output: write error\n");
    EXPECT_EQ(limited.taken, 20u);
}

TEST_F(TextModeTest, DeepIndentationIsWrittenLineByLine)
{
    // 3000 nested Do loops: about 36 MB of indentation, never made into one text.
    std::string source;
    for (int i = 0; i < 3000; ++i)
        source += "Do\n";
    const std::string file = write("DEEP.BAS", source);
    LimitedOutput counting(SIZE_MAX);
    std::ostream out(&counting);
    EXPECT_EQ(run({"--text", file}, out), 0) << m_err;
    // Line n, counted from 0, has 4n spaces: 3000 * 2999 / 2 = 4,498,500 levels, times 4, plus
    // three bytes for each "Do\n", gives 18,003,000.
    EXPECT_EQ(counting.taken, 3000u * 2999u / 2u * 4u + 3000u * 3u);
    // The deepest line has 2999 * 4 + 3 = 11,999 bytes; a larger single write would mean that
    // lines were joined.
    EXPECT_LE(counting.largestWrite, 2999u * 4u + 3u);
}

TEST_F(TextModeTest, WhatIsNotARegularFileOrCannotBeReadIsRefusedAtOnce)
{
    // Opening a fifo for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test instead of failing it.
    const std::string fifo = (m_dir / "PIPE.BAS").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    write("GOOD.BAS", "Do\r\nLoop\r\n");
    const std::string project = write("P.MAK", "PIPE.BAS\r\nGOOD.BAS\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
        const char* out;
    };
    // Messages are compared whole. The "member" row also shows that a refused member does not keep
    // GOOD.BAS from being written.
    std::vector<Case> cases = {
        {"fifo", {"--text", fifo}, "lmbr: " + fifo + ": Path/File access error: Not a regular file\n", ""},
        {"device", {"--text", "/dev/zero"}, "lmbr: /dev/zero: Path/File access error: Not a regular file\n", ""},
        {"directory",
         {"--text", m_dir.string()},
         "lmbr: " + m_dir.string() + ": Path/File access error: Is a directory\n",
         ""},
        {"member",
         {"--text", project},
         "lmbr: " + fifo + ": Path/File access error: Not a regular file\n",
         "Do\r\nLoop\r\n"},
        {"fifoProject", {"--text", (m_dir / "PIPE.MAK").string()}, "", ""},
    };
    // The last row's fifo is created, and its message filled in, from the path already in the
    // table. Both must happen before the push_back below, after which back() would be another row.
    ASSERT_EQ(::mkfifo(cases.back().args[1].c_str(), 0600), 0);
    cases.back().message = "lmbr: " + cases.back().args[1] + ": Path/File access error: Not a regular file\n";
    // This file passes the check for a regular file but fails on the first read, which reaches the
    // read-error path. It is there only where /proc is mounted.
    if (fs::exists("/proc/self/mem"))
        cases.push_back({"readError",
                         {"--text", "/proc/self/mem"},
                         "lmbr: /proc/self/mem: Device I/O error: Input/output error\n",
                         ""});
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.name;
        EXPECT_EQ(m_err, c.message) << c.name;
        EXPECT_EQ(m_out, c.out) << c.name;
    }
}

} // namespace
} // namespace lumbra::testing
