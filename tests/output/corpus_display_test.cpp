// The screen display over the real files of the corpus (skipped when it is
// absent): every screenful reached by paging down from the top is drawn again
// by a jump from a later screen, and the two drawings agree, with connectors
// and with auto-indent on and off; the last screenful paged to is a full one,
// the one End shows.
#include "corpus_files.h"
#include "display_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;
using documents::Display;

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusDisplayTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        m_files = corpusSources();
        if (m_files.empty())
            LUMBRA_CORPUS_MISSING("no corpus at " << LUMBRA_CORPUS_DIR);
        format(Display).ConnectControls = true;
        format(Display).Separator = false;
        display.height = 30 * RecordingSurface::LineHeight12;
        measure();
    }

    // What the screen shows, without the attribute changes between the drawing
    // (those depend on what the screen before left set).
    std::vector<std::string> drawing() const { return shown({"text", "line", "box"}); }

    std::vector<fs::path> m_files;
};

TEST_F(CorpusDisplayTest, EveryScreenfulLooksTheSameWhenPagedToAndWhenJumpedTo)
{
    int screens = 0;
    for (const bool autoIndent : {true, false}) {
        format(Display).Indent = autoIndent;
        for (const fs::path& path : m_files) {
            open(bytesOf(path), "4");
            std::vector<std::pair<int16_t, std::vector<std::string>>> paged;
            for (int16_t top = showFrom(1);; top = pageDown()) {
                paged.emplace_back(top, drawing());
                if (output::Display().EndOnScreen)
                    break;
                ASSERT_LT(paged.size(), 2000U) << path << ": paging reaches the end";
            }
            // The last screenful paged to is full: one record higher and the end is no longer whole.
            const int16_t last = paged.back().first;
            EXPECT_EQ(showFrom(-1), last) << path << ": End";
            if (last > 1) {
                showFrom(static_cast<int16_t>(last - 1));
                EXPECT_FALSE(output::Display().EndOnScreen) << path << " from record " << last - 1;
            }
            support::Status = support::Reason = 0;
            for (auto it = paged.rbegin(); it != paged.rend(); ++it) {
                EXPECT_EQ(showFrom(it->first), it->first) << path;
                EXPECT_EQ(drawing(), it->second)
                    << path << " from record " << it->first << (autoIndent ? " with" : " without") << " auto-indent";
                ++screens;
            }
        }
    }
    EXPECT_GT(screens, 1000);
    EXPECT_TRUE(sink.shown.empty());
}

} // namespace
} // namespace lumbra::testing
