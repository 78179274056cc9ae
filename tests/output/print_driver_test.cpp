// The print driver, headings and contents pages on the recording surface:
// every character 120 twips wide and every line 240 twips tall at 12 points.
#include "output_fixture.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "doubles/message_sink.h"
#include "output/connectors.h"
#include "output/contents.h"
#include "output/headings.h"
#include "output/print_area.h"
#include "output/print_driver.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace lumbra::testing {
namespace {

using documents::Print;
namespace Flags = engine::StatementFlags;

// Height of one printed line in twips, 240 at 12 points. The vertical expectations below are built
// from it, so page heights can be given as margins plus a number of lines.
constexpr float Line = RecordingSurface::LineHeight12;

// Prepares the printer half of the fixture. SetUp and pageArea give a known page, procedures fills
// the store and the procedure index, print runs the driver over both, and placed, find and pages
// read the recorded script back. Settings, file list, reading state and printing state are
// globals, so they are reset before and after each test.
class PrintDriverTest : public OutputTest {
protected:
    void SetUp() override
    {
        // The base class replaces the whole settings object, so it has to run before the values
        // below are set, or they would be lost.
        OutputTest::SetUp();
        documents::SettingsState& settings = documents::Settings();
        settings.PrinterAvailable = true;
        settings.PrinterName = "Test Printer";
        settings.PrinterDevice = "LPT1:";
        settings.HeadingOptions.FileDate = false;
        settings.HeadingOptions.PrintDate = false;
        // Connectors and separators would draw lines of their own. With both off, the line between
        // columns is what "line" entries in the script show, and a test that wants separators
        // turns them on itself.
        settings.FormatOptions[Print].ConnectControls = false;
        settings.FormatOptions[Print].Separator = false;
        output::Printing() = output::PrintShared{};
        documents::FileSet().clear();
        documents::FileSet().yFile.push_back("/src/MAIN.BAS");
        // File numbers count from 1: slot 0 of yFile is a placeholder, so the name pushed above is
        // file 1.
        documents::FileSet().CurrentFile = 1;
        documents::Reading() = documents::ReadingShared{};
        measure();
        // The default page leaves text from 1440 to 11520 across, 10080 twips or 84 characters,
        // and from 720 to 15120 down, 14400 twips or 60 lines.
        pageArea(12240, 15840, documents::Margins{720, 1440, 720, 720}, 1);
    }
    // Undoes the state this class added first, then lets the base class reset the output state and
    // the settings.
    void TearDown() override
    {
        output::Printing() = output::PrintShared{};
        documents::Reading() = documents::ReadingShared{};
        documents::FileSet().clear();
        OutputTest::TearDown();
    }

    // Sets the paper size and recalculates the areas the driver prints into. The calculation also
    // stores ColumnWidth in the settings and reports margins that leave too little room through
    // support::Status, which callers may inspect afterwards.
    void pageArea(float width, float height, const documents::Margins& margins, int16_t columns, float spacing = 720)
    {
        printer.width = width;
        printer.height = height;
        documents::ColumnSettings& cols = documents::Settings().ColumnSettings[Print];
        cols.Columns = columns;
        cols.ColumnSpacing = spacing;
        // The surface's width and height must already be set here, and the print area below is in
        // turn worked out from this default area.
        output::SetPrinterDefaultArea(output::Output().PrinterDefaultArea);
        output::LmbbCalculateDisplayArea(output::Output().PrintArea, output::Output().PrinterDefaultArea, margins,
                                         cols);
    }

    // Procedures of `lines` records each ("Sub P1 ()", "x = 1", ..., "End Sub"),
    // after one declarations record; the index lists them all.
    void procedures(int count, int lines)
    {
        std::vector<Rec> records{{0, {{"Option", documents::KeyWords}, {"Explicit", documents::KeyWords}}, 0}};
        std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
        // Entry 0 stands for the declarations and starts at record 1, so procedure Pn is entry n
        // of the index.
        index.assign(1, documents::ProcEntry{documents::DeclarationsEntry, 1, 0, {}});
        for (int p = 1; p <= count; ++p) {
            const std::string name = "P" + std::to_string(p);
            // Records count from 1 and the head is pushed just after this, so its number is the
            // present size plus one. With four lines each, P1 starts at record 2 and P2 at record
            // 6.
            index.push_back(documents::ProcEntry{name, static_cast<int16_t>(records.size() + 1), 0, {}});
            records.push_back({0, {{"Sub", documents::KeyWords}, {name}, {"()"}}, Flags::ProcedureHead});
            // The head and "End Sub" are two of the requested lines, so the loop adds lines - 2
            // bodies: for four lines, x2 and x3.
            for (int l = 2; l < lines; ++l)
                records.push_back({0, {{"x" + std::to_string(l)}, {"="}, {"1"}}, 0});
            records.push_back({0, {{"End", documents::KeyWords}, {"Sub", documents::KeyWords}}, 0});
        }
        // Also assigns an output class to every token, which a store filled by hand would lack.
        buildStore(store, records);
    }

    output::PageArea printWhole(bool contents = false) { return print(false, contents); }
    // The procedures selected in the index.
    output::PageArea printSelected(bool contents) { return print(true, contents); }
    // Hands the driver an area with just its bottom and right edges taken from the print area. The
    // other members keep the defaults of PageArea, so pageArea must have been called before.
    output::PageArea print(bool selected, bool contents)
    {
        output::PageArea area;
        area.Bottom = output::Output().PrintArea.Bottom;
        area.Right = output::Output().PrintArea.Right;
        output::PrintFile(area, selected, contents, false);
        return area;
    }

    // Where each text of the script was printed: "x y text" lines, and the page it is on.
    struct Placed {
        int page;
        float x;
        float y;
        std::string text;
    };
    // Replays the script in drawing order, counting "newpage" entries to know the page and
    // skipping whatever is not text. The result therefore lists the listing's texts ahead of those
    // of a contents page printed after it.
    std::vector<Placed> placed() const
    {
        std::vector<Placed> out;
        int page = 1;
        for (const std::string& s : printer.script) {
            if (s == "newpage")
                ++page;
            if (s.rfind("text ", 0) != 0)
                continue;
            std::istringstream in(s.substr(5));
            Placed p{page, 0, 0, {}};
            in >> p.x >> p.y;
            const size_t quote = s.find('"');
            // Takes everything between the first and the last quote, so a quote inside the text
            // itself is kept.
            p.text = s.substr(quote + 1, s.rfind('"') - quote - 1);
            out.push_back(p);
        }
        return out;
    }
    // Returns the first text that matches exactly, or null. The pointer leads into a static vector
    // that the next call refills, so use the result before calling find again, and take a copy of
    // placed() where several results are needed together.
    const Placed* find(const std::string& text) const
    {
        static std::vector<Placed> all;
        all = placed();
        for (const Placed& p : all)
            if (p.text == text)
                return &p;
        return nullptr;
    }
    // The script records changes of page and not the first page, hence the one added. An empty
    // script also counts as one page.
    int pages() const
    {
        return 1 + static_cast<int>(std::count(printer.script.begin(), printer.script.end(), "newpage"));
    }

    MessageSink sink;
};

TEST_F(PrintDriverTest, TwoColumnGeometry)
{
    pageArea(12240, 15840, documents::Margins{720, 1440, 720, 720}, 2);
    const output::PageArea& area = output::Output().PrintArea;
    EXPECT_EQ(area.Left, 1440);
    EXPECT_EQ(area.Right, 11520);
    // Two columns share 10080 twips less one spacing of 720: 9360 / 2 = 4680. The second column
    // then starts at 1440 + 4680 + 720 = 6840, and the line between them lies in the middle of the
    // spacing, 360 to the left of that.
    EXPECT_EQ(documents::Settings().ColumnSettings[Print].ColumnWidth, 4680);
    EXPECT_EQ(support::Status, 0);

    // Enough lines to fill the first column: the second starts at 6840, the
    // line between them at 6480 from the columns' top down to the bottom margin.
    procedures(1, 80);
    // The heading takes 3.5 of the 60 lines, which leaves room for 56 records in a column. The 81
    // records built above therefore run over into the second one.
    printWhole();
    const Placed* first = find("Sub");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 1440);
    bool secondColumn = false;
    for (const Placed& p : placed())
        secondColumn = secondColumn || (p.page == 1 && p.x == 6840);
    EXPECT_TRUE(secondColumn);
    const auto lines = printer.linesOf("line");
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 matches at the start only, so this tests a prefix.
    EXPECT_EQ(lines.front().rfind("line 6480 ", 0), 0u) << lines.front();
    EXPECT_NE(lines.front().find(" 15120 "), std::string::npos) << "down to the bottom margin: " << lines.front();
}

TEST_F(PrintDriverTest, EveryColumnOfAPageHasItsGutterOfLineNumbers)
{
    documents::Settings().FormatOptions[Print].LineNumbers = true;
    pageArea(12240, 15840, documents::Margins{720, 1440, 720, 720}, 2);
    // Columns at 1440 and 6840; text starts after a gutter of four digits and a spacing unit.
    const float gutter = 4 * 120 + 96;
    const float columns[] = {1440, 6840};
    // Makes 141 records. At 56 to a column they fill both columns of page 1 and go on to page 2.
    procedures(2, 70);
    printWhole();
    // Holds pointers into the vector below, which must stay unchanged for as long as the map is
    // used.
    std::map<int, const Placed*> numbers; // by record
    const std::vector<Placed> all = placed();
    std::set<std::pair<int, int>> columnsWithNumbers; // page, column
    for (const Placed& p : all) {
        for (int c = 0; c < 2; ++c) {
            // The "1" that ends each body line consists of digits too. The test of x on the next
            // line leaves it out, since the listing's text begins beyond the gutter.
            const bool digits = !p.text.empty() && p.text.find_first_not_of("0123456789") == std::string::npos;
            if (digits && p.x >= columns[c] && p.x < columns[c] + gutter) {
                // Numbers end 480 twips into the column: "7" starts at 360, "12" at 240 and "141"
                // at 120.
                EXPECT_EQ(p.x + 120 * static_cast<float>(p.text.size()), columns[c] + gutter - 96)
                    << p.text << " is right-aligned in its column's gutter";
                // emplace refuses a key it already holds, so a number repeated on a wrapped line
                // or in another column fails here.
                EXPECT_TRUE(numbers.emplace(std::stoi(p.text), &p).second) << p.text << " drawn once";
                columnsWithNumbers.insert({p.page, c});
            }
        }
    }
    // RecordCount includes the end-of-file record, which gets no number.
    ASSERT_EQ(numbers.size(), static_cast<size_t>(store.RecordCount - 1)) << "every record has its number";
    EXPECT_EQ(numbers.begin()->first, 1);
    ASSERT_GE(pages(), 2);
    for (int page = 1; page <= pages(); ++page) {
        EXPECT_EQ(columnsWithNumbers.count({page, 0}), 1U) << "page " << page;
        // The last page may end within its first column, so its second column is not required to
        // have numbers.
        if (page < pages()) {
            EXPECT_EQ(columnsWithNumbers.count({page, 1}), 1U) << "page " << page << ", second column";
        }
    }
    // Each number sits on its record's first line, beside the record's first token.
    for (const auto& [record, placedNumber] : numbers) {
        const engine::Token& first =
            store.Tokens.at(static_cast<size_t>(store.Records.at(static_cast<size_t>(record)).FirstToken));
        const Placed& number = *placedNumber; // a lambda may not capture a structured binding (C++20 before clang 16)
        const auto beside = std::find_if(all.begin(), all.end(), [&](const Placed& p) {
            // The records have no indent, so the first token starts where the gutter ends: the
            // number's right edge plus one spacing unit of 96.
            return p.page == number.page && p.y == number.y &&
                   p.x == number.x + 120 * static_cast<float>(number.text.size()) + 96 && p.text == first.Text;
        });
        EXPECT_NE(beside, all.end()) << "record " << record;
    }
}

TEST_F(PrintDriverTest, MarginsLeavingLessThanAnInchAreInvalidData)
{
    // 3000 - 1440 - 720 leaves 840 twips across, less than the 1440 of an inch. Reason 1 reports
    // the width.
    pageArea(3000, 15840, documents::Margins{720, 1440, 720, 720}, 1);
    EXPECT_EQ(support::Status, support::StatusInvalidData);
    EXPECT_EQ(support::Reason, 1);
    // Cleared so that the second case is judged on its own result and cannot pass on what the
    // first one left behind.
    support::Status = support::Reason = 0;
    // 2500 - 720 - 720 leaves 1060 twips down, again under an inch. Reason 2 reports the height.
    pageArea(12240, 2500, documents::Margins{720, 1440, 720, 720}, 1);
    EXPECT_EQ(support::Status, support::StatusInvalidData);
    EXPECT_EQ(support::Reason, 2);
}

TEST_F(PrintDriverTest, ProcedureBreaks)
{
    struct Row {
        const char* name;
        // Break before each procedure: 'N' for none, 'C' for a new column, 'P' for a new page.
        // With a single column, 'C' has the effect of 'P'.
        char procSkip;
        int16_t columns;
        int pages;          // pages for the declarations and three short procedures
        bool thirdInColumn; // P2 starts at the third column's left edge
    };
    const Row rows[] = {
        {"none", 'N', 1, 1, false},
        {"column_on_one_column_is_a_page", 'C', 1, 4, false},
        {"column_on_three_columns", 'C', 3, 2, true},
        {"page", 'P', 3, 4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row prints a document of its own, so the script and printing state of the row
        // before must go, or pages and find would still see them.
        printer.script.clear();
        output::Printing() = output::PrintShared{};
        pageArea(12240, 15840, documents::Margins{720, 1440, 720, 720}, row.columns, 720);
        format(Print).ProcSkip = row.procSkip;
        procedures(3, 4);
        printWhole();
        EXPECT_EQ(pages(), row.pages);
        // With three columns this is (10080 - 2 * 720) / 3 = 2880. The declarations, P1 and P2
        // take a column each and P3 opens page 2, which gives the two pages of that row.
        const float width = documents::Settings().ColumnSettings[Print].ColumnWidth;
        const Placed* p2 = find("P2");
        ASSERT_NE(p2, nullptr);
        // The third column starts at 1440 + 2 * 3600 = 8640, and the name follows "Sub" and a
        // blank, four characters further on at 9120.
        EXPECT_EQ(p2->x == 1440 + 2 * (width + 720) + 4 * 120, row.thirdInColumn) << p2->x;
    }
}

TEST_F(PrintDriverTest, OrphanRuleMovesAProcedureWhoseFirstLinesWouldNotFit)
{
    // 20 lines a column: the heading takes 3.5 lines; P1 then ends 3 lines above the bottom.
    pageArea(12240, 720 + 720 + 20 * Line, documents::Margins{720, 1440, 720, 720}, 2);
    struct Row {
        // Lines of a procedure that must still fit at the foot of a column for it to start there.
        int16_t orphan;
        bool moved;
    };
    for (const Row row : {Row{2, false}, Row{3, false}, Row{4, true}}) {
        printer.script.clear();
        output::Printing() = output::PrintShared{};
        format(Print).Orphan = row.orphan;
        // That leaves 3.5 lines below P1, so two or three lines of P2 fit and four do not.
        procedures(2, 12); // declarations + P1 = 13 lines of the 16.5 left under the heading
        printWhole();
        const Placed* p2 = find("P2");
        ASSERT_NE(p2, nullptr);
        // Any x between the columns would do as the limit: the name stands at 1920 in the first
        // column and at 7320 in the second.
        EXPECT_EQ(p2->x > 6000, row.moved) << "orphan " << row.orphan << " x " << p2->x;
    }
}

TEST_F(PrintDriverTest, BoldSeparatorThatWouldNotFitMovesToTheNextColumnFirst)
{
    format(Print).Separator = true;
    format(Print).SeparatorBold = true;
    // With the orphan rule out of the way, the separator's own height is all that can send P2 to
    // the next column.
    format(Print).Orphan = 0;
    // Text starts at 1560; the declarations, P1's 5-pixel (75-twip) separator and
    // its 14 lines end at 5235, 30 twips above the bottom margin: no room for P2's.
    pageArea(12240, 5265 + 720, documents::Margins{720, 1440, 720, 720}, 2);
    procedures(2, 14);
    printWhole();
    const auto lines = printer.linesOf("line");
    ASSERT_EQ(lines.size(), 3u) << printer.joined(); // two separators and the column line
    // P2's separator is drawn at the top of the second column, in 5 pixels.
    const Placed* p2 = find("P2");
    ASSERT_NE(p2, nullptr);
    EXPECT_GT(p2->x, 6000);
    // Matches across two script entries, so the width must have been set directly before this line
    // was drawn. 1560 is the 720 margin plus 3.5 heading lines.
    EXPECT_NE(printer.joined().find("width 5\nline 6840 1560 "), std::string::npos) << printer.joined();
}

TEST_F(PrintDriverTest, FormDefinitionsOnlyStopAtTheFirstCodeLine)
{
    // With code switched off, the listing consists of the leading records flagged as form
    // definition. The first record without the flag ends it, so the procedure after that is not
    // reached either.
    documents::Settings().ViewOptions[Print].Code = false;
    buildStore(store, {{0, {{"VERSION", documents::KeyWords}, {"2.00", documents::Literals}}, Flags::FormDefinition},
                       {0, {{"Begin", documents::KeyWords}, {"Form"}}, Flags::FormDefinition},
                       {0, {{"End", documents::KeyWords}}, Flags::FormDefinition},
                       {0, {{"Option", documents::KeyWords}, {"Explicit", documents::KeyWords}}, 0},
                       {0, {{"Sub", documents::KeyWords}, {"Form_Load"}}, Flags::ProcedureHead}});
    printWhole();
    EXPECT_NE(find("Begin"), nullptr);
    EXPECT_EQ(find("Option"), nullptr);
    EXPECT_EQ(find("Form_Load"), nullptr);
}

TEST_F(PrintDriverTest, CancelStopsAtTheNextPageHeadingAndThrowsTheDocumentAway)
{
    pageArea(12240, 720 + 720 + 20 * Line, documents::Margins{720, 1440, 720, 720}, 1);
    // 91 records at 16 to a page need at least six pages, so the cancel on page 2 comes well
    // before the natural end.
    procedures(3, 30);
    int headings = 0;
    output::Printing().ShowStatus = [&](const std::string& text) {
        // The count rises only for page messages, because the prefix is tested first. Other status
        // texts do not bring the cancel forward.
        if (text.rfind("Now Printing Page", 0) == 0 && ++headings == 2)
            documents::Reading().CancelRequest = true; // the button, seen while page 2 starts
    };
    // Contents are requested as well, so the page count below also shows that no contents page
    // follows a cancelled listing.
    printWhole(true);
    EXPECT_EQ(support::Status, support::StatusAborted);
    EXPECT_EQ(pages(), 2) << "no page after the cancelled one";
    // The document must end by being aborted, with no regular end in the script and no entry in
    // the list of written documents.
    EXPECT_EQ(printer.script.back(), "abortdoc");
    EXPECT_EQ(std::count(printer.script.begin(), printer.script.end(), "enddoc"), 0);
    EXPECT_TRUE(output::Printing().DocumentsWritten.empty());
}

TEST_F(PrintDriverTest, HeadingBlockAndStatusText)
{
    // The blanks on both sides matter: the heading keeps the leading ones and drops the trailing
    // ones.
    documents::Settings().HeadingOptions.OptionalHeading = "  Ledger, final  ";
    std::vector<std::string> status;
    output::Printing().ShowStatus = [&](const std::string& text) { status.push_back(text); };
    procedures(1, 3);
    printWhole();
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.front(), "Now Printing Page 1\r\n of '/src/MAIN.BAS'\r\non the Test Printer\r\non LPT1:");
    const std::vector<Placed> all = placed();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0].text, "  Ledger, final");
    EXPECT_EQ(all[0].y, 720);
    EXPECT_EQ(all[1].text.rfind("/src/MAIN.BAS", 0), 0u);
    EXPECT_EQ(all[2].text.rfind("Page 1", 0), 0u);
    // The line holds 84 characters and the title 14, so (84 - 14) / 2 = 35 blanks come before it.
    EXPECT_EQ(all[3].text.find_first_not_of(' '), (10080 / 120 - 14) / 2) << "<Declarations> centred";
    // Four lines and half a line below the top margin.
    const Placed* option = find("Option");
    ASSERT_NE(option, nullptr);
    // The optional heading adds a fourth line to the usual three, so the text starts at 720 + 960
    // + 120 = 1800.
    EXPECT_EQ(option->y, 720 + 4 * Line + Line / 2);
}

TEST_F(PrintDriverTest, ProjectPagesNameTheProjectWhicheverMemberIsShown)
{
    documents::FileSetShared& files = documents::FileSet();
    files.yFile = {"", "/src/P.MAK", "/src/MAIN.BAS"};
    files.ProjectOpen = true;
    // The member shown is file 2, yet the heading must name the project file in slot 1.
    files.CurrentFile = 2;
    float y = 0;
    output::PrintHeadingProjectProcContents(y);
    const std::vector<Placed> all = placed();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].text.rfind("/src/P.MAK", 0), 0u) << all[0].text;
    EXPECT_NE(all[2].text.find("PROJECT CONTENTS"), std::string::npos);
}

TEST_F(PrintDriverTest, PageTexts)
{
    struct Row {
        int16_t page;
        bool roman;
        const char* text;
    };
    // Roman numbers cover 1 to 3999, with subtractive forms such as xl, xc and cm. From 4000 on,
    // the page falls back to ordinary digits even when roman is asked for.
    const Row rows[] = {{7, false, "Page 7"},           {14, true, "Page xiv"},   {40, true, "Page xl"},
                        {90, true, "Page xc"},          {10, true, "Page x"},     {1, true, "Page i"},
                        {99, true, "Page xcix"},        {100, true, "Page c"},    {101, true, "Page ci"},
                        {3999, true, "Page mmmcmxcix"}, {4000, true, "Page 4000"}};
    for (const Row& row : rows)
        EXPECT_EQ(output::PageText(row.page, row.roman), row.text) << row.page;
}

TEST_F(PrintDriverTest, HeadingLines)
{
    documents::HeadingOptions& options = documents::Settings().HeadingOptions;
    output::Output().PrintArea.Width = 30 * 120; // 30 characters
    documents::FileSet().yFile[1] = "/home/ann/projects/ledger/src/MAIN.BAS";
    std::string line;

    // The shortened path has 10 + 3 + 8 = 21 characters, and 9 blanks pad it to the full 30 of the
    // line.
    output::PrintHeadingFormatFileNameAndFileDate(line);
    // Fitted to two characters less than the line holds.
    EXPECT_EQ(line, "/home/ann/...MAIN.BAS" + std::string(9, ' ')) << "fitted into the line";
    options.FullFileName = false;
    output::PrintHeadingFormatFileNameAndFileDate(line);
    EXPECT_EQ(line, "MAIN.BAS" + std::string(22, ' ')) << "the part after the last /";
    options.FileName = false;
    // The file date goes with the name: once the name is off, switching the date on still leaves
    // the line empty.
    options.FileDate = true;
    output::PrintHeadingFormatFileNameAndFileDate(line);
    EXPECT_EQ(line, "") << "no name, no date";

    // (30 - 8) / 2 = 11 blanks go in front. Unlike the file name line, a centred text is not
    // padded on the right.
    output::PrintHeadingCenterText("CONTENTS", line);
    EXPECT_EQ(line, std::string(11, ' ') + "CONTENTS");
    // 27 characters and the three dots make up the 30 the line holds.
    output::PrintHeadingCenterText(std::string(40, 'N'), line);
    EXPECT_EQ(line, std::string(27, 'N') + "...") << "cut to the width";
    std::string kana = "NN";
    for (int i = 0; i < 20; ++i)
        kana += "\x83\x65";
    // In this code page the two bytes added per turn form one character. After "NN", a cut at 27
    // bytes would fall inside the thirteenth pair, so the text stops at 26.
    documents::Settings().CodePage = 932;
    output::PrintHeadingCenterText(kana, line);
    EXPECT_EQ(line, kana.substr(0, 26) + "...") << "the cut leaves out the character it would split";
    // Here every byte is a character of its own, so the full 27 remain.
    documents::Settings().CodePage = 1252;
    output::PrintHeadingCenterText(kana, line);
    EXPECT_EQ(line, kana.substr(0, 27) + "...");

    output::Printing().PrintedText.clear();
    documents::App().StartupDate = "12/22/26";
    documents::App().PrintTime = "06:57 PM";
    options.PrintDate = true;
    // "Page 1", a blank and the 26 characters of the printed text need 33, three more than fit, so
    // the last three are lost.
    output::PrintHeadingFormatPageNumberAndPrintTime(line, false, 1);
    EXPECT_EQ(line, "Page 1 Printed: 12/22/26 06:57") << "too wide: cut at the right";
    // With 40 characters there is room to spare: 40 - 6 - 26 = 8 blanks separate the two parts.
    output::Output().PrintArea.Width = 40 * 120;
    output::PrintHeadingFormatPageNumberAndPrintTime(line, false, 1);
    EXPECT_EQ(line, "Page 1" + std::string(8, ' ') + "Printed: 12/22/26 06:57 PM") << "flush right";
}

TEST_F(PrintDriverTest, ContentsEntriesWithLeaderDotsAndReferences)
{
    procedures(3, 4);
    // P2's declaration runs close to the right margin: its reference takes a line of its own.
    store.Tokens[static_cast<size_t>(store.Records[6].FirstToken + 1)].Text = std::string(76, 'Q');
    printWhole(true);
    const std::vector<Placed> all = placed();
    const auto contentsStart = std::find_if(
        all.begin(), all.end(), [](const Placed& p) { return p.text.find("CONTENTS") != std::string::npos; });
    ASSERT_NE(contentsStart, all.end());
    // Everything drawn after the contents title, so the listing's own texts cannot be mistaken for
    // entries.
    std::vector<Placed> entries(contentsStart + 1, all.end());
    ASSERT_FALSE(entries.empty());
    // Every reference is flush right: " 1" ends at the right margin.
    int references = 0;
    for (const Placed& p : entries) {
        if (p.text == " 1") {
            ++references;
            // The reference is two characters wide, a blank and the digit, so it starts 240 twips
            // before the right margin.
            EXPECT_EQ(p.x + 2 * 120, 11520);
        }
        if (p.text.find_first_not_of('.') == std::string::npos) {
            // Starting on a common grid makes the dots of different entries stand exactly below
            // one another.
            EXPECT_EQ(static_cast<int>(p.x) % 120, 0) << "dots start at a multiple of their width";
        }
    }
    EXPECT_EQ(references, 3);
    // The long entry's dots start at the left margin on the next line.
    const auto qs = std::find_if(entries.begin(), entries.end(), [](const Placed& p) { return p.text[0] == 'Q'; });
    ASSERT_NE(qs, entries.end());
    // The parentheses come between the name and the dots, hence two places on.
    const Placed& dots = *(qs + 2);
    EXPECT_EQ(dots.x, 1440);
    EXPECT_EQ(dots.y, qs->y + Line);
}

TEST_F(PrintDriverTest, ContentsOfSelectedProceduresListOnlyThose)
{
    procedures(3, 4);
    // Entry 0 is the declarations, so entry 2 is P2.
    documents::Reading().vLmbProc[2].Selected[Print] = true;
    printSelected(true);
    EXPECT_EQ(find("P1"), nullptr);
    EXPECT_EQ(find("P3"), nullptr);
    ASSERT_NE(find("P2"), nullptr);
    // The listing and its contents entry: P2 twice, once with its page.
    int p2 = 0;
    for (const Placed& p : placed())
        p2 += p.text == "P2";
    EXPECT_EQ(p2, 2);
    // The driver writes the page on which the listing began back into the index, where the
    // contents take their references from.
    EXPECT_EQ(documents::Reading().vLmbProc[2].PrintedPage, 1);
}

// The structure a PDF keeps: every page's kind, an outline entry where each
// index entry's listing begins, and a link from each contents entry to its page.
TEST_F(PrintDriverTest, DocumentStructureReachesThePrinter)
{
    // 91 records at 56 to a page make a listing of two pages, and the contents follow as the
    // third.
    procedures(3, 30);
    printWhole(true);
    const std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
    ASSERT_GE(pages(), 3);
    std::vector<std::string> expected;
    std::vector<std::string> kinds, bookmarks, links;
    for (const std::string& s : printer.structure) {
        const std::string word = s.substr(0, s.find(' '));
        (word == "kind" ? kinds : word == "bookmark" ? bookmarks : links).push_back(s);
    }
    // The contents come after the listing, so only the last page is of the other kind.
    for (int page = 1; page <= pages(); ++page)
        expected.push_back("kind " + std::to_string(page) + (page < pages() ? " listing" : " contents"));
    EXPECT_EQ(kinds, expected);

    // Declarations and each procedure: on the page its listing began, at the line it begins on.
    ASSERT_EQ(bookmarks.size(), index.size());
    for (size_t i = 0; i < index.size(); ++i) {
        const std::string name = index[i].Name;
        // find returns the earliest match, which is the listing and not the contents entry. The
        // declarations have no text equal to their index name, so their first token marks the
        // place.
        const Placed* first = find(i == 0 ? "Option" : name);
        ASSERT_NE(first, nullptr) << name;
        EXPECT_EQ(bookmarks[i], "bookmark 1 " + std::to_string(first->page) + " " + RecordingSurface::num(first->y) +
                                    " \"" + name + "\"");
        if (i > 0) {
            EXPECT_EQ(first->page, index[i].PrintedPage);
        }
    }

    // One link per listed entry (the declarations are not listed), from its line on the contents page.
    ASSERT_EQ(links.size(), 3U);
    for (size_t i = 0; i < links.size(); ++i) {
        const std::string contentsPage = std::to_string(pages());
        // The link's area spans the text width, from the left margin at 1440 to the right one at
        // 11520.
        EXPECT_EQ(links[i].rfind("link " + contentsPage + " 1440 ", 0), 0U) << links[i];
        EXPECT_NE(links[i].find(" 11520 "), std::string::npos) << links[i];
        // Links skip the declarations, so link i belongs to index entry i + 1.
        const Placed* target = find(index[i + 1].Name);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(links[i].substr(links[i].find("->")),
                  "-> " + std::to_string(index[i + 1].PrintedPage) + " at " + RecordingSurface::num(target->y))
            << "to the line the procedure begins on";
    }
}

TEST_F(PrintDriverTest, SelectedProceduresAreTheOnlyOutlineEntries)
{
    procedures(3, 4);
    documents::Reading().vLmbProc[2].Selected[Print] = true;
    printSelected(false);
    const Placed* p2 = find("P2");
    ASSERT_NE(p2, nullptr);
    // Without contents there are no links, and the unselected declarations get no bookmark.
    // Comparing the whole list also catches extra entries.
    const std::vector<std::string> expected{"kind 1 listing",
                                            "bookmark 1 1 " + RecordingSurface::num(p2->y) + " \"P2\""};
    EXPECT_EQ(printer.structure, expected);
}

// The walk of a whole file marks what it prints for the contents of its
// document only: afterwards the next print dialog offers the same choice as
// before, the entire file (no entry flagged, or every one with the declarations).
TEST_F(PrintDriverTest, AWholeFilePrintListsEveryProcedureAndLeavesTheChoiceAsItWas)
{
    for (const bool allFlagged : {false, true}) {
        printer.script.clear();
        // Rebuilds the index too, so flags and printed pages of the first round do not carry over
        // into the second.
        procedures(3, 4);
        std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
        for (documents::ProcEntry& entry : index)
            entry.Selected[Print] = allFlagged;
        printWhole(true);
        int listed = 0;
        for (const char* name : {"P1", "P2", "P3"}) {
            int seen = 0;
            for (const Placed& p : placed())
                seen += p.text == name;
            // Adds one for a name seen exactly twice, so a missing contents entry and a repeated
            // one both keep the total below 3.
            listed += seen == 2; // the listing and its contents entry
        }
        EXPECT_EQ(listed, 3) << allFlagged;
        for (const documents::ProcEntry& entry : index) {
            EXPECT_EQ(entry.Selected[Print], allFlagged) << entry.Name << " " << allFlagged;
            // The declarations are exempt from the page check. The 13 records fit on one page, so
            // each procedure must report page 1.
            EXPECT_TRUE(entry.Name == documents::DeclarationsEntry || entry.PrintedPage == 1) << entry.Name;
        }
    }
}

} // namespace
} // namespace lumbra::testing
