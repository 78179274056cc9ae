// The reading driver and the procedure index through the real engine on small
// fixtures: which entries a file gets and where, reading on demand, the end of
// the file, cancelling, and the procedure list that follows the index.
#include "documents/reading_fixture.h"

#include "corpus_files.h"
#include "engine/state.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace lumbra;

namespace lumbra::testing {

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// One row of the index test: a source text, whether the form definition is to be listed, and the
// entries expected as pairs of name and first record. The texts have one record per line, so a
// record number can be checked by counting lines.
struct IndexCase {
    const char* name;
    const char* text;
    bool formDefinitionShown;
    Entries expected;
};

// The form definition takes records 1 to 7, the declaration is record 8 and the procedure starts
// at 9. Nested controls do not make entries of their own.
const char* const FormText = "VERSION 2.00\r\n"
                             "Begin Form Form1\r\n"
                             "   Caption = \"Ledger\"\r\n"
                             "   Begin CommandButton cmdOK\r\n"
                             "      Caption = \"OK\"\r\n"
                             "   End\r\n"
                             "End\r\n"
                             "Dim Total As Integer\r\n"
                             "Sub cmdOK_Click ()\r\n"
                             "End Sub\r\n";

// A class module's header (VERSION 1.0 CLASS and its BEGIN ... END) is one form-definition unit.
const char* const ClassText = "VERSION 1.0 CLASS\r\n"
                              "BEGIN\r\n"
                              "  MultiUse = -1  'True\r\n"
                              "END\r\n"
                              "Attribute VB_Name = \"Counter\"\r\n"
                              "Option Explicit\r\n"
                              "Public Sub Add ()\r\n"
                              "End Sub\r\n";

const IndexCase IndexCases[] = {
    {"DeclarationsFirst",
     "Option Explicit\r\nDim A As Integer\r\nSub Main ()\r\nEnd Sub\r\n",
     true,
     {{"<Declarations>", 1}, {"Main", 3}}},
    {"ProcedureFirst",
     "Sub Main ()\r\nEnd Sub\r\nFunction Twice (X)\r\nTwice = 2 * X\r\nEnd Function\r\n",
     true,
     {{"Main", 1}, {"Twice", 3}}},
    {"CommentsAboveAProcedure",
     "Dim A\r\n' one\r\n' two\r\n' three\r\nSub Main ()\r\nEnd Sub\r\n",
     true,
     {{"<Declarations>", 1}, {"Main", 2}}},
    {"CommentsAboveTheDeclarations",
     "' about this module\r\nDim A\r\nSub Main ()\r\nEnd Sub\r\n",
     true,
     {{"<Declarations>", 1}, {"Main", 3}}},
    {"PropertyGetIsNamedAfterItsProperty",
     "Private Total_ As Long\r\nPublic Property Get Total () As Long\r\nTotal = Total_\r\nEnd Property\r\n"
     "Public Sub Main ()\r\nEnd Sub\r\n",
     true,
     {{"<Declarations>", 1}, {"Total", 2}, {"Main", 5}}},
    {"FormWithItsDefinitionShown",
     FormText,
     true,
     {{"(Form Definition)", 1}, {"<Declarations>", 8}, {"cmdOK_Click", 9}}},
    {"FormWithItsDefinitionHidden", FormText, false, {{"<Declarations>", 8}, {"cmdOK_Click", 9}}},
    {"ClassWithItsHeaderShown", ClassText, true, {{"(Form Definition)", 1}, {"<Declarations>", 5}, {"Add", 7}}},
    {"ClassWithItsHeaderHidden", ClassText, false, {{"<Declarations>", 5}, {"Add", 7}}},
    {"EmptyFile", "", true, {{"", 0}}},
};

// Joins the reading fixture with the parameter interface, which TEST_P needs in order to hand out
// the rows of the table.
class ProcedureIndex : public ReadingTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(ProcedureIndex, EntriesAndListItems)
{
    const IndexCase& c = GetParam();
    // Set before the reading, because the index is built while the file is read.
    documents::Settings().ViewOptions[documents::Display].FormDef = c.formDefinitionShown;
    open(c.text, "4");
    readAll();
    EXPECT_EQ(entries(), c.expected);
    // The blank entry of an empty file has record 0 and no item in the list, so it is left out of
    // the expected names.
    std::vector<std::string> names;
    for (const auto& [name, record] : c.expected)
        if (record != 0)
            names.push_back(name);
    EXPECT_EQ(list.items, names) << "the list mirrors the index; no \" ...\" once the file is read";
    EXPECT_FALSE(App().InputFile) << "the input file closes at its end";
    // One more record follows the text and marks its end. It counts in recordCount() but has no
    // entry in the index.
    EXPECT_TRUE(documents::IsEndRecord(recordCount()));
}

// The row's name becomes part of the test's name. It must therefore be unique in the table and
// consist of letters, digits and underscores, or googletest rejects it.
INSTANTIATE_TEST_SUITE_P(Cases, ProcedureIndex, ::testing::ValuesIn(IndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_F(ReadingTest, AHeadWithoutItsNameTokenAtTheEndMakesNoEntry)
{
    // The file breaks off right after the keyword, with neither a name nor a line end. The
    // declarations before it must still be indexed.
    open("Dim A\r\nSub");
    readAll();
    EXPECT_EQ(entries(), (Entries{{"<Declarations>", 1}}));
}

TEST_F(ReadingTest, TabsInTheIndentationBecomeEightBlanksEach)
{
    open("Sub Main ()\r\n\t  X = 1\r\n\t\tY = 2\r\nEnd Sub\r\n");
    readAll();
    const engine::SourceStore& store = App().Store;
    // Indentation is held by the first token of a record, not by the record, so the record leads
    // to its token first. This works for records that have at least one token.
    const auto lead = [&store](int r) {
        return store.Tokens[static_cast<size_t>(store.Records[static_cast<size_t>(r)].FirstToken)].LeadingSpace;
    };
    // One tab and two blanks give 8 + 2 = 10; the two tabs of the next line give 16.
    EXPECT_EQ(lead(2), std::string(10, ' '));
    EXPECT_EQ(lead(3), std::string(16, ' '));
}

TEST_F(ReadingTest, TheSettingIndentsProcedureBodiesAndLeavesTheIndexAsItIs)
{
    const std::string text = "Dim A\r\nSub Main ()\r\nIf A Then\r\nA = 1\r\nEnd If\r\nEnd Sub\r\n";
    for (const bool on : {false, true}) {
        documents::Settings().IndentProcedureBodies = on;
        open(text);
        readAll();
        const engine::SourceStore& store = App().Store;
        std::vector<int> levels;
        for (int r = 1; r <= 6; ++r)
            levels.push_back(store.Records[static_cast<size_t>(r)].Indent);
        // With the setting on, the lines between Sub and End Sub move one level in: If goes from 0
        // to 1 and the assignment inside it from 1 to 2. The declaration, the Sub line and its End
        // Sub stay at 0.
        EXPECT_EQ(levels, on ? (std::vector<int>{0, 0, 1, 2, 1, 0}) : (std::vector<int>{0, 0, 0, 1, 0, 0})) << on;
        EXPECT_EQ(entries(), (Entries{{"<Declarations>", 1}, {"Main", 2}})) << on;
    }
    // The settings and the engine's own copy both outlive this test, so both are put back;
    // otherwise later tests would see bodies indented.
    documents::Settings().IndentProcedureBodies = false;
    engine::Bab.IndentProcedureBodies = false;
}

// [Format] IndentCase and Directives reach the analysis; unset, the dialect decides.
TEST_F(ReadingTest, TheCaseAndDirectiveSettingsReachTheReading)
{
    const std::string text = "Select Case A\r\nCase 1\r\n#If X Then\r\nB = 1\r\n#End If\r\nEnd Select\r\n";
    struct Row {
        std::optional<bool> indentCase;
        std::optional<engine::DirectiveStyle> directives;
        std::vector<int> levels;
    };
    // In the first row Case stands level with Select and #If adds a level, which puts B at 2. With
    // IndentCase on, Case and all it holds move in by one, and B is at 3. With Column0 the
    // directives stand at 0 and add no level, so B goes back to 2 under its Case.
    const Row rows[] = {
        {std::nullopt, std::nullopt, {0, 0, 1, 2, 1, 0}}, // dialect 3: off
        {true, std::nullopt, {0, 1, 2, 3, 2, 0}},
        {true, engine::DirectiveStyle::Column0, {0, 1, 0, 2, 0, 0}},
    };
    for (const Row& row : rows) {
        // An empty optional means that nothing was set, which differs from false: the choice is
        // then left to the dialect.
        documents::Settings().Layout = {row.indentCase, row.directives};
        open(text);
        readAll();
        std::vector<int> levels;
        for (int r = 1; r <= 6; ++r)
            levels.push_back(App().Store.Records[static_cast<size_t>(r)].Indent);
        EXPECT_EQ(levels, row.levels);
    }
    // Reset to unset and not to false, so that the dialect decides again in the tests that follow.
    documents::Settings().Layout = {};
    engine::Bab.IndentCase.reset();
    engine::Bab.Directives.reset();
}

TEST_F(ReadingTest, ReadsOnlyAsFarAsAskedAndTheListKeepsItsMoreItem)
{
    // Each procedure makes three records, so P3 starts at record 7 and the 50 procedures fill
    // records 1 to 150.
    std::string text;
    for (int p = 1; p <= 50; ++p)
        text += "Sub P" + std::to_string(p) + " ()\r\nX = 1\r\nEnd Sub\r\n";
    open(text);
    // Record 7 is the Sub line of P3. The reading may go past it to finish a unit, but must stop
    // before P4 at record 10.
    int16_t target = 7;
    documents::LmbbParseRecord(target, &label);
    EXPECT_EQ(target, 7);
    EXPECT_GE(recordCount(), 7);
    EXPECT_LT(recordCount(), 10) << "one parse unit at a time";
    EXPECT_TRUE(App().InputFile);
    // P3 is listed although its body may not be read yet, since its Sub line is enough for the
    // entry. The last item stands for the part of the file still to come.
    EXPECT_EQ(list.items, (std::vector<std::string>{"P1", "P2", "P3", " ..."}));
    EXPECT_GT(host.eventRuns, 0) << "reading lets pending events run";

    // The count is remembered because it does not start again; the check is that the next reading
    // adds nothing to it.
    const int runs = host.eventRuns;
    Reading().ReadWithoutEvents = true;
    target = 20;
    documents::LmbbParseRecord(target, &label);
    EXPECT_EQ(host.eventRuns, runs) << "a scroll step reads without events";

    Reading().ReadWithoutEvents = false;
    EXPECT_EQ(readAll(), 150) << "to the end: the last record before the end record";
    // The end record follows the 150 records of the text, and readAll() does not include it in its
    // answer.
    EXPECT_EQ(recordCount(), 151);
    EXPECT_EQ(list.count(), 50);
    EXPECT_EQ(list.items.back(), "P50");
    // This is the first text the label received at all, so the earlier request for record 7 showed
    // no progress.
    EXPECT_EQ(label.shown.front(), "Record: 20") << "a target far ahead shows the progress at once";
    EXPECT_EQ(readAll(), 150) << "the same answer when the file is read already";
}

TEST_F(ReadingTest, AskingForARecordAfterTheEndIsAProgramError)
{
    open("Dim A\r\n");
    readAll();
    // The file has one line, so record 9 lies far beyond its end. The input file is closed by now,
    // and the request cannot be met by reading on.
    int16_t target = 9;
    EXPECT_THROW(documents::LmbbParseRecord(target, &label), support::ApplicationError);
    // The failure is reported three ways: by the exception, by the status, and by one message to
    // the user.
    EXPECT_EQ(support::Status, support::StatusInternalError);
    ASSERT_EQ(sink.shown.size(), 1U);
    EXPECT_EQ(sink.shown[0].text, "LmbbParseRecord\r\n\r\nTrying to read Record #  9 after EOF.");
}

TEST_F(ReadingTest, CancelStopsAfterTheCurrentUnitAndKeepsWhatWasRead)
{
    open("Sub A ()\r\nEnd Sub\r\nSub B ()\r\nEnd Sub\r\nSub C ()\r\nEnd Sub\r\n");
    // The request is set before the reading starts, yet one unit is still read: a cancel is
    // honoured between units, so no record is left half done.
    Reading().CancelRequest = true;
    // A target of -1 asks for everything up to the end of the file.
    int16_t target = -1;
    documents::LmbbParseRecord(target, &label);
    EXPECT_EQ(support::Status, support::StatusAborted);
    EXPECT_EQ(recordCount(), 1);
    // The file stays open after a cancel, which lets a later call go on from record 2 instead of
    // starting again.
    EXPECT_TRUE(App().InputFile);
    // The request and the status are cleared by the test itself before it reads on. The entries at
    // 1, 3 and 5 then show that nothing was lost or read twice.
    Reading().CancelRequest = false;
    support::Status = 0;
    readAll();
    EXPECT_EQ(entries(), (Entries{{"A", 1}, {"B", 3}, {"C", 5}}));
}

TEST_F(ReadingTest, FindRecordsProcGivesTheEntryThatHoldsARecord)
{
    open("Dim A\r\nSub B ()\r\nEnd Sub\r\n' c\r\nSub C ()\r\nEnd Sub\r\n");
    readAll();
    // The entries start at records 1, 2 and 4, as the comment in record 4 belongs to C. Record 3
    // thus falls to B and record 4 to C. Record 0 gives the first entry, and the end record 7 the
    // last.
    const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 2}};
    for (const auto& [record, expected] : cases) {
        // Starts at a value that is no valid entry, so a call that left it unset would fail the
        // check.
        int16_t which = -1;
        documents::LmbbFindRecordsProc(record, which);
        EXPECT_EQ(which, expected) << "record " << record;
    }
}

// Reading procedure by procedure through the index gives the same records,
// levels and entries as reading the whole file at once.
class TwoReadings : public ReadingTest {
protected:
    void expectSameReadings(const std::filesystem::path& file)
    {
        // Binary mode keeps the line ends as they are in the file, so the engine receives the same
        // bytes on any platform.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();

        open(bytes.str());
        readAll();
        // This has to be a copy: the second open() below replaces the contents of the store, and a
        // reference would compare the second reading with itself.
        const engine::SourceStore straight = App().Store;
        const Entries straightEntries = entries();

        open(bytes.str());
        // Goes from procedure to procedure until the input file closes, which happens at its end.
        // After each search the position moves on by one record if more were read, then to the
        // start of the entry that holds the last record read. Taking the larger value keeps it
        // from going back.
        int16_t record = 0;
        while (App().InputFile) {
            documents::LmbbGetNextProc(record);
            record = App().Store.RecordCount > record ? static_cast<int16_t>(record + 1) : record;
            int16_t which = 0;
            documents::LmbbFindRecordsProc(App().Store.RecordCount, which);
            record = std::max(record, Reading().vLmbProc[static_cast<size_t>(which)].Record);
        }
        const engine::SourceStore& stepped = App().Store;
        EXPECT_EQ(entries(), straightEntries) << file;
        // Checked before the loop because the loop uses the same record numbers in both stores; a
        // shorter one would be read past its end.
        ASSERT_EQ(stepped.RecordCount, straight.RecordCount) << file;
        for (int r = 1; r <= straight.RecordCount; ++r) {
            const engine::Record& a = stepped.Records[static_cast<size_t>(r)];
            const engine::Record& b = straight.Records[static_cast<size_t>(r)];
            ASSERT_EQ(a.Indent, b.Indent) << file << " record " << r;
            // Token positions are compared relative to each record's first token, so the two
            // stores need not number their tokens alike.
            ASSERT_EQ(a.LastToken - a.FirstToken, b.LastToken - b.FirstToken) << file << " record " << r;
            // A record without tokens has 0 as its first token. The difference of its bounds would
            // still let the loop run once, so the second condition skips it.
            for (int t = 0; t <= b.LastToken - b.FirstToken && b.FirstToken > 0; ++t)
                ASSERT_EQ(stepped.Tokens[static_cast<size_t>(a.FirstToken + t)].Text,
                          straight.Tokens[static_cast<size_t>(b.FirstToken + t)].Text)
                    << file << " record " << r;
        }
        EXPECT_EQ(host.enables, host.disables) << "every search gives the controls back";
        EXPECT_FALSE(host.busy);
    }
};

TEST_F(TwoReadings, OnTheExamples)
{
    for (const char* name : {"LEDGER.BAS", "LEDGER.FRM", "INVOICE.BAS", "ACCOUNT.CLS"}) {
        const std::filesystem::path file = std::filesystem::path(LUMBRA_SOURCE_DIR) / "examples" / name;
        // A missing file would read as an empty text, on which both readings agree, and the test
        // would pass without having compared anything.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        expectSameReadings(file);
    }
    // Makes the balance of enables and disables meaningful: with no search at all both counts
    // would be 0 and equal.
    EXPECT_GT(host.disables, 0);
}

TEST_F(ReadingTest, EveryClassModuleOfTheCorpusHasOneDeclarationsEntry)
{
    int classes = 0;
    for (const std::filesystem::path& path : corpusSources()) {
        std::string extension = path.extension().string();
        // toupper is undefined for negative values, which a plain char can have, hence the cast.
        // Folding the case lets ".cls" and ".CLS" both count.
        for (char& c : extension)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (extension != ".CLS")
            continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        open(bytes.str(), "4");
        readAll();
        const Entries found = entries();
        // The count must be exactly one: none would mean that the header swallowed the
        // declarations, and two that the index split them.
        EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const auto& e) { return e.first == "<Declarations>"; }),
                  1)
            << path;
        ++classes;
    }
    // Without a class module the loop checks nothing, so an empty run is reported as a missing
    // corpus instead of passing unnoticed.
    if (classes == 0)
        LUMBRA_CORPUS_MISSING("no class modules in a corpus at " << LUMBRA_CORPUS_DIR);
}

TEST_F(TwoReadings, OnTheCorpus)
{
    const std::filesystem::path corpus(LUMBRA_CORPUS_DIR);
    // Checked first because the directory iterator below throws when its folder does not exist.
    if (!std::filesystem::is_directory(corpus))
        LUMBRA_CORPUS_MISSING("no corpus at " << corpus);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The test for a regular file keeps out folders whose names happen to end in a source
        // extension.
        if (!entry.is_regular_file() || (extension != ".BAS" && extension != ".FRM" && extension != ".CLS"))
            continue;
        expectSameReadings(entry.path());
        // Messages of one file are dropped so that they do not pile up over the whole corpus; this
        // test judges the two readings, not the reports.
        sink.shown.clear();
        ++files;
    }
    // A corpus folder that exists but holds no source files must fail, since nothing would have
    // been compared.
    EXPECT_GT(files, 0);
}

} // namespace lumbra::testing
