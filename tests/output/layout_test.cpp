// Line layout with exact coordinates on the recording surface. Metrics: 120
// twips per character, 240 per line, spacing unit 96, indent 384 per level,
// continuation mark " _" 240 wide.
#include "output_fixture.h"

#include "output/connectors.h"
#include "output/layout.h"

namespace lumbra::testing {
namespace {

using documents::Display;
using documents::Print;
using output::Output;
using output::PageArea;
namespace Flags = engine::StatementFlags;

const OutputElement Kw = documents::KeyWords;
const OutputElement Id = documents::Identifiers;
const OutputElement Lit = documents::Literals;
const OutputElement Cmt = documents::Comments;

PageArea area(float left, float right, float top = 0, float bottom = 15000)
{
    PageArea a;
    a.Left = left;
    a.Right = right;
    a.Top = top;
    a.Bottom = bottom;
    a.Width = right - left;
    a.Height = bottom - top;
    return a;
}

using Lines = std::vector<std::string>;

class LayoutTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        // Positions depend on the measured metrics. A test that changes a font size afterwards has
        // to measure again before it lays anything out.
        measure();
    }
    // Lays out records 1..n on the display from `a`, returning the total wraps.
    int32_t displayAll(PageArea& a)
    {
        int32_t total = 0;
        // buildStore puts one more record behind those given, so the loop stops short of
        // RecordCount. Each call moves a.Top down, which stacks the records.
        for (int16_t r = 1; r < store.RecordCount; ++r) {
            int32_t wraps = 0;
            output::DisplaySourceRecord(r, a, wraps);
            total += wraps;
        }
        return total;
    }
    TestPageBreaks pageBreaks;
};

TEST_F(LayoutTest, WrappedTokenFollowsAMarkAndStartsOneBlankRightOfTheIndent)
{
    // A store entry gives a level, its tokens and optional flags. A token may be followed by the
    // number of blanks before it, one if left out, and by a flag for a continuation in the source.
    buildStore(store, {{1, {{"Call", Kw}, {"Foo", Id}, {"ABCDEFGHIJKL", Id}}}});
    PageArea a = area(0, 2400);
    int32_t wraps = -1;
    output::DisplaySourceRecord(1, a, wraps);
    // Call takes 384 to 864 and Foo 984 to 1344. A further blank and 12 characters would reach
    // 1344 + 120 + 1440 = 2904, past 2400, so the token moves to 384 + 96 = 480 on the next line.
    EXPECT_EQ(display.linesOf("text"), (Lines{"text 384 0 \"Call\"", "text 984 0 \"Foo\"", "text 1344 0 \" _\"",
                                              "text 480 240 \"ABCDEFGHIJKL\""}));
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(a.Top, 480);
}

TEST_F(LayoutTest, LeadingCommentKeepsItsColumnOnEveryLine)
{
    const std::string comment = "'" + std::string(30, 'c');
    buildStore(store, {{1, {{comment, Cmt}}}});
    PageArea a = area(0, 2400);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    // Pieces leave room for their mark: 2160 - (384 + 96) + 1 = 1681 twips, 14 characters.
    EXPECT_EQ(display.linesOf("text"),
              (Lines{"text 384 0 \"'ccccccccccccc\"", "text 2064 0 \" _\"", "text 384 240 \"cccccccccccccc\"",
                     "text 2064 240 \" _\"", "text 384 480 \"ccc\""}));
    EXPECT_EQ(wraps, 2);
    EXPECT_EQ(a.Top, 720);
}

TEST_F(LayoutTest, TokenWiderThanTheLineIsCutWithAMarkAfterEveryPieceButTheLast)
{
    const std::string literal = "\"" + std::string(40, 'q') + "\"";
    buildStore(store, {{0, {{"s", Id, 0}, {"=", Kw}, {literal, Lit}}}});
    PageArea a = area(0, 2400);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    // The literal has 42 characters with its quotes. It first moves to a line of its own, where
    // the sum from the comment test, 2160 - (96 + 96) + 1 = 1969 twips, allows 16 characters,
    // giving pieces of 16, 16 and 10.
    const std::string q16 = std::string(16, 'q');
    EXPECT_EQ(display.linesOf("text"),
              (Lines{"text 0 0 \"s\"", "text 240 0 \"=\"", "text 360 0 \" _\"",
                     "text 96 240 \"\"" + q16.substr(1) + "\"", "text 2016 240 \" _\"", "text 96 480 \"" + q16 + "\"",
                     "text 2016 480 \" _\"", "text 96 720 \"qqqqqqqqq\"\""}));
    EXPECT_EQ(wraps, 3) << "three lines more than the first";
    EXPECT_EQ(a.Top, 960);
}

TEST_F(LayoutTest, WithOnlyContinueHonorMarksAppearWhereTheSourceHadThem)
{
    // Lines the layout breaks itself now get no mark, so the first line ends after the equals
    // sign. The 19 characters fill 96 to 2376 and stay in one piece.
    format(Display).ContinueGenerate = false;
    buildStore(store, {{0, {{"a", Id, 0}, {"=", Kw}, {"ABCDEFGHIJKLMNOPQRS", Id}}},
                       {0, {{"x", Id, 0}, {"=", Kw}, {"1", Lit, 1, true}}, 0}});
    PageArea a = area(0, 2400);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    EXPECT_EQ(display.linesOf("text"),
              (Lines{"text 0 0 \"a\"", "text 240 0 \"=\"", "text 96 240 \"ABCDEFGHIJKLMNOPQRS\""}));
    display.script.clear();
    // Drawn from 480, since the first record took two lines. Its last token carries the source's
    // mark, which is placed right behind it at 480 + 120 = 600.
    output::DisplaySourceRecord(2, a, wraps);
    EXPECT_EQ(display.linesOf("text"),
              (Lines{"text 0 480 \"x\"", "text 240 480 \"=\"", "text 480 480 \"1\"", "text 600 480 \" _\""}))
        << "a source continuation is shown even when the line fits";
}

TEST_F(LayoutTest, HonouredMarkOnTheLastTokenReservesItsRoom)
{
    // 17 characters from 240 end at 2280: inside the line, but not with the mark beside them.
    buildStore(store, {{0, {{"a", Id, 0}, {std::string(17, 'b'), Id, 1, true}}}});
    PageArea a = area(0, 2400);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    const Lines text = display.linesOf("text");
    // Two tokens with a mark after each. On its own line the long token has room for its mark,
    // which ends at 2136 + 240 = 2376; on the first line it would have ended at 2520.
    ASSERT_EQ(text.size(), 4U);
    EXPECT_EQ(text[2], "text 96 240 \"" + std::string(17, 'b') + "\"");
    EXPECT_EQ(text[3], "text 2136 240 \" _\"");
}

TEST_F(LayoutTest, SmallerFontsShareTheLinesBottomEdge)
{
    attributes(Id, Display).FontSize = 8;
    attributes(Id, Display).BackColor = documents::Rgb(255, 255, 0);
    measure();
    buildStore(store, {{0, {{"Dim", Kw, 0}, {"small", Id}}}});
    PageArea a = area(0, 6000);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    // "small" is 160 tall on a 240 line: drawn 80 lower; both cells end at 240. The blank
    // before it is measured in the font of "Dim".
    EXPECT_EQ(display.linesOf("text"), (Lines{"text 0 0 \"Dim\"", "text 480 80 \"small\""}));
    // At 8 points a character is 80 twips wide, so the five letters cover 480 to 880, and the box
    // spans just that cell. The display fills white backgrounds too, which the printer leaves out.
    EXPECT_EQ(display.linesOf("box"), (Lines{"box 0 0 360 240 #FFFFFF", "box 480 80 880 240 #FFFF00"}));
    EXPECT_EQ(a.Top, 240);
}

TEST_F(LayoutTest, PrinterPaintsOnlyBackgroundsThatAreNotWhite)
{
    // 200 is C8 in hexadecimal. The other two tokens keep a white background and get no box on the
    // printer.
    attributes(Lit, Print).BackColor = documents::Rgb(200, 200, 200);
    buildStore(store, {{0, {{"x", Id, 0}, {"=", Kw}, {"1", Lit}}}});
    PageArea a = area(0, 6000);
    int32_t wraps = 0;
    int16_t contents = 0;
    output::PrintSourceRecord(1, a, contents, output::PrintMode::Source, wraps, pageBreaks);
    EXPECT_EQ(printer.linesOf("box"), Lines{"box 480 0 600 240 #C8C8C8"});
}

TEST_F(LayoutTest, RunOfOneElementSetsNoPropertiesAfterItsFirstToken)
{
    buildStore(store, {{0, {{"a", Id, 0}, {"b", Id}, {"c", Id}, {"d", Id}, {"e", Id}}}});
    PageArea a = area(0, 6000);
    int32_t wraps = 0;
    const int before = display.propertySets;
    output::DisplaySourceRecord(1, a, wraps);
    EXPECT_EQ(display.propertySets - before, 1) << "only the colour changes from the KeyWords state left by measuring";
    EXPECT_EQ(display.positionSets, 4) << "only x is set, and only where a blank moved it from the print position";
}

TEST_F(LayoutTest, ScreenSeparatorAboveAProcedureHead)
{
    format(Display).SeparatorBold = true;
    buildStore(store, {{0, {{"Sub", Kw, 0}, {"Main", Id}}, Flags::ProcedureHead}});
    PageArea a = area(0, 6000);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    // The bold separator is drawn 5 pixels wide, then the width goes back to 1 so that later lines
    // stay thin. It spans the whole picture up to 12239, not just the area, which ends at 6000.
    EXPECT_EQ(display.script[0], "width 5");
    EXPECT_EQ(display.script[1], "line 0 0 12239 0 #0000FF");
    EXPECT_EQ(display.script[2], "width 1");
    EXPECT_EQ(display.linesOf("text").front(), "text 0 75 \"Sub\"") << "five pixels of 15 twips";
    EXPECT_EQ(a.Top, 315);

    int16_t contents = 0;
    PageArea p = area(0, 6000);
    output::PrintSourceRecord(1, p, contents, output::PrintMode::Source, wraps, pageBreaks);
    EXPECT_TRUE(printer.linesOf("line").empty()) << "on paper the print driver draws it";
}

TEST_F(LayoutTest, AutoIndentOffKeepsTheSourceBlanks)
{
    // Level 3 would give 3 x 384 = 1152. With auto-indent off the level is ignored and the two
    // source blanks count, 2 x 96 = 192.
    format(Display).Indent = false;
    buildStore(store, {{3, {{"x", Id, 2}}}});
    PageArea a = area(0, 6000);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    EXPECT_EQ(display.linesOf("text"), Lines{"text 192 0 \"x\""});
}

TEST_F(LayoutTest, MeasuringOverflowCutsTheToken)
{
    // Measuring the 60-character token in one go overflows here, so the layout has to cut it
    // without knowing its full width.
    display.overflowLength = 50;
    buildStore(store, {{0, {{std::string(60, 'w'), Cmt, 0}}}});
    PageArea a = area(0, 2400);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    std::string joined;
    // Takes the text between the first and the last quote of a recorded line; lines with a mark
    // are left out, so the pieces must give back the token without loss.
    for (const std::string& line : display.linesOf("text"))
        if (line.find(" _\"") == std::string::npos)
            joined += line.substr(line.find('"') + 1, line.size() - line.find('"') - 2);
    EXPECT_EQ(joined, std::string(60, 'w'));
    EXPECT_EQ(wraps, 3);
}

TEST_F(LayoutTest, NothingIsDrawnBelowThePicturesCoordinateLimit)
{
    buildStore(store, {{0, {{"x", Id, 0}}}});
    PageArea a = area(0, 6000, 32800, 40000);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    EXPECT_TRUE(display.linesOf("text").empty());
    EXPECT_EQ(a.Top, 33040);
}

TEST_F(LayoutTest, APictureTallerThanTheCoordinateLimitIsDrawnToItsBottom)
{
    // A tall display area (a portrait screen): 2400 pixels are 36000 twips.
    display.height = 36000;
    buildStore(store, {{0, {{"x", Id, 0}}}});
    // The same start as in the test before. What differs is the picture's height, so the drawing
    // limit gives way to a taller picture.
    PageArea a = area(0, 6000, 32800, 36000);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    EXPECT_EQ(display.linesOf("text"), Lines{"text 0 32800 \"x\""});
}

TEST_F(LayoutTest, RecordOutsideTheStoreIsABadArgument)
{
    buildStore(store, {{0, {{"x", Id, 0}}}});
    PageArea a = area(0, 6000);
    int32_t wraps = 0;
    // Records count from 1, and the store holds the given record and one behind it, so 0 and 3 are
    // the nearest numbers outside on either side.
    for (const int16_t r : {int16_t(0), int16_t(3)}) {
        EXPECT_THROW(output::DisplaySourceRecord(r, a, wraps), support::ApplicationError) << r;
        EXPECT_EQ(support::Status, support::StatusInvalidArgument);
        support::Status = support::Reason = 0;
    }
    EXPECT_TRUE(display.script.empty());
}

// ---- connectors ----

class ConnectorTest : public LayoutTest {};

TEST_F(ConnectorTest, IfElseEndIfJoinsTheMiddlesOfTheirKeywords)
{
    // Else carries both flags: it ends the line from the If and starts the one to the End If at
    // the same x.
    buildStore(store, {{1, {{"If", Kw}, {"x", Id}, {"Then", Kw}}, Flags::Indent},
                       {2, {{"y", Id}}},
                       {1, {{"Else", Kw}}, Flags::Indent | Flags::Outdent},
                       {2, {{"z", Id}}},
                       {1, {{"End If", Kw}}, Flags::Outdent}});
    PageArea a = area(192, 6000); // two connector steps reserved on the left
    displayAll(a);
    // Connector of level 2: 192 + 384 - 96 = 480, one step left of the If at 576.
    EXPECT_EQ(display.linesOf("line"), (Lines{"line 480 120 576 120 #0000FF",  // If: stub
                                              "line 480 120 480 600 #0000FF",  // down to Else
                                              "line 480 600 576 600 #0000FF",  // Else: stub
                                              "line 480 600 480 1080 #0000FF", // down to End If
                                              "line 480 1080 576 1080 #0000FF"}));
}

TEST_F(ConnectorTest, NestedBlocksRunToTheBottomAndRestartAtTheTop)
{
    buildStore(store, {{1, {{"If", Kw}}, Flags::Indent},
                       {2, {{"For", Kw}}, Flags::Indent},
                       {3, {{"x", Id}}},
                       {2, {{"Next", Kw}}, Flags::Outdent}});
    PageArea a = area(192, 6000);
    for (int16_t r = 1; r <= 3; ++r) {
        int32_t wraps = 0;
        output::DisplaySourceRecord(r, a, wraps);
    }
    output::ControlLinesAtBottom(Display, 2000, 3);
    EXPECT_EQ(display.linesOf("line"), (Lines{"line 480 120 576 120 #0000FF", "line 864 360 960 360 #0000FF",
                                              "line 480 120 480 2000 #0000FF", "line 864 360 864 2000 #0000FF"}));

    // The next screenful starts with the Next line.
    display.script.clear();
    PageArea next = area(192, 6000);
    output::ControlLinesAtTop(Display, next, 3);
    int32_t wraps = 0;
    output::DisplaySourceRecord(4, next, wraps);
    // The For's line now starts at the top of the area, 0, and runs to the middle of Next at 120.
    // The If stays open, so nothing is drawn for it yet.
    EXPECT_EQ(display.linesOf("line"), (Lines{"line 864 0 864 120 #0000FF", "line 864 120 960 120 #0000FF"}));
}

TEST_F(ConnectorTest, ALineThatClosesTwoBlocksEndsTheInnerConnectorAboveIt)
{
    // Next j, i closes both loops: the inner loop's line runs down to the top of the Next line.
    buildStore(store, {{0, {{"For", Kw}, {"i", Id}}, Flags::Indent},
                       {1, {{"For", Kw}, {"j", Id}}, Flags::Indent},
                       {2, {{"x", Id}}},
                       {0, {{"Next", Kw}, {"j", Id}, {",", Kw, 0}, {"i", Id}}, Flags::Outdent}});
    PageArea a = area(192, 6000);
    displayAll(a);
    // Next stands at level 0 on the fourth line. The outer line gets its stub at the middle, 3 x
    // 240 + 120 = 840; the inner one stops at the line's top, 3 x 240 = 720, without a stub.
    EXPECT_EQ(display.linesOf("line"), (Lines{"line 96 120 192 120 #0000FF",  // For i: stub
                                              "line 480 360 576 360 #0000FF", // For j: stub
                                              "line 96 120 96 840 #0000FF",   // For i down to Next
                                              "line 480 360 480 720 #0000FF", // For j down to the Next line
                                              "line 96 840 192 840 #0000FF"}));

    // A block closed on its own line earlier draws nothing more when the outer one closes.
    display.script.clear();
    output::ResetConnectors();
    buildStore(store, {{0, {{"For", Kw}}, Flags::Indent},
                       {1, {{"If", Kw}}, Flags::Indent},
                       {2, {{"x", Id}}},
                       {1, {{"End If", Kw}}, Flags::Outdent},
                       {0, {{"Next", Kw}}, Flags::Outdent}});
    PageArea b = area(192, 6000);
    displayAll(b);
    EXPECT_EQ(display.linesOf("line"),
              (Lines{"line 96 120 192 120 #0000FF", "line 480 360 576 360 #0000FF", "line 480 360 480 840 #0000FF",
                     "line 480 840 576 840 #0000FF", "line 96 120 96 1080 #0000FF", "line 96 1080 192 1080 #0000FF"}));
}

TEST_F(ConnectorTest, WithoutAutoIndentTheConnectorHangsLeftOfTheOpeningToken)
{
    format(Display).Indent = false;
    buildStore(store, {{1, {{"If", Kw, 6}}, Flags::Indent}, {1, {{"End If", Kw, 6}}, Flags::Outdent}});
    PageArea a = area(0, 6000);
    displayAll(a);
    // Token at 6 x 96 = 576; connector at 576 - 96.
    EXPECT_EQ(display.linesOf("line"),
              (Lines{"line 480 120 576 120 #0000FF", "line 480 120 480 360 #0000FF", "line 480 360 576 360 #0000FF"}));
}

TEST_F(ConnectorTest, TableGrowsByFiveAndKeepsOpenSlots)
{
    // A block of level n uses slot n + 1, counted from 1. Level 10 thus needs slot 11, one more
    // than the ten there at first, and the table grows to 15.
    buildStore(store, {{0, {{"Sub", Kw}}, Flags::Indent}, {10, {{"If", Kw}}, Flags::Indent}});
    PageArea a = area(192, 12000);
    displayAll(a);
    const std::vector<output::ConnectorSlot>& slots = Output().Connectors;
    ASSERT_EQ(slots.size(), 15U);
    // A negative X marks a free slot. Growing must keep the Sub's entry, since its block is not
    // closed yet.
    EXPECT_GE(slots[0].X, 0) << "slot 1 stays open";
    EXPECT_EQ(slots[10].X, 192 + 10 * 384 - 96);
    EXPECT_EQ(slots[10].Y, 240 + 120);
    EXPECT_LT(slots[11].X, 0);
}

TEST_F(ConnectorTest, ClosingLineWithoutASlotDrawsNothing)
{
    // With ten slots the closer of level 10 has no slot 11. The If of level 20 would need slot 21,
    // beyond the 15 that one growth step gives, so it draws no stub and the table stays at ten.
    buildStore(store, {{10, {{"End If", Kw}}, Flags::Outdent}, {20, {{"If", Kw}}, Flags::Indent}});
    PageArea a = area(192, 12000);
    displayAll(a);
    EXPECT_TRUE(display.linesOf("line").empty());
    EXPECT_EQ(Output().Connectors.size(), 10U);
}

// Unbalanced code (a bare End If, VB6's End Enum, #If around procedure heads):
// a closer with no open block leaves the table alone, and the next block's line
// keeps its place when it is carried to the top of the next area.
TEST_F(ConnectorTest, AClosingLineWithoutAnOpenerDrawsNothingAndLeavesTheTable)
{
    buildStore(store, {{0, {{"End If", Kw}}, Flags::Outdent},
                       {0, {{"If", Kw}}, Flags::Indent},
                       {1, {{"x", Id}}},
                       {0, {{"End If", Kw}}, Flags::Outdent}});
    PageArea a = area(192, 6000);
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, a, wraps);
    EXPECT_TRUE(display.linesOf("line").empty());
    for (const output::ConnectorSlot& slot : Output().Connectors)
        EXPECT_LT(slot.X, 0) << "no slot is opened by a closer";
    output::DisplaySourceRecord(2, a, wraps);

    // The next screenful begins inside the If block.
    display.script.clear();
    PageArea next = area(192, 6000);
    output::ControlLinesAtTop(Display, next, 1);
    EXPECT_EQ(Output().Connectors[0].X, 96) << "one connector step left of the If, not on its first letter";
    output::DisplaySourceRecord(3, next, wraps);
    output::DisplaySourceRecord(4, next, wraps);
    // In the new area record 3 fills the first line, so the End If closes the block at 240 + 120 =
    // 360.
    EXPECT_EQ(display.linesOf("line"), (Lines{"line 96 0 96 360 #0000FF", "line 96 360 192 360 #0000FF"}));
}

// Without auto-indent each block's line hangs left of its own opening line, even
// where an earlier block at the same level stood further left.
TEST_F(ConnectorTest, WithoutAutoIndentEveryOpenerPlacesItsBlocksLine)
{
    format(Display).Indent = false;
    // Both blocks are at level 0 and use the same slot in turn, so the second If has to write its
    // own x over the 96 of the first.
    buildStore(store, {{0, {{"If", Kw, 0}}, Flags::Indent},
                       {1, {{"x", Id, 4}}},
                       {0, {{"End If", Kw, 0}}, Flags::Outdent},
                       {0, {{"If", Kw, 4}}, Flags::Indent},
                       {1, {{"y", Id, 8}}},
                       {0, {{"End If", Kw, 4}}, Flags::Outdent}});
    PageArea a = area(192, 6000);
    displayAll(a);
    // First block: the If at 192, its line at 96; second block: the If at 192 + 4 x 96 = 576, its line at 480.
    EXPECT_EQ(display.linesOf("line"), (Lines{"line 96 120 192 120 #0000FF", "line 96 120 96 600 #0000FF",
                                              "line 96 600 192 600 #0000FF", "line 480 840 576 840 #0000FF",
                                              "line 480 840 480 1320 #0000FF", "line 480 1320 576 1320 #0000FF"}));
}

TEST_F(ConnectorTest, ContinuationRecordDrawsNoConnector)
{
    // The last field marks the second record as a continuation of the first. It gets neither stub
    // nor line; the one line expected is the stub of the If, whose block stays open.
    buildStore(store, {{1, {{"If", Kw}, {"a", Id, 1, true}}, Flags::Indent}, {1, {{"b", Id}, {"Then", Kw}}, 0, true}});
    PageArea a = area(192, 6000);
    displayAll(a);
    EXPECT_EQ(display.linesOf("line"), Lines{"line 480 120 576 120 #0000FF"});
}

// ---- the printer instance ----

class PrintLayoutTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // A column break moves the area to 3000..5400 and starts it at 100, leaving Bottom alone,
        // and notes the record that caused it.
        pageBreaks.column = [this](PageArea& a, int16_t record) {
            breaks.push_back(record);
            a.Left = 3000;
            a.Right = 5400;
            a.Top = 100;
        };
        Output().YieldToEvents = [this] { ++yields; };
    }
    std::vector<int16_t> breaks;
    int yields = 0;
};

TEST_F(PrintLayoutTest, RecordThatDoesNotFitStartsInTheNextColumn)
{
    buildStore(store, {{0, {{"x", Id, 0}}}});
    // 900 + 240 = 1140 is below the bottom at 1000, so the break comes before anything is drawn.
    PageArea a = area(0, 2400, 900, 1000);
    int32_t wraps = 0;
    int16_t contents = 0;
    output::PrintSourceRecord(1, a, contents, output::PrintMode::Source, wraps, pageBreaks);
    EXPECT_EQ(breaks, std::vector<int16_t>{1});
    EXPECT_EQ(printer.linesOf("text"), Lines{"text 3000 100 \"x\""});
    EXPECT_EQ(a.Top, 340);
    EXPECT_EQ(yields, 1);
}

TEST_F(PrintLayoutTest, WrappedLineBelowTheBottomContinuesInTheNextColumn)
{
    buildStore(store, {{0, {{"Call", Kw, 0}, {"Foo", Id}, {"ABCDEFGHIJKL", Id}}}});
    // The bottom at 400 holds one line of 240 but not the second, which would end at 480. The
    // break therefore falls inside the record, and the rest starts at 3000 + 96, as far in as it
    // would have been in the first column.
    PageArea a = area(0, 2400, 0, 400);
    int32_t wraps = 0;
    int16_t contents = 0;
    output::PrintSourceRecord(1, a, contents, output::PrintMode::Source, wraps, pageBreaks);
    EXPECT_EQ(printer.linesOf("text"),
              (Lines{"text 0 0 \"Call\"", "text 600 0 \"Foo\"", "text 960 0 \" _\"", "text 3096 100 \"ABCDEFGHIJKL\""}))
        << "the wrapped token keeps its offset from the column's left edge";
    EXPECT_EQ(a.Top, 340);
}

TEST_F(PrintLayoutTest, OpenConnectorsCloseAtTheColumnBottomAndReopenAtTheTop)
{
    buildStore(store, {{0, {{"Sub", Kw}}, Flags::Indent}, {1, {{"x", Id}}}});
    // The second record would end at 480, past 400. Before the break the open line is drawn from
    // 120 to the bottom; after it the slot is moved to keep its distance of 96 from the left edge,
    // and its start becomes the new top. Nothing is drawn for it in the new column yet.
    PageArea a = area(192, 2400, 0, 400);
    int32_t wraps = 0;
    int16_t contents = 0;
    output::PrintSourceRecord(1, a, contents, output::PrintMode::Source, wraps, pageBreaks);
    output::PrintSourceRecord(2, a, contents, output::PrintMode::Source, wraps, pageBreaks);
    EXPECT_EQ(printer.linesOf("line"), (Lines{"line 96 120 192 120 #0000FF", "line 96 120 96 400 #0000FF"}));
    EXPECT_EQ(Output().Connectors[0].X, 3000 - 96) << "re-anchored at its offset in the new column";
    EXPECT_EQ(Output().Connectors[0].Y, 100);
}

TEST_F(PrintLayoutTest, ContentsPagesBreakToANewContentsPageWithoutConnectors)
{
    std::vector<output::PrintMode> modes;
    pageBreaks.contents = [&](PageArea& a, int16_t& page, output::PrintMode mode) {
        modes.push_back(mode);
        ++page;
        a.Top = 500;
    };
    buildStore(store, {{0, {{"Sub", Kw}}, Flags::Indent}});
    PageArea a = area(0, 2400, 900, 1000);
    int32_t wraps = 0;
    int16_t contents = 3;
    // The overflow is the same as in the column test, 900 + 240 over 1000, but in a contents mode
    // the other callback handles it, and the Indent flag draws no stub.
    output::PrintSourceRecord(1, a, contents, output::PrintMode::FileContents, wraps, pageBreaks);
    EXPECT_EQ(modes, std::vector<output::PrintMode>{output::PrintMode::FileContents});
    EXPECT_EQ(contents, 4);
    EXPECT_TRUE(breaks.empty());
    EXPECT_EQ(printer.linesOf("text"), Lines{"text 0 500 \"Sub\""});
    EXPECT_TRUE(printer.linesOf("line").empty());
}

TEST_F(PrintLayoutTest, PrinterErrorAbandonsTheRecord)
{
    printer.beforeCall = [](const char* op) {
        // The first print fails, so the error is turned into the status and the record ends there,
        // before the yield to events.
        if (std::string(op) == "print")
            throw support::PlatformError(support::PlatformErrorNumber::Printer, "jammed");
    };
    buildStore(store, {{0, {{"a", Id, 0}, {"b", Id}}}});
    PageArea a = area(0, 2400);
    int32_t wraps = 0;
    int16_t contents = 0;
    EXPECT_NO_THROW(output::PrintSourceRecord(1, a, contents, output::PrintMode::Source, wraps, pageBreaks));
    EXPECT_EQ(support::Status, support::StatusAborted);
    EXPECT_EQ(yields, 0);
}

// ---- cutting ----

TEST_F(LayoutTest, PiecesJoinBackAndEachIsTheLongestThatFits)
{
    const std::string text = "The quick brown fox jumps over the lazy dog 0123456789";
    // Runs from below zero to beyond the whole text, whose 54 characters need 6480 twips. Steps of
    // 37 do not divide 120, so the widths fall at changing places within a character.
    for (float width = -5; width <= 7000; width += 37) {
        std::vector<std::string> pieces;
        output::SplitOutputToken(text, pieces, width, Display);
        std::string joined;
        const float limit = std::max(width, 1.0F);
        for (size_t i = 0; i < pieces.size(); ++i) {
            ASSERT_FALSE(pieces[i].empty()) << width;
            const float w = display.textWidth(pieces[i]);
            // A piece may be too wide if it is a single character: something has to be taken at
            // each step, or the cutting would not end.
            EXPECT_TRUE(w <= limit || pieces[i].size() == 1) << "width " << width << " piece " << pieces[i];
            if (i + 1 < pieces.size()) {
                EXPECT_GT(w + RecordingSurface::CharWidth12, limit) << "one more character would have fitted";
            }
            joined += pieces[i];
        }
        EXPECT_EQ(joined, text) << width;
    }
}

TEST_F(LayoutTest, DoubleByteCharactersAreNeverCut)
{
    // The recording surface gives every byte one character width: a double-byte character is two wide.
    struct Row {
        const char* name;
        int codePage;
        std::string text;
        int chars; // the width given, in characters
        Lines pieces;
    };
    const std::string kana = "A\x83\x65\x83\x4C\x83\x58"; // "A" and three Shift-JIS characters
    // Width 2 cannot hold A and a whole pair, so in code page 932 A stands alone; width 4 holds A
    // and one pair, 3 bytes, as a second pair would make 5. A pair wider than the width is taken
    // whole. Where trail bytes look like lead bytes, pairs can be told apart only by walking from
    // the start of the text. A lead byte without a partner forms a piece of its own.
    const Row rows[] = {
        {"WesternCutsAnywhere", 1252, kana, 2, {"A\x83", "\x65\x83", "\x4C\x83", "\x58"}},
        {"ShiftJisCutsBetweenCharacters", 932, kana, 2, {"A", "\x83\x65", "\x83\x4C", "\x83\x58"}},
        {"ShiftJisFillsTheWidth", 932, kana, 4, {"A\x83\x65", "\x83\x4C\x83\x58"}},
        {"TooNarrowForOneCharacterTakesItWhole", 932, kana, 1, {"A", "\x83\x65", "\x83\x4C", "\x83\x58"}},
        {"TrailThatLooksLikeALead", 932, "\x83\x81\x83\x81\x83\x81", 3, {"\x83\x81", "\x83\x81", "\x83\x81"}},
        {"HalfWidthKatakanaCutsAnywhere", 932, "\xB1\xB2\xB3", 2, {"\xB1\xB2", "\xB3"}},
        {"LoneLeadByteAtTheEnd", 932, "ab\x83", 2, {"ab", "\x83"}},
        {"GbkPairs", 936, "x\xD6\xD0\xCE\xC4", 2, {"x", "\xD6\xD0", "\xCE\xC4"}},
        {"Big5Pairs", 950, "\xA4\xA4\xA4\xE5yz", 3, {"\xA4\xA4", "\xA4\xE5y", "z"}},
    };
    measure();
    for (const Row& row : rows) {
        documents::Settings().CodePage = row.codePage;
        std::vector<std::string> pieces;
        output::SplitOutputToken(row.text, pieces, static_cast<float>(row.chars) * RecordingSurface::CharWidth12,
                                 Display);
        EXPECT_EQ(pieces, row.pieces) << row.name;
    }
}

TEST_F(LayoutTest, MaxTokenHeightStopsAtTheTallestSourceFont)
{
    attributes(Lit, Display).FontSize = 24;
    attributes(documents::ProjectFile, Display).FontSize = 48; // not a source element
    measure();
    // Heights are 240, 480 and 960 twips. ProjectFile is not counted in MaxFontHeight, which is
    // 480, so the scan has reached its maximum at the second token and does not look at the third.
    buildStore(store, {{0, {{"a", Id}, {"1", Lit}, {"p", documents::ProjectFile}}}});
    float height = 0;
    output::CalculateMaxTokenHeight(height, Output().OutputClass, Display, 1, 3);
    EXPECT_EQ(height, 480) << "the scan ends at MaxFontHeight";
    output::CalculateMaxTokenHeight(height, Output().OutputClass, Display, 1, 1);
    EXPECT_EQ(height, 240);
}

} // namespace
} // namespace lumbra::testing
