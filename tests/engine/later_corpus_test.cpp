// Real VB5, VB6 and VBA source written by others (LUMBRA_LATER_CORPUS_DIR,
// not part of the repository): every file is read whole as dialect 6, its
// dialect is found from its own text, re-indenting changes nothing but the
// white space at the start of lines and is stable, and the demo project yields
// every member it lists.
#include "corpus_files.h"
#include "doubles/message_sink.h"
#include "engine/basiclan.h"
#include "engine/project_members.h"
#include "engine/text_mode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;

std::string withoutLeadingSpace(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first);
}

// True when a file's header is one that VB4 writes alike: a module's
// Attribute VB_Name line, or no header at all. Only its words can then tell
// the later language (PtrSafe, Enum, Friend, ...); a class header of the later
// language always holds VB_GlobalNameSpace, a form's VERSION 5.00.
bool headerOfVb4Too(const std::string& bytes)
{
    return bytes.rfind("Attribute VB_Name", 0) == 0 || bytes.rfind("VERSION", 0) != 0;
}

class LaterCorpusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_files = laterCorpusSources();
        if (m_files.empty())
            LUMBRA_CORPUS_MISSING_AT(LUMBRA_LATER_CORPUS_DIR, "no corpus at " << LUMBRA_LATER_CORPUS_DIR);
        engine::BabEnd();
        engine::BabInit(LUMBRA_DATA_DIR "/BASICLAN.KEY");
        support::Status = support::Reason = 0;
    }

    std::string relative(const fs::path& path) const { return fs::relative(path, LUMBRA_LATER_CORPUS_DIR).string(); }

    std::vector<fs::path> m_files;
    MessageSink m_messages; // reading errors must not wait for a user
};

TEST_F(LaterCorpusTest, EveryFileIsFoundToBeDialectSix)
{
    int byWords = 0;
    int notTold = 0;
    for (const fs::path& path : m_files) {
        std::string dialect;
        support::Status = support::Reason = 0;
        engine::BabValidateFile(path.string(), dialect);
        EXPECT_EQ(support::Status, 0) << relative(path);
        if (!headerOfVb4Too(readBytes(path))) {
            EXPECT_EQ(dialect, "6") << relative(path);
            continue;
        }
        // A module: 6 where its words show it, else what its header says.
        EXPECT_TRUE(dialect == "6" || dialect == "4" || dialect == "?") << relative(path) << ": " << dialect;
        byWords += dialect == "6";
        notTold += dialect != "6";
    }
    std::printf("%zu files; of the modules, %d found to be 6 by their words, %d without a word of the later "
                "language\n",
                m_files.size(), byWords, notTold);
    EXPECT_GT(byWords, 0);
    EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(LaterCorpusTest, ReadWholeAndOnlyLeadingSpaceChangesStably)
{
    for (const fs::path& path : m_files) {
        SCOPED_TRACE(relative(path));
        std::string once;
        const std::string input = readBytes(path);
        ASSERT_TRUE(engine::ReindentText(input, "6", once));
        const std::vector<std::string> in = splitLines(input);
        const std::vector<std::string> out = splitLines(once);
        ASSERT_EQ(in.size(), out.size()) << "the file was not read whole";
        for (size_t i = 0; i < in.size(); ++i) {
            if (withoutLeadingSpace(in[i]) != withoutLeadingSpace(out[i])) {
                ADD_FAILURE() << "line " << i + 1 << " changed beyond its indentation:\n  input:  " << in[i]
                              << "\n  output: " << out[i];
                break;
            }
        }
        std::string twice;
        ASSERT_TRUE(engine::ReindentText(once, "6", twice));
        EXPECT_EQ(once, twice) << "re-indenting the output changed it";
    }
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
}

TEST_F(LaterCorpusTest, DemoProjectYieldsEveryMember)
{
    const fs::path project = fs::path(LUMBRA_LATER_CORPUS_DIR) / "VBCCR" / "ComCtlsDemo.vbp";
    const std::vector<std::string> members = engine::ProjectMemberFiles(project.string());
    int listed = 0;
    int kinds = 0;
    std::istringstream lines(readBytes(project));
    std::vector<std::string> seenKinds;
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find('='));
        for (const char* kind : {"Form", "Module", "Class", "UserControl", "PropertyPage"}) {
            if (key == kind) {
                ++listed;
                if (std::find(seenKinds.begin(), seenKinds.end(), key) == seenKinds.end())
                    seenKinds.push_back(key), ++kinds;
            }
        }
    }
    EXPECT_EQ(kinds, 5);
    EXPECT_EQ(static_cast<int>(members.size()), listed);
    for (const std::string& member : members) {
        std::error_code ec;
        EXPECT_TRUE(fs::is_regular_file(member, ec)) << member;
    }
}

} // namespace
} // namespace lumbra::testing
