// lmbr --text, --help and --version, run in-process: exit statuses, what goes
// to standard output and standard error, projects and their member files.
#include "doubles/message_sink.h"
#include "engine/basiclan.h"
#include "engine/text_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;

class TextModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("lumbra_text_mode_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir / "sub");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    int run(std::vector<std::string> args)
    {
        std::ostringstream out;
        std::ostringstream err;
        const int status = engine::RunTextMode(args, LUMBRA_DATA_DIR "/", out, err);
        m_out = out.str();
        m_err = err.str();
        return status;
    }

    fs::path m_dir;
    std::string m_out;
    std::string m_err;
    MessageSink m_messages;
};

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
    EXPECT_NE(m_out.find("--dialect=3|4"), std::string::npos);
    EXPECT_TRUE(m_err.empty());
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(m_out, "lmbr (Lumbra for Visual Basic) 2.1\n");
}

TEST_F(TextModeTest, WrongCommandLinesExitWithTwo)
{
    EXPECT_EQ(run({"--text"}), 2);
    EXPECT_NE(m_err.find("needs at least one file"), std::string::npos);
    const std::string file = write("A.BAS", "x = 1\r\n");
    EXPECT_EQ(run({"--text", "--dialect=5", file}), 2);
    EXPECT_TRUE(m_out.empty());
}

TEST_F(TextModeTest, AMissingFileIsReportedAndTheOthersAreStillWritten)
{
    const std::string good = write("GOOD.BAS", "If a Then\r\nb = 1\r\nEnd If\r\n");
    EXPECT_EQ(run({"--text", (m_dir / "MISSING.BAS").string(), good}), 1);
    EXPECT_NE(m_err.find("MISSING.BAS"), std::string::npos);
    EXPECT_EQ(m_out, "If a Then\r\n    b = 1\r\nEnd If\r\n");
}

TEST_F(TextModeTest, OptionWordsAreIgnoredButAnAbsolutePathIsAFile)
{
    const std::string file = write("A.BAS", "Do\nLoop\n");
    ASSERT_TRUE(fs::path(file).is_absolute());
    EXPECT_EQ(run({"/P", "--text", "-x", file}), 0) << m_err;
    EXPECT_EQ(m_out, "Do\nLoop\n");
}

TEST_F(TextModeTest, ForcedDialectDecidesWhichWordsAreKeywords)
{
    // With is a block only in Visual Basic 4; the file's first line names no dialect.
    const std::string file = write("W.BAS", "With x\r\n.a = 1\r\nEnd With\r\n");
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
    EXPECT_EQ(run({"--text", project}), 0) << m_err;
    EXPECT_EQ(m_out,
              "VERSION 2.00\r\nBegin Form F\r\n    Caption = \"x\"\r\nEnd\r\nFor i = 1 To 2\r\nNext\r\nDo\r\nLoop\r\n");
}

TEST_F(TextModeTest, AVisualBasic4ProjectNamesItsMembersByKey)
{
    write("MOD1.BAS", "Attribute VB_Name = \"Mod1\"\r\nSub A()\r\nEnd Sub\r\n");
    const std::string project =
        write("P.VBP", "Module=Mod1; MOD1.BAS\r\nObject={0}#1.0#0; GRID32.OCX\r\nForm=GONE.FRM\r\nName=\"P\"\r\n");
    EXPECT_EQ(run({"--text", project}), 1);
    EXPECT_EQ(m_out, "Attribute VB_Name = \"Mod1\"\r\nSub A()\r\nEnd Sub\r\n");
    EXPECT_NE(m_err.find("GONE.FRM"), std::string::npos);
    EXPECT_EQ(m_err.find("GRID32"), std::string::npos);
}

TEST_F(TextModeTest, ABinaryFormIsRefused)
{
    const std::string file = write("BIN.FRM", std::string("\xfc\x03\0\0Form1", 9));
    EXPECT_EQ(run({"--text", file}), 1);
    EXPECT_TRUE(m_out.empty());
    EXPECT_NE(m_err.find("is not a Visual Basic source-file"), std::string::npos);
}

}  // namespace
}  // namespace lumbra::testing
