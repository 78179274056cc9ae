// Layout invariants over the real files of the corpus (skipped when it is
// absent), on a narrow picture so that many lines wrap and many tokens are cut:
// the drawn pieces join back into the tokens, nothing is drawn past the right
// edge, and every record takes exactly (wraps + 1) lines.
#include "corpus_files.h"
#include "output_fixture.h"

#include "doubles/message_sink.h"
#include "engine/basiclan.h"
#include "output/connectors.h"
#include "output/layout.h"
#include "output/output_class.h"
#include "support/code_page.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;
using documents::Display;

// The text of a recorded "text X Y "..."" line.
std::string quoted(const std::string& line)
{
    // The first and the last quote mark bound the text, so quotes inside a token survive: text 96
    // 240 ""Hi"" gives "Hi" with its own quotes. Whatever the surface records after the closing
    // quote, such as lf, is dropped.
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    return line.substr(open + 1, close - open - 1);
}

float xOf(const std::string& line)
{
    // Skips the five characters of "text "; stof stops at the blank after X, so Y is never read.
    return std::stof(line.substr(5));
}

class CorpusLayoutTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        m_files = corpusSources();
        if (m_files.empty())
            LUMBRA_CORPUS_MISSING("no corpus at " << LUMBRA_CORPUS_DIR);
        engine::BabEnd();
        engine::BabInit(std::string(LUMBRA_DATA_DIR) + "/BASICLAN.KEY");
        support::Status = support::Reason = 0;
        format(Display).Separator = false;
        measure();
    }
    void TearDown() override
    {
        engine::BabEnd();
        OutputTest::TearDown();
    }

    // Replaces the store's contents with one parsed file. The output classes need the finished
    // token list, and the connectors are reset so that blocks left open by the previous file do
    // not reach into this one. False means that no record came out, and callers pass over the
    // file.
    bool read(const fs::path& path)
    {
        engine::BabInitFile(store, "4");
        engine::SourceFile file = engine::SourceFile::open(path.string());
        engine::BabParseFile(file, store);
        support::Status = support::Reason = 0;
        output::DetermineOutputClass(store.Tokens, output::Output().OutputClass, 1, store.TokenCount);
        output::ResetConnectors();
        return store.RecordCount > 0;
    }

    std::vector<fs::path> m_files;
    MessageSink sink;
};

TEST_F(CorpusLayoutTest, PiecesJoinBackFitTheLineAndCountTheirLines)
{
    // With a connector step of 96 and characters 120 wide, the text runs from 192 to 192 + 30 *
    // 120 = 3792.
    const float left = 2 * output::Output().ConnectorSize[Display];
    const float right = left + 30 * RecordingSurface::CharWidth12;
    for (const bool marks : {false, true}) {
        format(Display).ContinueGenerate = marks;
        format(Display).ContinueHonor = marks;
        int records = 0, wrapped = 0;
        for (const fs::path& path : m_files) {
            if (!read(path))
                continue;
            // Records count from 1, and the end-of-file record ends the walk because it has no
            // source line to compare.
            for (int16_t r = 1; r <= store.RecordCount && !engine::isEndOfFileRecord(store.Records[size_t(r)]); ++r) {
                const engine::Record& rec = store.Records[size_t(r)];
                display.script.clear();
                // A fresh area for each record makes Top afterwards the height of that record
                // alone: two wraps must give 3 * 240 = 720.
                output::PageArea area;
                area.Left = left;
                area.Right = right;
                area.Bottom = 30000;
                int32_t wraps = 0;
                output::DisplaySourceRecord(r, area, wraps);
                ++records;
                // Adds one for a record that wraps at all, however many times it does.
                wrapped += wraps > 0;
                ASSERT_EQ(area.Top, static_cast<float>(wraps + 1) * RecordingSurface::LineHeight12)
                    << path << " record " << r;
                std::string drawn, tokens;
                for (const std::string& line : display.linesOf("text")) {
                    const std::string text = quoted(line);
                    // Width is reckoned by the byte, so a two-byte character takes two widths; ten
                    // bytes at 192 end at 1392.
                    const float end = xOf(line) + static_cast<float>(text.size()) * RecordingSurface::CharWidth12;
                    ASSERT_LE(end, right) << path << " record " << r << ": " << line;
                    drawn += text;
                }
                for (int32_t t = rec.FirstToken; t <= rec.LastToken; ++t) {
                    const std::string& text = store.Tokens[size_t(t)].Text;
                    // Tokens that are empty or only blanks are left out of the expected text, so
                    // the comparison holds only while the display draws no text for them.
                    if (text.find_first_not_of(' ') != std::string::npos)
                        tokens += text;
                }
                // Lines below the picture's coordinate limit are not drawn.
                if (!marks && area.Top <= output::DisplayCoordinateLimit) {
                    ASSERT_EQ(drawn, tokens) << path << " record " << r;
                }
            }
        }
        // The counters start anew for each marks setting, so both passes must wrap this often by
        // themselves.
        EXPECT_GT(wrapped, 100) << "the narrow picture makes many records wrap (" << records << " records)";
    }
}

// The tokens of the Shift-JIS project of the corpus, cut to several widths: in
// code page 932 every cut falls between two characters and the pieces join back;
// in 1252 some fall inside one, which shows that the widths do cut Japanese text.
TEST_F(CorpusLayoutTest, ShiftJisProjectIsCutOnlyBetweenCharacters)
{
    std::vector<fs::path> japanese;
    std::copy_if(m_files.begin(), m_files.end(), std::back_inserter(japanese),
                 [](const fs::path& path) { return path.parent_path().filename() == "SPG-NEWS"; });
    if (japanese.empty())
        LUMBRA_CORPUS_MISSING("no SPG-NEWS in the corpus");
    // Counts the cuts inside a character over all files and widths. A failed join returns -1,
    // which fails the expectation of 0 as well as the one of more than 0.
    const auto insideCharacters = [&](int codePage) -> int {
        documents::Settings().CodePage = codePage;
        int inside = 0;
        for (const fs::path& path : japanese) {
            if (!read(path))
                continue;
            for (int32_t t = 1; t <= store.TokenCount; ++t) {
                const std::string& text = store.Tokens[size_t(t)].Text;
                // Odd and even widths cut at different places: in text of two-byte characters
                // only, byte 5 lies inside the third one, byte 8 between two.
                for (const int chars : {5, 8, 13}) {
                    std::vector<std::string> pieces;
                    output::SplitOutputToken(text, pieces, static_cast<float>(chars) * RecordingSurface::CharWidth12,
                                             Display);
                    std::string joined;
                    // The last piece is left out since its end is the token's end, not a cut;
                    // writing i + 1 keeps an empty list from wrapping size() - 1 around.
                    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
                        joined += pieces[i];
                        // The judgement uses 932 in both runs, as the text is Shift-JIS whatever
                        // page the splitter was given. A cut at byte 5 of three two-byte
                        // characters has its character start at 4, so it counts.
                        inside += support::CharacterStart(932, text, joined.size()) != joined.size();
                    }
                    if (!pieces.empty())
                        joined += pieces.back();
                    if (joined != text) {
                        ADD_FAILURE() << path << " token " << t << ": the pieces do not join back";
                        return -1;
                    }
                }
            }
        }
        return inside;
    };
    EXPECT_EQ(insideCharacters(932), 0);
    EXPECT_GT(insideCharacters(1252), 0) << "the widths must cut Japanese text for the check to mean anything";
}

} // namespace
} // namespace lumbra::testing
