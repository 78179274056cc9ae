/*
 * Checks how the print command line is read and how paths are written out for a listing. The
 * parser tests compare the whole result for each row: files, PDF folder or file, code page and
 * usage error. The path test compares text before and after escaping.
 */
#include "support/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lumbra::testing {
namespace {

using Words = std::vector<std::string>;

TEST(PrintCommandLine, NamesOptionsAndUsageErrors)
{
    // Relative PDF targets come back absolute and normalized, so the expected values are built on
    // the current folder.
    const std::string here = std::filesystem::current_path().string();
    struct Row {
        const char* name;
        Words args;
        Words files;
        std::string pdfFolder;
        std::string pdfFile;
        int codePage;
        std::string error; // the start of the usage error; empty for none
    };
    // A usage error does not empty the result: names beside a wrong option are still collected,
    // and the --open row keeps its folder as well. "/Q" is dropped as an option while "/src/X.BAS"
    // stays a file, so a leading slash alone does not make an option.
    const Row rows[] = {
        {"names in order", {"B.BAS", "A.BAS"}, {"B.BAS", "A.BAS"}, "", "", 0, ""},
        {"pdf folder made absolute", {"--pdf=out/../pdf", "X.BAS"}, {"X.BAS"}, here + "/pdf", "", 0, ""},
        {"a name ending in .pdf is one file", {"--pdf=all.PDF", "X.BAS"}, {"X.BAS"}, "", here + "/all.PDF", 0, ""},
        {"the last --pdf counts", {"--pdf=one.pdf", "--pdf=dir", "X"}, {"X"}, here + "/dir", "", 0, ""},
        {"--pdf alone", {"--pdf", "X"}, {"X"}, "", "", 0, ""},
        {"code page", {"--codepage=932", "X"}, {"X"}, "", "", 932, ""},
        {"-- ends the options", {"--", "-x", "--pdf=o", "--"}, {"-x", "--pdf=o", "--"}, "", "", 0, ""},
        {"- and globs are names", {"-", "*.BAS", "a?.frm"}, {"-", "*.BAS", "a?.frm"}, "", "", 0, ""},
        {"an option word of old", {"/Q", "/src/X.BAS"}, {"/src/X.BAS"}, "", "", 0, ""},
        {"a typo", {"--pfd=out", "X"}, {"X"}, "", "", 0, "unknown option '--pfd=out'"},
        {"a short option", {"-x", "X"}, {"X"}, "", "", 0, "unknown option '-x'"},
        {"--text's options need --text", {"--dialect=3", "X"}, {"X"}, "", "", 0, "unknown option"},
        {"no folder", {"--pdf=", "X"}, {"X"}, "", "", 0, "--pdf= needs"},
        {"code page not a number", {"--codepage=abc"}, {}, "", "", 0, "--codepage: 'abc'"},
        {"code page unknown", {"--codepage=65001"}, {}, "", "", 0, "--codepage: '65001'"},
        {"code page empty", {"--codepage="}, {}, "", "", 0, "--codepage: ''"},
        {"open and print at once", {"--open", "--pdf=o", "X"}, {"X"}, here + "/o", "", 0, "--open and --pdf"},
    };
    for (const Row& row : rows) {
        const support::PrintCommandLine line = support::ParsePrintCommandLine(row.args);
        EXPECT_EQ(line.files, row.files) << row.name;
        EXPECT_EQ(line.pdfFolder, row.pdfFolder) << row.name;
        EXPECT_EQ(line.pdfFile, row.pdfFile) << row.name;
        EXPECT_EQ(line.codePage, row.codePage) << row.name;
        // rfind from position 0 tests for a prefix. An empty prefix fits any text, so the next
        // check is needed to show that a row without an error really has none.
        EXPECT_EQ(line.usageError.rfind(row.error, 0), 0u) << row.name << ": " << line.usageError;
        EXPECT_EQ(line.usageError.empty(), row.error.empty()) << row.name;
    }
}

TEST(PrintCommandLine, AFolderNamedLikeAPdfStaysAFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lumbra_listings.pdf";
    // The folder must exist while the line is parsed: what is on the disk outranks the .pdf
    // ending, which would otherwise make the target a single file.
    std::filesystem::create_directories(folder);
    const support::PrintCommandLine line = support::ParsePrintCommandLine({"--pdf=" + folder.string(), "X"});
    std::filesystem::remove(folder);
    EXPECT_EQ(line.pdfFolder, folder.string());
    EXPECT_TRUE(line.pdfFile.empty());
}

// Valid UTF-8 passes unchanged, while control characters and the bytes of malformed sequences are
// escaped one by one. The backslash is doubled, so a real line feed and a backslash followed by n
// give different lines.
TEST(ListedPath, OnePathALineWhateverTheName)
{
    const std::pair<std::string, std::string> rows[] = {
        {"/out/MAIN.BAS.pdf", "/out/MAIN.BAS.pdf"},
        {"/out/Größe 日本.BAS.pdf", "/out/Größe 日本.BAS.pdf"},
        {"/out/A\nB.pdf", "/out/A\\nB.pdf"},
        {"/out/A\\nB.pdf", "/out/A\\\\nB.pdf"}, // stays apart from the line feed
        {"/out/\t\r\x7f.pdf", "/out/\\t\\x0D\\x7F.pdf"},
        {"/out/\xff\xfe.pdf", "/out/\\xFF\\xFE.pdf"},
        {"/out/\xc3.pdf", "/out/\\xC3.pdf"},                   // a sequence cut short
        {"/out/\xc0\xaf.pdf", "/out/\\xC0\\xAF.pdf"},          // an overlong "/"
        {"/out/\xed\xa0\x80.pdf", "/out/\\xED\\xA0\\x80.pdf"}, // a surrogate
    };
    for (const auto& [path, listed] : rows)
        EXPECT_EQ(support::ListedPath(path), listed) << listed;
}

} // namespace
} // namespace lumbra::testing
