// Golden drawings: each input/<case>.BAS is read by the engine and laid out with
// the recording surface, on the display (reference/<case>.draw) and on short
// printed columns, two to a page (reference/<case>.print.draw). Set LUMBRA_UPDATE_REFERENCES=1 to rewrite the
// references, then review every change.
#include "output_fixture.h"

#include "doubles/message_sink.h"
#include "engine/basiclan.h"
#include "output/connectors.h"
#include "output/layout.h"
#include "output/output_class.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;
using documents::Display;

// Taken from a build-time path, so the test finds its files whatever directory it is run from.
const fs::path Folder = fs::path(LUMBRA_TESTS_DIR) / "output";

class GoldenDrawingTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        // Ends an engine session an earlier test may have left before starting a new one.
        engine::BabEnd();
        engine::BabInit(std::string(LUMBRA_DATA_DIR) + "/BASICLAN.KEY");
        support::Status = support::Reason = 0;
        // The area edges are computed from ConnectorSize, which measuring fills in.
        measure();
    }
    void TearDown() override
    {
        engine::BabEnd();
        OutputTest::TearDown();
    }

    void read(const fs::path& input)
    {
        // The store is filled by parsing, then the output classes are derived from its tokens 1 to
        // TokenCount. Resetting the connectors last keeps lines left open by one drawing out of
        // the next.
        engine::BabInitFile(store, "3");
        engine::SourceFile file = engine::SourceFile::open(input.string());
        engine::BabParseFile(file, store);
        output::DetermineOutputClass(store.Tokens, output::Output().OutputClass, 1, store.TokenCount);
        output::ResetConnectors();
    }
    bool isRecord(int16_t r) const
    {
        // The bound is tested before the record is indexed; the end-of-file record marks the end
        // and is not drawn.
        return r <= store.RecordCount && !engine::isEndOfFileRecord(store.Records[size_t(r)]);
    }

    // The whole file on one tall picture, 40 characters wide after the connector room.
    std::string draw(const fs::path& input)
    {
        read(input);
        output::PageArea area;
        // Two 96-twip steps on the left and 40 characters of 120 put the text between 192 and
        // 4992.
        area.Left = 2 * output::Output().ConnectorSize[Display];
        area.Right = area.Left + 40 * RecordingSurface::CharWidth12;
        area.Bottom = display.height;
        std::ostringstream out;
        for (int16_t r = 1; isRecord(r); ++r) {
            // Cleared for each record, so the calls are listed under the record that made them;
            // area.Top carries on from one record to the next.
            display.script.clear();
            int32_t wraps = 0;
            output::DisplaySourceRecord(r, area, wraps);
            out << "# record " << r << " level " << store.Records[size_t(r)].Indent << " wraps " << wraps << "\n"
                << display.joined();
        }
        display.script.clear();
        // Blocks the source does not close still have open connectors here; their lines are drawn
        // down to the end of the text.
        output::ControlLinesAtBottom(Display, area.Top, 0);
        out << "# end\n" << display.joined();
        return out.str();
    }

    // Printed in columns 30 characters wide and 6 lines tall, two to a page.
    std::string print(const fs::path& input)
    {
        read(input);
        const float step = output::Output().ConnectorSize[documents::Print];
        const float columnLeft[2] = {0, 4800};
        int column = 0;
        TestPageBreaks pageBreaks;
        pageBreaks.column = [&](output::PageArea& a, int16_t) {
            // The first break moves to the right-hand column on the same page; the next goes back
            // to the left and so needs a new page. Bottom stays at 6 x 240 = 1440.
            column = 1 - column;
            if (column == 0)
                printer.newPage();
            a.Left = columnLeft[column] + 2 * step;
            a.Right = columnLeft[column] + 2 * step + 30 * RecordingSurface::CharWidth12;
            a.Top = 0;
        };
        output::PageArea area;
        area.Left = 2 * step;
        area.Right = area.Left + 30 * RecordingSurface::CharWidth12;
        area.Bottom = 6 * RecordingSurface::LineHeight12;
        std::ostringstream out;
        for (int16_t r = 1; isRecord(r); ++r) {
            printer.script.clear();
            int32_t wraps = 0;
            int16_t contents = 0;
            output::PrintSourceRecord(r, area, contents, output::PrintMode::Source, wraps, pageBreaks);
            out << "# record " << r << " level " << store.Records[size_t(r)].Indent << " wraps " << wraps << "\n"
                << printer.joined();
        }
        return out.str();
    }
    MessageSink sink;
};

TEST_F(GoldenDrawingTest, EveryInputDrawsItsReference)
{
    // Only the presence of the variable counts, so setting it to 0 rewrites the references too.
    const bool update = std::getenv("LUMBRA_UPDATE_REFERENCES") != nullptr;
    int cases = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder / "input")) {
        const std::string stem = entry.path().stem().string();
        const std::pair<std::string, std::string> drawings[] = {{stem + ".draw", draw(entry.path())},
                                                                {stem + ".print.draw", print(entry.path())}};
        for (const auto& [name, drawn] : drawings) {
            const fs::path reference = Folder / "reference" / name;
            ++cases;
            if (update) {
                // Binary on writing and reading, so line ends are compared byte for byte.
                std::ofstream(reference, std::ios::binary) << drawn;
                continue;
            }
            std::ifstream in(reference, std::ios::binary);
            // A missing reference ends the test, while a differing drawing is reported and the
            // remaining ones are still compared.
            ASSERT_TRUE(in) << "no reference " << reference;
            const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(drawn, expected) << name;
        }
    }
    // Catches an empty input folder, for which the loop would pass without comparing anything.
    EXPECT_GT(cases, 0);
    EXPECT_TRUE(sink.shown.empty());
}

} // namespace
} // namespace lumbra::testing
