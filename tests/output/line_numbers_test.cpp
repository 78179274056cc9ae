// Line numbers on the recording surface: the gutter's width, numbers right-aligned
// in the Page Heads attributes on each record's first line and on no wrapped
// piece, connectors right of the gutter. Metrics as in layout_test.cpp: 120 twips
// per character and 240 per line at 12 points, spacing unit 96.
#include "output_fixture.h"

#include "output/connectors.h"
#include "output/layout.h"
#include "output/line_numbers.h"

#include <map>
#include <sstream>

namespace lumbra::testing {
namespace {

using documents::Display;
using documents::PageHeads;
using output::PageArea;
namespace Flags = engine::StatementFlags;

const OutputElement Kw = documents::KeyWords;
const OutputElement Id = documents::Identifiers;

class LineNumberTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        format(Display).LineNumbers = true;
        measure();
    }
    // Lays out every record from the left edge the display gives them.
    void displayAll()
    {
        PageArea a;
        a.Left = output::TextStartOffset(Display);
        a.Right = a.Width = 6000;
        a.Bottom = a.Height = 15000;
        display.script.clear();
        for (int16_t r = 1; r < store.RecordCount; ++r) {
            int32_t wraps = 0;
            output::DisplaySourceRecord(r, a, wraps);
        }
    }
};

TEST_F(LineNumberTest, GutterHoldsTheWidestNumberInPageHeadsLeftOfTheConnectorRoom)
{
    struct Row {
        const char* name;
        bool numbers;
        bool connectors;
        int16_t records; // records read so far
        float pageHeadsSize;
        float expected; // where the text starts
    };
    const Row rows[] = {
        {"Off", false, false, 10, 12, 0},
        {"OffWithConnectors", false, true, 10, 12, 192},
        {"FourDigitsAtLeast", true, false, 10, 12, 4 * 120 + 96},
        {"ConnectorRoomRightOfTheGutter", true, true, 10, 12, 4 * 120 + 96 + 192},
        {"NineThousandLinesStillFour", true, false, 9999, 12, 4 * 120 + 96},
        {"TenThousandLinesTakeFive", true, false, 10000, 12, 5 * 120 + 96},
        {"LargestStore", true, true, static_cast<int16_t>(engine::MaxTokens), 12, 5 * 120 + 96 + 192},
        {"SmallerPageHeads", true, false, 10, 8, 4 * 80 + 96},
        {"LargerPageHeads", true, false, 10, 24, 4 * 240 + 96},
    };
    for (const Row& row : rows) {
        format(Display).LineNumbers = row.numbers;
        format(Display).ConnectControls = row.connectors;
        attributes(PageHeads, Display).FontSize = row.pageHeadsSize;
        measure();
        store.RecordCount = row.records;
        EXPECT_EQ(output::TextStartOffset(Display), row.expected) << row.name;
    }
    for (const auto& [last, digits] :
         std::vector<std::pair<int16_t, int>>{{0, 4}, {1, 4}, {9999, 4}, {10000, 5}, {32766, 5}})
        EXPECT_EQ(output::LineNumberDigits(last), digits) << last;
}

TEST_F(LineNumberTest, EachRecordsNumberIsRightAlignedOnItsFirstLineAndWrappedPiecesHaveNone)
{
    format(Display).ConnectControls = false;
    // Page Heads smaller than the text: 80 twips per digit, 160 tall, so drawn 80 below the line's top.
    attributes(PageHeads, Display).FontSize = 8;
    measure();
    std::vector<Rec> records;
    for (int r = 1; r <= 11; ++r)
        records.push_back({0, {{"x" + std::to_string(r), Id, 0}, {"=", Kw}, {"1", Id}}});
    records[2].tokens.push_back({std::string(60, 'w'), Id}); // record 3 wraps onto further lines
    buildStore(store, records);
    displayAll();
    const float gutter = 4 * 80 + 96;
    const float right = gutter - 96;
    std::map<float, std::string> numbers; // by y
    std::map<float, float> firstTokenY;   // by record: the y of the token that opens it
    std::vector<float> lineTops;
    for (const DrawnText& d : drawnTexts(display)) {
        if (d.x < gutter) {
            EXPECT_EQ(d.x + 80 * static_cast<float>(d.text.size()), right) << d.text << " is right-aligned";
            numbers[d.y - 80] = d.text;
        } else if (d.text.rfind("x", 0) == 0) {
            firstTokenY[static_cast<float>(std::stoi(d.text.substr(1)))] = d.y;
        } else {
            lineTops.push_back(d.y);
        }
    }
    ASSERT_EQ(numbers.size(), 11U) << "one number a record, none on a wrapped piece:\n" << display.joined();
    for (const auto& [record, y] : firstTokenY)
        EXPECT_EQ(numbers[y], std::to_string(static_cast<int>(record))) << "record " << record;
    // Record 3 took more lines: its pieces lie below 480, and the next number follows them.
    EXPECT_EQ(firstTokenY[4], 240 * 5) << display.joined();
    EXPECT_EQ(numbers.count(240 * 3), 0U) << "no number beside a piece";
}

TEST_F(LineNumberTest, ConnectorsStayRightOfTheGutter)
{
    // Blocks opened at level 0 put their connector nearest the gutter.
    buildStore(store, {{0, {{"If", Kw}, {"x", Id}, {"Then", Kw}}, Flags::Indent},
                       {1, {{"y", Id}}},
                       {0, {{"End If", Kw}}, Flags::Outdent}});
    output::ResetConnectors();
    displayAll();
    const float gutter = 4 * 120 + 96;
    const auto lines = display.linesOf("line");
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines) {
        std::istringstream in(l.substr(5));
        float x1 = 0;
        float y1 = 0;
        float x2 = 0;
        in >> x1 >> y1 >> x2;
        EXPECT_GE(std::min(x1, x2), gutter) << l;
    }
    // The numbers end one spacing unit before the gutter's edge.
    int numbers = 0;
    for (const DrawnText& d : drawnTexts(display)) {
        if (d.x >= gutter)
            continue;
        ++numbers;
        EXPECT_LE(d.x + 120 * static_cast<float>(d.text.size()), gutter - 96) << d.text;
    }
    EXPECT_EQ(numbers, 3);
}

} // namespace
} // namespace lumbra::testing
