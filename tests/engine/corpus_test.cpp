// Real Visual Basic source written by others (LUMBRA_CORPUS_DIR, not part of
// the repository): every file reads without a crash, re-indenting changes only
// the white space at the start of lines, re-indenting twice gives the result
// of once, the computed nesting is compared with each file's own, and the
// dialect found agrees with the kind of file the corpus's manifest lists.
#include "corpus_files.h"
#include "doubles/message_sink.h"
#include "engine/basiclan.h"
#include "engine/state.h"
#include "engine/text_check.h"
#include "engine/text_mode.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;

bool isNameByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// True when the line ends with a continuation mark: an underscore that is not
// the end of a name.
bool endsContinued(const std::string& line)
{
    const size_t last = line.find_last_not_of(" \t");
    if (last == std::string::npos || line[last] != '_')
        return false;
    return last == 0 || !isNameByte(static_cast<unsigned char>(line[last - 1]));
}

// A line without the white space at both ends and with its continuation mark written " _".
std::string normalised(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::string text = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    if (endsContinued(text)) {
        text.pop_back();
        text.erase(text.find_last_not_of(" \t") + 1);
        text += " _";
    }
    return text;
}

// The columns of a line's own indentation, tabs at every fourth column.
int ownIndent(const std::string& line)
{
    int column = 0;
    for (char c : line) {
        if (c == ' ')
            ++column;
        else if (c == '\t')
            column = (column / 4 + 1) * 4;
        else
            break;
    }
    return column;
}

int direction(int from, int to)
{
    return (to > from) - (to < from);
}

// True for the first and last line of a procedure: Sub, Function, Property
// (with Public, Private, Static or Friend before them) and their End lines.
bool isProcedureBoundary(const std::string& line)
{
    std::string text = normalised(line);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* prefix : {"PUBLIC ", "PRIVATE ", "STATIC ", "FRIEND ", "END "}) {
        if (text.rfind(prefix, 0) == 0)
            text.erase(0, std::char_traits<char>::length(prefix));
    }
    for (const char* word : {"SUB", "FUNCTION", "PROPERTY"}) {
        const size_t n = std::char_traits<char>::length(word);
        if (text.rfind(word, 0) == 0 && (text.size() == n || text[n] == ' ' || text[n] == '('))
            return true;
    }
    return false;
}

struct Agreement {
    std::string name;
    int compared = 0;
    int agreed = 0;
    int comparedInside = 0; // procedure boundaries aside
    int agreedInside = 0;
};

bool isSourceFile(const fs::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext == ".BAS" || ext == ".FRM" || ext == ".CLS" || ext == ".CTL";
}

std::string reindent(const fs::path& path, std::string& errors)
{
    std::ostringstream out;
    std::ostringstream err;
    const bool ok = engine::WriteReindented(path.string(), "", out, err);
    errors = err.str();
    if (!ok && errors.empty())
        errors = "reading failed";
    return out.str();
}

// Compares the direction of every code line's nesting against the line
// before it (deeper, same, shallower), in the file's own text and in ours.
// Continued lines are left out: their own indentation is a matter of taste.
Agreement compareNesting(const std::string& name, const std::vector<std::string>& input,
                         const std::vector<std::string>& output)
{
    Agreement result{name};
    int previousOwn = -1;
    int previousOurs = -1;
    bool previousBoundary = false;
    bool continued = false;
    for (size_t i = 0; i < input.size() && i < output.size(); ++i) {
        const bool blank = normalised(input[i]).empty();
        const bool isContinuation = continued;
        continued = !blank && endsContinued(input[i]);
        if (blank || isContinuation)
            continue;
        const int own = ownIndent(input[i]);
        const int ours = ownIndent(output[i]);
        const bool boundary = isProcedureBoundary(input[i]);
        if (previousOwn >= 0) {
            const bool agrees = direction(previousOwn, own) == direction(previousOurs, ours);
            ++result.compared;
            result.agreed += agrees;
            if (!boundary && !previousBoundary) {
                ++result.comparedInside;
                result.agreedInside += agrees;
            }
        }
        previousOwn = own;
        previousOurs = ours;
        previousBoundary = boundary;
    }
    return result;
}

class CorpusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!engine::BabIsInitialized())
            engine::BabInit(LUMBRA_DATA_DIR "/BASICLAN.KEY");
        support::Status = support::Reason = 0;
    }

    void SetUp() override
    {
        const fs::path root = LUMBRA_CORPUS_DIR;
        std::error_code ec;
        if (!fs::is_directory(root, ec))
            LUMBRA_CORPUS_MISSING("no corpus at " << root);
        for (const auto& entry : fs::recursive_directory_iterator(root, ec))
            if (entry.is_regular_file() && isSourceFile(entry.path()))
                m_files.push_back(entry.path());
        std::sort(m_files.begin(), m_files.end());
        if (m_files.empty())
            LUMBRA_CORPUS_MISSING("no source files in " << root);
        m_work = fs::temp_directory_path() / ("lumbra_corpus_" + std::to_string(::getpid()));
        fs::create_directories(m_work);
    }

    void TearDown() override
    {
        std::error_code ec;
        if (!m_work.empty())
            fs::remove_all(m_work, ec);
    }

    std::string relative(const fs::path& path) const { return fs::relative(path, LUMBRA_CORPUS_DIR).string(); }

    std::vector<fs::path> m_files;
    fs::path m_work;
    MessageSink m_messages; // reading errors must not wait for a user
};

TEST_F(CorpusTest, ReindentingKeepsEveryTokenAndIsStable)
{
    std::vector<Agreement> table;
    for (const fs::path& path : m_files) {
        SCOPED_TRACE(relative(path));
        std::string errors;
        const std::string once = reindent(path, errors);
        EXPECT_TRUE(errors.empty()) << errors;

        const std::vector<std::string> input = splitLines(readBytes(path));
        const std::vector<std::string> output = splitLines(once);
        ASSERT_EQ(input.size(), output.size()) << "the number of lines changed";
        for (size_t i = 0; i < input.size(); ++i) {
            if (normalised(input[i]) != normalised(output[i])) {
                ADD_FAILURE() << "line " << i + 1
                              << " changed beyond its indentation:\n  input:  " << normalised(input[i])
                              << "\n  output: " << normalised(output[i]);
                break; // one line per file is enough to find the fault
            }
        }

        const fs::path copy = m_work / path.filename();
        std::ofstream(copy, std::ios::binary) << once;
        const std::string twice = reindent(copy, errors);
        EXPECT_EQ(once, twice) << "re-indenting the output changed it";

        table.push_back(compareNesting(relative(path), input, output));
    }

    int compared = 0;
    int agreed = 0;
    int comparedInside = 0;
    int agreedInside = 0;
    const auto percent = [](int part, int whole) { return whole ? 100.0 * part / whole : 100.0; };
    std::printf("Nesting direction agreement (computed vs the file's own), per file:\n"
                "     all   inside   lines  file  (inside: the first and last lines of procedures aside)\n");
    for (const Agreement& a : table) {
        compared += a.compared;
        agreed += a.agreed;
        comparedInside += a.comparedInside;
        agreedInside += a.agreedInside;
        std::printf("  %5.1f%%  %5.1f%%  %6d  %s\n", percent(a.agreed, a.compared),
                    percent(a.agreedInside, a.comparedInside), a.compared, a.name.c_str());
    }
    std::printf("Overall: %.1f%% of %d lines in %zu files; %.1f%% of %d lines with procedure boundaries aside\n",
                percent(agreed, compared), compared, table.size(), percent(agreedInside, comparedInside),
                comparedInside);
    EXPECT_GT(compared, 0);
}

// With procedure bodies indented: a second pass gives the first pass's text,
// each line is as deep as without the setting or one level deeper, and
// --check finds nothing left to change in the output.
TEST_F(CorpusTest, BodiesIndentedAreStableAndOneLevelDeeperAtMost)
{
    struct Restore {
        ~Restore() { engine::Bab.IndentProcedureBodies = false; }
    } restore;
    const auto indentOf = [](const std::string& line) { return line.find_first_not_of(' '); };
    int deeper = 0;
    int compared = 0;
    int agreed = 0;
    for (const fs::path& path : m_files) {
        SCOPED_TRACE(relative(path));
        std::string errors;
        engine::Bab.IndentProcedureBodies = false;
        const std::vector<std::string> plain = splitLines(reindent(path, errors));
        engine::Bab.IndentProcedureBodies = true;
        const std::string once = reindent(path, errors);
        EXPECT_TRUE(errors.empty()) << errors;
        const std::vector<std::string> bodies = splitLines(once);
        ASSERT_EQ(plain.size(), bodies.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            if (plain[i].empty())
                continue;
            const size_t step = indentOf(bodies[i]) - indentOf(plain[i]);
            ASSERT_TRUE(step == 0 || step == 4) << "line " << i + 1 << ": " << bodies[i];
            deeper += step == 4;
        }
        const Agreement agreement = compareNesting(relative(path), splitLines(readBytes(path)), bodies);
        compared += agreement.compared;
        agreed += agreement.agreed;

        const fs::path copy = m_work / path.filename();
        std::ofstream(copy, std::ios::binary) << once;
        EXPECT_EQ(reindent(copy, errors), once) << "re-indenting the output changed it";
        engine::TextCheckTally tally;
        std::ostringstream err;
        engine::CheckReindented(copy.string(), "", engine::TextCheckMode::Check, tally, err);
        EXPECT_FALSE(tally.Changed || tally.Failed) << err.str();
    }
    std::printf("With bodies indented: %.1f%% of %d lines agree with the files' own nesting\n",
                compared ? 100.0 * agreed / compared : 100.0, compared);
    EXPECT_GT(deeper, 0);
}

// The corpus's MANIFEST.md lists each file with the kind its first line shows
// ("VB3 form (VERSION 2.00)", "VB4+ module (Attribute VB_Name)", ...); the
// dialect found by the validation must be the one that kind stands for.
TEST_F(CorpusTest, DialectOfEveryFileIsTheOneItsFirstLineShows)
{
    std::ifstream manifest(fs::path(LUMBRA_CORPUS_DIR) / "MANIFEST.md");
    if (!manifest)
        LUMBRA_CORPUS_MISSING("no MANIFEST.md in the corpus");
    const std::pair<const char*, const char*> kinds[] = {
        {"VB3 form", "3"},    {"VB4 form", "4"},   {"VB4+ class", "4"},
        {"VB4+ module", "4"}, {"VB5/6 form", "6"}, {"plain code module", "?"},
    };
    int checked = 0;
    std::string line;
    while (std::getline(manifest, line)) {
        // | # | `path` | kind | ...
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '|');)
            cells.push_back(cell);
        if (cells.size() < 5)
            continue;
        const size_t open = cells[2].find('`');
        const size_t close = cells[2].rfind('`');
        if (open == std::string::npos || close <= open)
            continue;
        const fs::path path = fs::path(LUMBRA_CORPUS_DIR) / cells[2].substr(open + 1, close - open - 1);
        const std::string kind = cells[3].substr(cells[3].find_first_not_of(' '));
        const char* expected = nullptr;
        for (const auto& [prefix, dialect] : kinds) {
            if (kind.rfind(prefix, 0) == 0)
                expected = dialect;
        }
        std::error_code ec;
        if (expected == nullptr || !fs::is_regular_file(path, ec))
            continue;
        std::string dialect;
        support::Status = support::Reason = 0;
        engine::BabValidateFile(path.string(), dialect);
        EXPECT_EQ(support::Status, 0) << relative(path);
        // A class or module of a VB6 project reads as 6 where its words show the
        // later language (VB_GlobalNameSpace, Enum, ...); its header is VB4's.
        const bool vb6Project =
            relative(path).find("VB6") != std::string::npos || relative(path).find("vb6") != std::string::npos;
        if (vb6Project && std::string_view(expected) == "4" && dialect == "6")
            expected = "6";
        EXPECT_EQ(dialect, expected) << relative(path) << " (" << kind << ")";
        ++checked;
    }
    support::Status = support::Reason = 0;
    EXPECT_GT(checked, 0) << "no source file of the manifest was found";
}

} // namespace
} // namespace lumbra::testing
