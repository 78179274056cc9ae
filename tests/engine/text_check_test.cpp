// lmbr --text --check and --text --in-place, run in-process: exit statuses,
// which files are named or rewritten, and that a file is never touched after
// a reading error, keeps its mode and stays behind its symbolic link.
#include "doubles/message_sink.h"
#include "engine/basiclan.h"
#include "engine/text_check.h"
#include "engine/text_mode.h"
#include "platform/safe_file.h"
#include "text_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;

// Indented as --text writes it, and the same text with its indentation lost.
const std::string Tidy = "Sub A ()\r\nDo\r\n    x = 1\r\nLoop\r\nEnd Sub\r\n";
// Two lines differ from Tidy: x = 1 has lost its four blanks and Loop has gained two, so a run has
// to add blanks as well as take them away.
const std::string Untidy = "Sub A ()\r\nDo\r\nx = 1\r\n  Loop\r\nEnd Sub\r\n";
// Tidy with --indent-bodies.
const std::string TidyBodies = "Sub A ()\r\n    Do\r\n        x = 1\r\n    Loop\r\nEnd Sub\r\n";

// Gives each test a folder of its own and runs text mode on files in it. A test puts files, calls
// run with a command line, then compares the exit status, the captured output, the bytes on disk
// or the folder's entries. Tests with a table of cases call freshFolder for each one, so that no
// file of an earlier case is seen in a later one.
class TextCheckTest : public ::testing::Test {
protected:
    void SetUp() override { freshFolder(); }
    void TearDown() override { removeFolder(); }

    // A new empty folder for the next case; the one before is removed.
    void freshFolder()
    {
        removeFolder();
        // mkdtemp overwrites the six X in place, so the string must be writable and holds the real
        // folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "lumbra_text_check_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void removeFolder()
    {
        std::error_code ec;
        if (!m_dir.empty())
            fs::remove_all(m_dir, ec);
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // Binary mode keeps CR and LF as given. The stream is a temporary, closed at the end of its
    // statement, so the file is complete before its path is returned. A folder within the name
    // must exist already, as the stream creates none.
    std::string put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    // A file that cannot be opened gives an empty string, the same as an empty file. The cases
    // with MISSING.BAS rely on this: they expect "" for it after the run.
    static std::string contents(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Fills m_out and m_err. Tests that run several command lines compare m_err with the exact
    // text of the last one, so a run must replace what the one before it left.
    int run(const std::vector<std::string>& args) { return runTextMode(args, m_out, m_err); }

    // The folder's entries: a temporary file left behind would show here.
    std::vector<std::string> entries() const
    {
        // directory_iterator gives entries in no set order, so they are sorted to be compared with
        // a fixed list. A subfolder appears as one name, without what is in it.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
    std::string m_out;
    std::string m_err;
    MessageSink m_messages;
};

TEST_F(TextCheckTest, ExitStatusesAndWhatIsNamedOrRewritten)
{
    // One command line with its files and the expected result. With --check, 0 means nothing to
    // change, 1 that a file would be re-indented, and 2 an error, which wins over 1. With
    // --in-place, rewriting a file still gives 0, and 1 stands for an error.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::pair<const char*, std::string>> files; // name, bytes before
        int status;
        std::vector<std::string> named; // files --check names on standard error
        std::vector<std::string> after; // the files' bytes after the run, in order
    };
    const std::string missing = "MISSING.BAS";
    // The first line end decides for the file: x = 1 with LF and y = 2 with CR LF come out with LF
    // on both lines. A different line end further down, or none after the last line, is enough for
    // --check to name a file whose indentation is right.
    const Case cases[] = {
        {"checkTidy", {"--check"}, {{"A.BAS", Tidy}}, 0, {}, {Tidy}},
        {"checkUntidy", {"--check"}, {{"A.BAS", Untidy}, {"B.BAS", Tidy}}, 1, {"A.BAS"}, {Untidy, Tidy}},
        {"checkBodies", {"--check", "--indent-bodies"}, {{"A.BAS", Tidy}}, 1, {"A.BAS"}, {Tidy}},
        {"checkBodiesTidy", {"--indent-bodies", "--check"}, {{"A.BAS", TidyBodies}}, 0, {}, {TidyBodies}},
        {"checkLineEnds", {"--check"}, {{"A.BAS", "x = 1\r\ny = 2\n"}}, 1, {"A.BAS"}, {"x = 1\r\ny = 2\n"}},
        {"checkNoFinalLineEnd", {"--check"}, {{"A.BAS", "x = 1"}}, 1, {"A.BAS"}, {"x = 1"}},
        {"checkErrorWins", {"--check"}, {{"A.BAS", Untidy}, {"MISSING.BAS", ""}}, 2, {"A.BAS"}, {Untidy, ""}},
        {"inPlace", {"--in-place"}, {{"A.BAS", Untidy}, {"B.BAS", Tidy}}, 0, {}, {Tidy, Tidy}},
        {"inPlaceBodies", {"--in-place", "--indent-bodies"}, {{"A.BAS", Untidy}}, 0, {}, {TidyBodies}},
        {"inPlaceMissing", {"--in-place"}, {{"A.BAS", Untidy}, {"MISSING.BAS", ""}}, 1, {}, {Tidy, ""}},
        {"inPlaceLineEnds", {"--in-place"}, {{"A.BAS", "x = 1\ny = 2\r\n"}}, 0, {}, {"x = 1\ny = 2\n"}},
    };
    for (const Case& c : cases) {
        freshFolder();
        std::vector<std::string> args = {"--text"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        for (const auto& [name, bytes] : c.files) {
            if (name != missing)
                put(name, bytes);
            args.push_back(path(name));
        }
        EXPECT_EQ(run(args), c.status) << c.name;
        EXPECT_EQ(m_out, "") << c.name << ": nothing goes to standard output";
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(contents(path(c.files[i].first)), c.after[i]) << c.name << ": " << c.files[i].first;
        // The expected text has the re-indent messages first and the missing file's after them, so
        // a case with both must list MISSING.BAS last, as checkErrorWins does.
        std::string named;
        for (const std::string& name : c.named)
            named += "lmbr: " + path(name) + ": would be re-indented\n";
        std::vector<std::string> expected;
        for (const auto& file : c.files) {
            if (file.first != missing)
                expected.push_back(file.first);
            else
                named += "lmbr: " + path(missing) + ": File not found: No such file or directory\n";
        }
        EXPECT_EQ(m_err, named) << c.name;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries(), expected) << c.name << ": no temporary file stays behind";
    }
}

TEST_F(TextCheckTest, CheckAndInPlaceMeanTextModeEvenWithoutText)
{
    // Without --text the file would otherwise go to the printer.
    EXPECT_TRUE(engine::IsTextModeCommand({"--check", "A.BAS"}));
    EXPECT_TRUE(engine::IsTextModeCommand({"--in-place", "A.BAS"}));
    const std::string file = put("A.BAS", Untidy);
    EXPECT_EQ(run({"--in-place", file}), 0) << m_err;
    EXPECT_EQ(contents(file), Tidy);
}

// Naming both modes, or a mode without a file, gives 2 for --in-place too, where a file that fails
// gives 1. A.BAS is untidy so that a rewrite would show in its bytes.
TEST_F(TextCheckTest, WrongCommandLinesExitWithTwo)
{
    put("A.BAS", Untidy);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--text", "--check", "--in-place", path("A.BAS")},
          std::vector<std::string>{"--text", "--check"}, std::vector<std::string>{"--text", "--in-place"}}) {
        EXPECT_EQ(run(args), 2) << args.size();
        EXPECT_EQ(contents(path("A.BAS")), Untidy);
    }
}

TEST_F(TextCheckTest, AFileThatCouldNotBeReadWholeIsNeverTouched)
{
    // More tokens than the store holds: reading stops part-way through the file.
    std::string tooLong = "Do\r\n";
    // Each line has three tokens, 36000 in all, against the 10923 entries the token table has
    // after BabInitFile.
    for (int i = 0; i < 12000; ++i)
        tooLong += "x = " + std::to_string(i) + "\r\n";
    tooLong += "Loop\r\n";
    // The length is given because the literal holds NUL bytes, at which a plain conversion would
    // stop; 12 bytes end at the x. Byte 0xFC at offset 0 passes as text, so the report names 0x03
    // at offset 1.
    const std::string binary("\xfc\x03\0\0Form1\r\nx\r\n", 12);
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        std::vector<std::string> options;
        const char* reason;
    };
    const Case cases[] = {
        {"tooManyTokens", "LONG.BAS", tooLong, {}, "not read to its end, left as it is"},
        {"binaryForm", "BIN.FRM", binary, {}, "binary data (byte 0x03 at offset 1)"},
        {"binaryFormForced", "BIN.FRM", binary, {"--dialect=3"}, "binary data (byte 0x03 at offset 1)"},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"--in-place", "--check"}) {
            freshFolder();
            const std::string file = put(c.file, c.bytes);
            ::chmod(file.c_str(), 0640);
            // The inode number tells a file left alone from one replaced by a copy with the same
            // bytes, which comparing contents cannot show.
            struct stat before {};
            ASSERT_EQ(::stat(file.c_str(), &before), 0);
            std::vector<std::string> args = {"--text", mode};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(file);
            EXPECT_EQ(run(args), std::string(mode) == "--check" ? 2 : 1) << c.name << mode;
            EXPECT_NE(m_err.find(c.reason), std::string::npos) << c.name << mode << ": " << m_err;
            EXPECT_EQ(contents(file), c.bytes) << c.name << mode;
            struct stat after {};
            ASSERT_EQ(::stat(file.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name << mode << ": the file was replaced";
            EXPECT_EQ(entries(), std::vector<std::string>{c.file}) << c.name << mode;
        }
    }
}

TEST_F(TextCheckTest, ARewrittenFileKeepsItsModeAndItsLink)
{
    // The modes differ from one another so that no single default for new files can match them
    // all. They are set with chmod, since the mode put creates a file with depends on the umask.
    for (const mode_t mode : {mode_t{0600}, mode_t{0644}, mode_t{0750}, mode_t{0604}}) {
        freshFolder();
        const std::string file = put("A.BAS", Untidy);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        // The target is relative and so is resolved from the link's own folder. Only the link is
        // named on the command line, so the rewrite has to reach A.BAS through it.
        fs::create_symlink("A.BAS", m_dir / "LINK.BAS");
        EXPECT_EQ(run({"--text", "--in-place", path("LINK.BAS")}), 0) << mode << m_err;
        EXPECT_TRUE(fs::is_symlink(m_dir / "LINK.BAS")) << mode;
        EXPECT_EQ(contents(file), Tidy) << mode;
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    }
}

TEST_F(TextCheckTest, AReadOnlyFileIsNotRewritten)
{
    const std::string file = put("A.BAS", Untidy);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(run({"--text", "--in-place", file}), 1);
    EXPECT_EQ(m_err, "lmbr: " + file + ": not rewritten: it is marked read-only\n");
    EXPECT_EQ(contents(file), Untidy);
    EXPECT_EQ(entries(), std::vector<std::string>{"A.BAS"});
    EXPECT_EQ(run({"--text", "--check", file}), 1) << "checking needs no write permission";
}

TEST_F(TextCheckTest, AProjectIsNeverRewrittenItsMembersAre)
{
    fs::create_directories(m_dir / "forms");
    // The first member is written with a backslash and found as forms/MAIN.FRM. GRID.VBX is never
    // created, and the exact comparison of m_err below shows that listing it draws no message.
    const std::string project = "forms\\MAIN.FRM\r\nCODE.BAS\r\nGRID.VBX\r\n";
    put("P.MAK", project);
    put("forms/MAIN.FRM", Untidy);
    put("CODE.BAS", Tidy);
    EXPECT_EQ(run({"--text", "--check", path("P.MAK")}), 1);
    EXPECT_EQ(m_err, "lmbr: " + path("forms/MAIN.FRM") + ": would be re-indented\n");
    EXPECT_EQ(contents(path("forms/MAIN.FRM")), Untidy);

    EXPECT_EQ(run({"--text", "--in-place", path("P.MAK")}), 0) << m_err;
    EXPECT_EQ(contents(path("forms/MAIN.FRM")), Tidy);
    EXPECT_EQ(contents(path("CODE.BAS")), Tidy);
    EXPECT_EQ(contents(path("P.MAK")), project) << "the project file itself stays as it is";
    EXPECT_EQ(run({"--text", "--check", path("P.MAK")}), 0) << m_err;
}

TEST_F(TextCheckTest, ReplacingAFileThatCannotBeReplacedLeavesNothingBehind)
{
    std::string problem;
    // NONE does not exist, so there is no folder to write to. The call must return false and give
    // a reason, without making the folder.
    EXPECT_FALSE(platform::replaceFileAtomically(path("NONE/A.BAS"), Tidy, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(entries().empty());
}

TEST_F(TextCheckTest, BinaryDataAnywhereLeavesTheFileAloneAndIsReported)
{
    // A PNG's first line holds no NUL byte: "\x89PNG" and its CR LF.
    const char pngBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x28\0\0\0\x28\x08\0\0\0\0\x92\r\n x\r\n";
    const std::string png(pngBytes, sizeof pngBytes - 1);
    // A PDF's compressed stream, where CR and LF are data; no NUL byte at all.
    const std::string pdf =
        "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Length 9 >>\nstream\nx\x9c\x03\x1f\r\n\x8b\x05\x07"
        "\nendstream\nendobj\n";
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* reason;
    };
    // Offsets count from 0 to the first byte refused. In nulOnLastLine the 38 bytes of Untidy and
    // the four of "x = " come before the NUL, which gives 42; in controlByte 10 + 4 + 5 bytes come
    // first, which gives 19. In pdf the bytes from 0x80 up are passed over, and 0x03 at offset 48
    // is the first reported.
    const Case cases[] = {
        {"png", "PIC.BAS", png, "binary data (byte 0x1A at offset 6), left as it is"},
        {"pdf", "doc.pdf", pdf, "binary data (byte 0x03 at offset 48), left as it is"},
        {"nulOnLastLine", "A.BAS", Untidy + std::string("x = \0\r\n", 7), "(byte 0x00 at offset 42)"},
        {"controlByte", "A.BAS", "Sub A ()\r\nDo\r\nx = 1\x01\r\n  Loop\r\nEnd Sub\r\n", "(byte 0x01 at offset 19)"},
        {"delete", "A.BAS", "Sub A ()\r\n  x = \"\x7f\"\r\nEnd Sub\r\n", "(byte 0x7F at offset 17)"},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"--in-place", "--check"}) {
            freshFolder();
            const std::string file = put(c.file, c.bytes);
            struct stat before {};
            ASSERT_EQ(::stat(file.c_str(), &before), 0);
            EXPECT_EQ(run({"--text", mode, file}), std::string(mode) == "--check" ? 2 : 1) << c.name << mode;
            EXPECT_NE(m_err.find("lmbr: " + file + ": "), std::string::npos) << c.name << mode << ": " << m_err;
            EXPECT_NE(m_err.find(c.reason), std::string::npos) << c.name << mode << ": " << m_err;
            EXPECT_EQ(m_err.find("would be re-indented"), std::string::npos) << c.name << mode;
            EXPECT_EQ(contents(file), c.bytes) << c.name << mode;
            struct stat after {};
            ASSERT_EQ(::stat(file.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name << mode << ": the file was replaced";
        }
    }
}

// Byte 0x1A is accepted here as the last byte of the file, whereas the PNG above, with more bytes
// after it, is refused for it. The mark stands on a line without a line end, so the rewrite adds
// CR LF after it. The only other change is the four blanks before x.
TEST_F(TextCheckTest, TextWithFormFeedsCodePageBytesAndAnEndMarkIsRewritten)
{
    // Form feeds, a Ctrl+Z at the end and bytes from 0x80 up (Windows-1252, Shift-JIS) are text.
    const std::string file =
        put("A.BAS", "' Seite \xe9\x82\xa0\r\n\x0c\r\nSub A ()\r\nDo\r\nx = \"\x81\x40\"\r\nLoop\r\nEnd Sub\r\n\x1a");
    EXPECT_EQ(run({"--text", "--in-place", file}), 0) << m_err;
    EXPECT_EQ(contents(file),
              "' Seite \xe9\x82\xa0\r\n\x0c\r\nSub A ()\r\nDo\r\n    x = \"\x81\x40\"\r\nLoop\r\nEnd Sub\r\n\x1a\r\n");
}

// The link count decides how the new text reaches the disk: with two names it is written into the
// existing file, with one the file is replaced by a new one.
TEST_F(TextCheckTest, AFileWithOtherHardLinksIsRewrittenInPlace)
{
    for (const bool linked : {true, false}) {
        freshFolder();
        const std::string file = put("A.BAS", Untidy);
        if (linked)
            fs::create_hard_link(file, m_dir / "B.BAS");
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        EXPECT_EQ(run({"--text", "--in-place", file}), 0) << linked << m_err;
        EXPECT_EQ(contents(file), Tidy) << linked;
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        if (linked) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "a rename would part the file from its other name";
            EXPECT_EQ(after.st_nlink, 2U);
            EXPECT_EQ(contents(path("B.BAS")), Tidy) << "the other name shows the new text";
            EXPECT_EQ(entries(), (std::vector<std::string>{"A.BAS", "B.BAS"}));
        } else {
            // The old file still exists while the new one is written, so the two cannot share an
            // inode number.
            EXPECT_NE(after.st_ino, before.st_ino) << "a file of one name is replaced through a rename";
            EXPECT_EQ(entries(), std::vector<std::string>{"A.BAS"});
        }
    }
}

TEST_F(TextCheckTest, AProjectListedAsAMemberIsNeverRewritten)
{
    // The leading blanks would go if a project file were re-indented.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files; // the first is the one named
    };
    // The project on the command line lists itself, itself in other letter case, or another
    // project. It also lists A.BAS each time, which must still be handled when the project member
    // is skipped.
    const Case cases[] = {
        {"itself", {{"self.mak", "  self.mak\r\n  A.BAS\r\n"}}},
        {"itselfOtherCase", {{"self.mak", "  SELF.MAK\r\n  A.BAS\r\n"}}},
        {"another", {{"a.mak", "  b.mak\r\n  A.BAS\r\n"}, {"b.mak", "  A.BAS\r\n"}}},
        {"anotherVbp", {{"a.vbp", "Module=M; b.vbp\r\nModule=A; A.BAS\r\n"}, {"b.vbp", "  A.BAS\r\n"}}},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"--in-place", "--check"}) {
            freshFolder();
            put("A.BAS", Untidy);
            for (const auto& [name, bytes] : c.files)
                put(name, bytes);
            const bool inPlace = std::string(mode) == "--in-place";
            // A skipped project is reported but is not an error: --in-place gives 0, and the 1
            // from --check comes from A.BAS.
            EXPECT_EQ(run({"--text", mode, path(c.files[0].first)}), inPlace ? 0 : 1) << c.name << mode << m_err;
            EXPECT_NE(m_err.find("is a project file, left as it is"), std::string::npos) << c.name << mode << m_err;
            for (const auto& [name, bytes] : c.files)
                EXPECT_EQ(contents(path(name)), bytes) << c.name << mode << ": " << name;
            EXPECT_EQ(contents(path("A.BAS")), inPlace ? Tidy : Untidy) << c.name << mode;
        }
    }
}

} // namespace
} // namespace lumbra::testing
