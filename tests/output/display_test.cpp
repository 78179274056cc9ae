// The screen display on the recording surface (every line 240 twips tall):
// which records a screenful holds, the scroll bar's model while the file is
// read and once its end was shown, the two empty-view messages, project lines.
#include "display_fixture.h"

#include "documents/file_set.h"
#include "documents/project_file.h"
#include "documents/reading_driver.h"
#include "output/connectors.h"

#include <cstdio>
#include <map>
#include <string>

namespace lumbra::testing {

namespace {

constexpr float Line = RecordingSurface::LineHeight12;

} // namespace

TEST_F(DisplayTest, TheLastScreenfulStartsALargeStepBeforeTheEndAndFixesTheMaximum)
{
    display.height = 40 * Line; // 40 whole records
    open(lines(1000));
    EXPECT_EQ(showFrom(1), 1);
    EXPECT_EQ(reading().TopRecord, 1);
    EXPECT_EQ(reading().BottomRecord, 40);
    EXPECT_EQ(bar.large, 38);
    EXPECT_LT(documents::App().Store.RecordCount, 100) << "the first screen reads only what it shows";
    EXPECT_GT(bar.max, 1000) << "estimated from the share of the file read, plus the large change";
    EXPECT_LT(bar.max, 1050);
    EXPECT_EQ(label.last(), "Record: 1");

    EXPECT_EQ(showFrom(-1), 961);
    EXPECT_EQ(bar.max, 961) << "once the end was on screen the maximum is the first record of that screenful";
    EXPECT_EQ(bar.val, 961);
    EXPECT_TRUE(documents::IsEndRecord(reading().BottomRecord));
    EXPECT_FALSE(documents::App().InputFile);

    bar.large = 5; // a known size does not recompute the start
    EXPECT_EQ(showFrom(-1), 961);

    display.height = 20 * Line; // resized: 20 records
    EXPECT_EQ(showFrom(500), 500);
    EXPECT_EQ(bar.large, 18);
    EXPECT_EQ(showFrom(-1), 1000 - 18 - 1) << "the new size recomputes the last screenful";
    EXPECT_EQ(bar.max, 981);
}

TEST_F(DisplayTest, TheLastScreenfulShowsTheLastRecordWhole)
{
    struct Case {
        const char* name;
        float height;
        int16_t start;
    };
    const Case cases[] = {
        {"last record cut by the bottom edge", 39 * Line + 100, 1000 - 38},
        {"only a sliver of the last record on the picture", 39 * Line + 1, 1000 - 38},
        {"exactly forty whole records", 40 * Line, 1000 - 38 - 1},
    };
    for (const Case& c : cases) {
        display.height = c.height;
        open(lines(1000));
        showFrom(1);
        EXPECT_EQ(showFrom(-1), c.start) << c.name;
        EXPECT_TRUE(output::Display().EndOnScreen) << c.name;
        const std::vector<std::string> texts = display.linesOf("text");
        ASSERT_FALSE(texts.empty()) << c.name;
        EXPECT_NE(texts.back().find("\"1000\""), std::string::npos) << c.name;
        const std::string last = texts.back().substr(texts.back().find(' ') + 1);
        const float top = std::stof(last.substr(last.find(' ') + 1));
        EXPECT_LE(top + Line, c.height) << c.name << ": record 1000 lies whole inside the picture";
        EXPECT_EQ(bar.max, c.start) << c.name;
        EXPECT_EQ(showFrom(-1), c.start) << c.name << ": a second End stays";
    }
}

// A screenful reached by a jump (scroll box, End, after printing) shows the
// connectors of the blocks open above it, as when it is reached by scrolling.
TEST_F(DisplayTest, ConnectorsOfBlocksOpenAboveTheScreenDoNotDependOnHowItWasReached)
{
    const std::string text = "Sub A ()\r\n"
                             "If a Then\r\n    x = 1\r\n    If b Then\r\n        y = 1\r\n        z = 1\r\n"
                             "        w = 1\r\n        v = 1\r\n    Else\r\n        y = 2\r\n    End If\r\n"
                             "    q = 1\r\nEnd If\r\n"
                             "For i = 1 To 2\r\n    Do\r\n        k = 1\r\n        k = 2\r\n        k = 3\r\n"
                             "    Loop\r\nNext i\r\nEnd Sub\r\n";
    for (const bool autoIndent : {true, false}) {
        format(documents::Display).Indent = autoIndent;
        display.height = 5 * Line + 100; // 6 records
        open(text);
        output::ResetConnectors();
        std::vector<std::vector<std::string>> scrolled(1);
        for (int16_t top = 1; top <= 16; ++top) {
            showFrom(top);
            scrolled.push_back(display.linesOf("line"));
        }
        for (int16_t top = 16; top >= 1; --top) {
            output::ResetConnectors();
            showFrom(top);
            EXPECT_EQ(display.linesOf("line"), scrolled[static_cast<size_t>(top)])
                << "top " << top << (autoIndent ? " with" : " without") << " auto-indent";
        }
    }
}

// A closer without an opener (a bare End If; VB6's End Enum) must not leave a
// slot behind that puts later connectors on the code once the screen moves on.
TEST_F(DisplayTest, ConnectorsAfterACloserWithoutAnOpenerStayLeftOfTheCode)
{
    std::string text = "Sub Odd ()\r\nEnd If\r\nEnd Sub\r\n";
    for (int p = 1; p <= 6; ++p)
        text +=
            "Sub P" + std::to_string(p) + " ()\r\nIf a Then\r\n    x = 1\r\nElse\r\n    x = 2\r\nEnd If\r\nEnd Sub\r\n";
    format(documents::Display).Separator = false;
    display.height = 8 * Line;
    open(text);
    const float level1 =
        2 * output::Output().ConnectorSize[documents::Display] - output::Output().ConnectorSize[documents::Display];
    int screens = 0;
    for (int16_t top = showFrom(1);; top = pageDown()) {
        ++screens;
        for (const std::string& line : display.linesOf("line"))
            EXPECT_EQ(line.rfind("line " + RecordingSurface::num(level1) + " ", 0), 0U)
                << "from record " << top << ": " << line;
        if (output::Display().EndOnScreen)
            break;
    }
    EXPECT_GT(screens, 3);
    showFrom(1);
    EXPECT_EQ(display.linesOf("line").size(), 4U)
        << "Home: the If and Else stubs and their lines; nothing at the bare End If";
}

// Without auto-indent a block's line hangs left of the line that opened it; its
// middle lines (Case, here indented by hand differently) continue that line, on
// a screen that shows the opener and on one that begins below it.
TEST_F(DisplayTest, WithoutAutoIndentABlocksLineStaysPutWhereverTheScreenBegins)
{
    format(documents::Display).Indent = false;
    format(documents::Display).Separator = false;
    display.height = 4 * Line;
    open("Sub S ()\r\nSelect Case n\r\nCase 1\r\n    a = 1\r\n  Case 2\r\n    b = 1\r\n    c = 1\r\n"
         "    d = 1\r\nEnd Select\r\nEnd Sub\r\n");
    int vertical = 0;
    for (int16_t top = 8; top >= 1; --top) { // jumps up the file: each screen from the source alone
        showFrom(top);
        for (const std::string& line : display.linesOf("line")) {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "line %f %f %f %f", &x1, &y1, &x2, &y2), 4) << line;
            if (x1 != x2)
                continue;
            ++vertical;
            // The Select stands at the left edge, 192: its line one connector step (96) to the left.
            EXPECT_EQ(x1, 96) << "from record " << top << ": " << line;
        }
    }
    EXPECT_GT(vertical, 8);
}

// Paging down to the end, End and a taller picture all show a full last screenful:
// the one that ends with the file's last record whole.
TEST_F(DisplayTest, PagingToTheEndShowsAFullLastScreenful)
{
    display.height = 10 * Line; // 10 records
    open(lines(100));
    for (int16_t top = showFrom(1); !output::Display().EndOnScreen; top = pageDown())
        ASSERT_LT(top, 100);
    EXPECT_EQ(reading().TopRecord, 91) << "records 91 to 100 fill the screen";
    EXPECT_EQ(shown({"text"}).size(), 30U) << "ten records of three tokens";
    EXPECT_EQ(bar.max, 91);
    EXPECT_EQ(showFrom(-1), 91) << "End";
    EXPECT_EQ(showFrom(97), 91) << "a start inside the last screenful";

    display.height = 20 * Line; // a taller window
    EXPECT_EQ(showFrom(-1), 81);
    EXPECT_EQ(bar.max, 81);
    EXPECT_EQ(showFrom(85), 81);
}

// Choosing a procedure that lies in the last screenful shows that screenful and
// leaves the maximum where it is; the choice stays selected.
TEST_F(DisplayTest, AProcedureInTheLastScreenfulDoesNotRaiseAKnownMaximum)
{
    std::string text;
    for (int p = 1; p <= 8; ++p)
        text += "Sub P" + std::to_string(p) + " ()\r\nx = 1\r\nEnd Sub\r\n";
    format(documents::Display).Separator = false;
    display.height = 10 * Line;
    open(text);
    host.onScroll = [this](int16_t record) {
        bar.val = std::min(record, bar.max);
        showFrom(bar.val == bar.max ? -1 : bar.val);
    };
    showFrom(-1);
    ASSERT_EQ(reading().TopRecord, 15) << "24 records: 15 to 24 fill the screen";
    for (int step = 0; step < 5; ++step)
        documents::cmdProcNext_Click();
    EXPECT_EQ(bar.max, 15);
    EXPECT_EQ(reading().TopRecord, 15);
    EXPECT_EQ(list.items[static_cast<size_t>(list.current)], "P8") << "the chosen procedure stays selected";
}

// A project listing's last screenful is as full as a source file's.
TEST_F(DisplayTest, AProjectsLastScreenfulIsFull)
{
    documents::FileSet().yFile.push_back("/tmp/P.MAK");
    documents::FileSet().CurrentFile = 1;
    documents::FileSet().ProjectOpen = true;
    documents::Project().ProjectLines.assign(1, std::string());
    for (int i = 1; i <= 60; ++i)
        documents::Project().ProjectLines.push_back("FILE" + std::to_string(i) + ".BAS");
    display.height = 10 * Line;
    showFrom(1);
    EXPECT_EQ(showFrom(-1), 51) << "lines 51 to 60";
    EXPECT_EQ(reading().BottomRecord, 60);
    EXPECT_EQ(bar.max, 51);
    for (int16_t top = showFrom(1); !output::Display().EndOnScreen; top = pageDown())
        ASSERT_LT(top, 60);
    EXPECT_EQ(reading().TopRecord, 51);
}

// A short file whose first record is taller than the picture can still be scrolled to its second.
TEST_F(DisplayTest, AFirstRecordTallerThanThePictureStillScrollsToTheNext)
{
    display.height = 3 * Line;
    display.width = 20 * RecordingSurface::CharWidth12;
    open("X = \"" + std::string(200, 'W') + "\"\r\nY = 2\r\n");
    int16_t all = -1;
    documents::LmbbParseRecord(all, nullptr); // read to its end, as the print dialog's procedure list does
    ASSERT_FALSE(documents::App().InputFile);
    EXPECT_EQ(showFrom(1), 1);
    EXPECT_FALSE(output::Display().EndOnScreen);
    EXPECT_GE(bar.max, 2);
    EXPECT_TRUE(output::DisplayScrollable());
    EXPECT_EQ(showFrom(2), 2);
    EXPECT_NE(display.joined().find("\"Y\""), std::string::npos);
}

TEST_F(DisplayTest, AStartPastTheEndOfAFileStillBeingReadShowsTheLastScreenful)
{
    display.height = 10 * Line; // 10 records
    open(lines(100));
    showFrom(1);
    ASSERT_GT(bar.max, 100) << "the estimate includes the large change";
    EXPECT_EQ(showFrom(static_cast<int16_t>(bar.max - 1)), 100 - 8 - 1);
    EXPECT_FALSE(display.linesOf("text").empty());
    EXPECT_EQ(display.joined().find(output::NoCodeText), std::string::npos);
    EXPECT_EQ(bar.max, reading().TopRecord);
}

TEST_F(DisplayTest, EveryRecordOfAScreenfulIsDrawnOnceInOrder)
{
    display.height = 4 * Line + 100;
    open(lines(30));
    showFrom(7);
    const std::vector<std::string> texts = display.linesOf("text");
    std::string numbers;
    for (const std::string& line : texts)
        if (line.find("\"X\"") == std::string::npos && line.find("\"=\"") == std::string::npos)
            numbers += line.substr(line.rfind(' ') + 1) + ",";
    EXPECT_EQ(numbers, "\"0007\",\"0008\",\"0009\",\"0010\",\"0011\",");
    EXPECT_EQ(reading().BottomRecord, 11);
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.enables, host.disables);
}

TEST_F(DisplayTest, ARecordThatStartsAtTheBottomEdgeIsNotCountedAsShown)
{
    display.height = 5 * Line; // exactly five records; the sixth would start at the bottom edge
    open(lines(6));
    EXPECT_EQ(showFrom(1), 1);
    EXPECT_EQ(reading().BottomRecord, 5);
    EXPECT_TRUE(output::DisplayScrollable()) << "the sixth record is still to be seen";
    EXPECT_EQ(showFrom(-1), 2);
    EXPECT_TRUE(documents::IsEndRecord(reading().BottomRecord));
}

namespace {
struct EmptyViewCase {
    const char* name;
    const char* text;
    bool code;
    bool formDefinition;
    const char* message;
};
const EmptyViewCase EmptyViewCases[] = {
    {"CodeModuleWithOnlyFormDefinitionsShown", "Dim A\r\nSub Main ()\r\nEnd Sub\r\n", false, true,
     output::NoFormDefinitionsText},
    {"NothingShown", "Dim A\r\n", false, false, output::NoCodeText},
    {"EmptyFile", "", true, true, output::NoCodeText},
    {"CommentsOnlyWithOnlyFormDefinitionsShown", "' only a comment\r\n", false, true, output::NoFormDefinitionsText},
};
class EmptyView : public DisplayTest, public ::testing::WithParamInterface<EmptyViewCase> {};
} // namespace

TEST_P(EmptyView, ShowsItsMessage)
{
    const EmptyViewCase& c = GetParam();
    documents::ViewOptions& view = documents::Settings().ViewOptions[documents::Display];
    view.Code = c.code;
    view.FormDef = c.formDefinition;
    open(c.text);
    showFrom(1);
    const std::vector<std::string> texts = display.linesOf("text");
    ASSERT_EQ(texts.size(), 1U) << display.joined();
    EXPECT_EQ(texts[0], std::string("text 0 0 \"") + c.message + "\" lf");
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyView, ::testing::ValuesIn(EmptyViewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, AHiddenFormDefinitionMovesTheStartToTheFirstCodeRecord)
{
    documents::Settings().ViewOptions[documents::Display].FormDef = false;
    open("VERSION 2.00\r\nBegin Form F\r\n   Caption = \"F\"\r\nEnd\r\nDim A\r\nSub Main ()\r\nEnd Sub\r\n");
    EXPECT_EQ(showFrom(1), 5);
    EXPECT_EQ(bar.min, 5) << "the scroll bar starts where the shown records do";
    EXPECT_EQ(label.shown.front(), "Form Def...");
    EXPECT_EQ(list.items.front(), "<Declarations>");
    EXPECT_FALSE(output::DisplayScrollable()) << "everything fits: nothing to scroll";
}

TEST_F(DisplayTest, WithOnlyTheFormDefinitionShownAStartInTheCodeShowsItsLastScreenful)
{
    documents::ViewOptions& view = documents::Settings().ViewOptions[documents::Display];
    view.Code = false;
    display.height = 4 * Line + 100; // 5 records
    std::string form = "VERSION 2.00\r\nBegin Form F\r\n";
    for (int i = 0; i < 20; ++i)
        form += "   Tag = \"" + std::to_string(i) + "\"\r\n";
    open(form + "End\r\n" + lines(50));
    showFrom(1);
    EXPECT_EQ(showFrom(40), 24 - 3 - 1) << "the code begins at record 24; the large change is 3";
    EXPECT_EQ(display.joined().find(output::NoFormDefinitionsText), std::string::npos);
}

TEST_F(DisplayTest, NothingIsDrawnWhilePrinting)
{
    open(lines(5));
    output::Display().PrintingActive = true;
    EXPECT_EQ(showFrom(3), 3);
    EXPECT_TRUE(display.script.empty());
    EXPECT_EQ(reading().TopRecord, 0);
}

TEST_F(DisplayTest, ALongProjectLineWrapsIndentedByOneBlankWithoutMarks)
{
    documents::FileSet().yFile.push_back("/tmp/P.MAK");
    documents::FileSet().CurrentFile = 1;
    documents::FileSet().ProjectOpen = true;
    documents::Project().ProjectLines = {"", "SHORT.BAS", std::string(40, 'W') + "\\LONG.BAS"};
    display.width = 20 * RecordingSurface::CharWidth12;
    showFrom(1);
    const std::vector<std::string> texts = display.linesOf("text");
    ASSERT_GE(texts.size(), 4U) << display.joined();
    EXPECT_EQ(texts[0], "text 0 0 \"SHORT.BAS\"");
    const float blank = output::Output().WhiteSpaceSize[documents::Display];
    EXPECT_EQ(texts[2].rfind("text " + RecordingSurface::num(blank) + " " + RecordingSurface::num(2 * Line), 0), 0U)
        << texts[2];
    std::string joined;
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find(" _\""), std::string::npos) << "no continuation marks: " << t;
        joined += t.substr(t.find('"') + 1, t.rfind('"') - t.find('"') - 1);
    }
    EXPECT_EQ(joined, "SHORT.BAS" + std::string(40, 'W') + "\\LONG.BAS");
    EXPECT_EQ(reading().BottomRecord, 2);
    EXPECT_TRUE(output::Display().EndOnScreen);
}

TEST_F(DisplayTest, AVeryLongProjectLineIsMeasuredOnceAndDrawnDownToTheBottomOnly)
{
    documents::FileSet().yFile.push_back("/tmp/P.MAK");
    documents::FileSet().CurrentFile = 1;
    documents::FileSet().ProjectOpen = true;
    std::string line;
    for (int i = 0; line.size() < 100000; ++i)
        line += "Module" + std::to_string(i) + "; ";
    documents::Project().ProjectLines = {"", line, "NEXT.BAS"};
    display.width = 20 * RecordingSurface::CharWidth12;
    display.measuredChars = 0;
    showFrom(1);
    const std::vector<std::string> texts = display.linesOf("text");
    const size_t screenLines = static_cast<size_t>(display.height / Line);
    EXPECT_GE(texts.size(), screenLines - 1);
    EXPECT_LE(texts.size(), screenLines + 1) << "pieces below the picture are not drawn";
    std::string joined;
    for (const std::string& t : texts)
        joined += t.substr(t.find('"') + 1, t.rfind('"') - t.find('"') - 1);
    EXPECT_EQ(line.compare(0, joined.size(), joined), 0) << "the pieces shown are the line's beginning, in order";
    // Each pass over the line (drawing, finding the last screenful) measures it whole once; pieces are measured apart.
    EXPECT_LT(display.measuredChars, 4 * line.size()) << "measured a few times, not once for each piece";
}

TEST_F(DisplayTest, EveryRecordOfAScreenfulShowsItsNumberLeftOfTheConnectorRoom)
{
    documents::Settings().FormatOptions[documents::Display].LineNumbers = true;
    display.height = 20 * Line;
    open(lines(1000));
    // Four digits of 120 and a spacing unit of 96, then the two connector steps: the text starts at 768.
    for (const int16_t start : {int16_t(1), int16_t(-1)}) {
        const int16_t top = showFrom(start);
        std::map<float, std::string> numbers; // by y
        std::map<float, std::string> values;  // by y: the literal each record assigns, its own number
        for (const DrawnText& d : drawnTexts(display)) {
            if (d.x < 768) {
                EXPECT_EQ(d.x + 120 * static_cast<float>(d.text.size()), 480) << d.text << " at " << d.y;
                numbers[d.y] = d.text;
            } else if (d.text.size() == 4) {
                values[d.y] = d.text;
            }
        }
        ASSERT_EQ(numbers.size(), 20U) << "from " << top;
        ASSERT_EQ(values.size(), 20U) << "from " << top;
        for (const auto& [y, value] : values)
            EXPECT_EQ(numbers[y], std::to_string(std::stoi(value))) << "from " << top << " at " << y;
        EXPECT_EQ(numbers.begin()->second, std::to_string(top));
    }
}

} // namespace lumbra::testing
