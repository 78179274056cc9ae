// Statement analysis and indentation: levels, statement classes and flags,
// label references, record-to-statement links.
#include "engine_fixture.h"

#include "corpus_files.h"

#include "support/logging.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace lumbra::testing {
namespace {

using namespace engine;

// Adds nothing to the engine fixture but the suite's name. Records, statements and tokens are
// numbered from 1 in these tests, and 0 in a link means none.
class AnalysisTest : public EngineTest {};

// One source text with its expected levels; levels needs one entry for each line, because the two
// lists are compared whole.
struct IndentCase {
    const char* name;
    const char* dialect;
    std::vector<const char*> lines;
    std::vector<int> levels;
};

// Ends every line with CR LF, the last one too, so the text never closes on an unfinished line.
std::string joinLines(const std::vector<const char*>& lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// An opening line keeps the old level and raises the lines after it, while a closing or dividing
// line such as Next, Else or Case steps back itself. "Next J, I" closes two loops and so drops
// from 2 to 0. In "Next a(1, 2), I" the comma inside the parentheses does not count, so that line
// closes two loops and not three.
TEST_F(AnalysisTest, IndentationLevels)
{
    // Procedures add no level of their own. In unclosedBlockResetByProcedure the open If leaves
    // End Sub and even the "Sub T" line at 1; the return to 0 shows from the line after it. A
    // continuation record, as in continuedBlockIf, keeps the level of the record it continues.
    const IndentCase cases[] = {
        {"forNext", "3", {"For I = 1 To 3", "x = I", "Next"}, {0, 1, 0}},
        {"singleLineIf", "3", {"If X Then Y = 1", "z = 2"}, {0, 0}},
        {"blockIf", "3", {"If X Then", "Y = 1", "End If", "z = 2"}, {0, 1, 0, 0}},
        {"ifThenColon", "3", {"If X Then: Y = 1", "z = 2"}, {0, 0}},
        {"forNextOneLine", "3", {"For I = 1 To 3: Next I", "z = 2"}, {0, 0}},
        {"nextTwoVariables", "3", {"For I = 1 To 3", "For J = 1 To 3", "x = I", "Next J, I", "z = 2"}, {0, 1, 2, 0, 0}},
        {"nextWithArrayIndex",
         "3",
         {"For I = 1 To 3", "For a(1, 2) = 1 To 3", "Next a(1, 2), I", "z = 2"},
         {0, 1, 0, 0}},
        {"elseBranch",
         "3",
         {"If X Then", "a = 1", "ElseIf Y Then", "a = 2", "Else", "a = 3", "End If"},
         {0, 1, 0, 1, 0, 1, 0}},
        {"selectCase",
         "3",
         {"Select Case x", "Case 1", "a = 1", "Case Else", "a = 2", "End Select", "b = 1"},
         {0, 0, 1, 0, 1, 0, 0}},
        {"doLoop", "3", {"Do While x < 3", "x = x + 1", "Loop", "y = 1"}, {0, 1, 0, 0}},
        {"whileWend", "3", {"While x < 3", "x = x + 1", "Wend"}, {0, 1, 0}},
        {"typeBlock", "3", {"Type Point", "x As Integer", "End Type"}, {0, 1, 0}},
        {"withBlockVb4", "4", {"With Text1", ".Text = \"\"", "End With"}, {0, 1, 0}},
        {"procedure", "3", {"Sub S ()", "x = 1", "End Sub"}, {0, 0, 0}},
        {"procedureBodyBlocks", "3", {"Sub S ()", "If a Then", "b = 1", "End If", "End Sub"}, {0, 0, 1, 0, 0}},
        {"unclosedBlockResetByProcedure",
         "3",
         {"Sub S ()", "If a Then", "End Sub", "Sub T ()", "x = 1"},
         {0, 0, 1, 1, 0}},
        {"privateSubVb4", "4", {"Private Sub S ()", "If a Then", "End If", "End Sub"}, {0, 0, 0, 0}},
        {"lineNumberedIf", "3", {"100 If a Then", "b = 1", "200 End If"}, {0, 1, 0}},
        {"labelledIf", "3", {"Retry: If a Then", "b = 1", "End If"}, {0, 1, 0}},
        {"continuedBlockIf", "4", {"If a And _", "    b Then", "c = 1", "End If"}, {0, 0, 1, 0}},
        {"commentAfterThen", "3", {"If a Then ' test", "b = 1", "End If"}, {0, 1, 0}},
        {"conditionalCompilationVb4", "4", {"#If Win32 Then", "x = 1", "#Else", "x = 2", "#End If"}, {0, 1, 0, 1, 0}},
        {"exitDoesNotClose", "3", {"Do", "Exit Do", "Loop"}, {0, 1, 0}},
        {"bareEnd", "3", {"If a Then", "End", "End If"}, {0, 1, 0}},
        {"declareIsNoProcedure", "3", {"If a Then", "Declare Function F Lib \"k\" () As Integer", "End If"}, {0, 1, 0}},
    };
    for (const IndentCase& c : cases) {
        // Stops the table when a text cannot be read, since the levels would then say nothing; a
        // wrong level below lets the other rows run on.
        ASSERT_TRUE(read(joinLines(c.lines), c.dialect)) << c.name;
        EXPECT_EQ(indents(), c.levels) << c.name;
    }
}

// Inside a form definition Begin and BeginProperty open levels, and a bare End closes one. In code
// a bare End is an ordinary statement, as the bareEnd row of IndentationLevels shows.
TEST_F(AnalysisTest, FormDefinitionBlock)
{
    const std::vector<const char*> lines = {
        "VERSION 4.00",
        "Begin VB.Form Form1",
        "   Caption = \"Form1\"",
        "   BeginProperty Font",
        "      Name = \"MS Sans Serif\"",
        "   EndProperty",
        "   Begin VB.CommandButton cmdOK",
        "      Caption = \"OK\"",
        "   End",
        "End",
        "Attribute VB_Name = \"Form1\"",
        "Private Sub cmdOK_Click ()",
        "If a Then",
        "b = 1",
        "End If",
        "End Sub",
    };
    ASSERT_TRUE(read(joinLines(lines), "4"));
    EXPECT_EQ(indents(), (std::vector<int>{0, 0, 1, 1, 2, 1, 1, 2, 1, 0, 0, 0, 0, 1, 0, 0}));
    // The definition reaches from VERSION to the End of the outermost Begin, record 10. The
    // Attribute line already belongs to the code.
    for (int r = 1; r <= 10; ++r)
        EXPECT_TRUE(statementOf(r).Flags & StatementFlags::FormDefinition) << "record " << r;
    for (int r = 11; r <= 16; ++r)
        EXPECT_FALSE(statementOf(r).Flags & StatementFlags::FormDefinition) << "record " << r;
}

// The picture property has a colon outside its quotes. It must not upset the block, so the End
// that follows is back at 0.
TEST_F(AnalysisTest, Vb3FormWithPictureColon)
{
    ASSERT_TRUE(read(joinLines({"VERSION 2.00", "Begin Form Form1", "   Icon = \"F.FRX\":0000", "End",
                                "Sub Form_Load ()", "End Sub"}),
                     "3"));
    EXPECT_EQ(indents(), (std::vector<int>{0, 0, 1, 0, 0, 0}));
}

// BEGIN names no object here and is written in capitals, yet it opens a level that END closes,
// just as in a form.
TEST_F(AnalysisTest, ClassHeaderBlockVb4)
{
    ASSERT_TRUE(read(joinLines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                "Attribute VB_Name = \"Class1\"", "Public Function F ()", "End Function"}),
                     "4"));
    EXPECT_EQ(indents(), (std::vector<int>{0, 0, 1, 0, 0, 0, 0}));
    // The VERSION line and its BEGIN ... END are one header unit, as a form's definition is.
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(statementOf(r).Flags & StatementFlags::FormDefinition) << "record " << r;
    EXPECT_FALSE(statementOf(5).Flags & StatementFlags::FormDefinition);
}

// For, If, Select Case, Do and While blocks are all closed before their procedure ends, so the
// levels cancel out. A block left open would put End Sub at 1.
TEST_F(AnalysisTest, IndentationIsBackToZeroAfterEveryEndSub)
{
    const std::vector<const char*> lines = {
        "Sub A ()", "For i = 1 To 2", "If x Then",    "Select Case i", "Case 1",  "Do",
        "Loop",     "End Select",     "End If",       "Next i",        "End Sub", "Function B () As Integer",
        "While c",  "Wend",           "End Function",
    };
    ASSERT_TRUE(read(joinLines(lines)));
    for (int r = 1; r <= realRecords(); ++r) {
        const Statement& st = statementOf(r);
        if (st.Class == StatementClass::ProcedureEnd) {
            EXPECT_EQ(record(r).Indent, 0) << "record " << r;
        }
    }
    // The running level that the parser carries from record to record; it lives in Bab and not in
    // the store.
    EXPECT_EQ(Bab.File.IndentLevel, 0);
}

// Comments directly above a procedure are tied to it: TiedTo of records 3 and 4 holds 5, the
// record of "Sub S". The blank line above them and the comment after End Sub stay untied with 0.
TEST_F(AnalysisTest, ProcedureHeadTiesAndStatementClasses)
{
    ASSERT_TRUE(read(joinLines({"x = 1", "", "' about S", "' more", "Sub S ()", "End Sub", "' last"})));
    EXPECT_EQ(statementOf(2).Class, StatementClass::BlankStatement);
    EXPECT_EQ(record(2).TiedTo, 0);
    EXPECT_EQ(record(3).TiedTo, 5);
    EXPECT_EQ(record(4).TiedTo, 5);
    EXPECT_EQ(statementOf(3).Class, StatementClass::CommentStatement);
    // The flag marks where the procedure's unit begins, so it sits on the first comment and not on
    // the Sub line. With no comments the Sub line carries it, as
    // SubWithoutCommentsCarriesProcedureHead checks.
    EXPECT_TRUE(statementOf(3).Flags & StatementFlags::ProcedureHead);
    EXPECT_FALSE(statementOf(5).Flags & StatementFlags::ProcedureHead);
    EXPECT_EQ(statementOf(5).Class, StatementClass::ProcedureStart);
    EXPECT_TRUE(statementOf(5).Flags & StatementFlags::KeepLeadingComments);
    EXPECT_EQ(statementOf(6).Class, StatementClass::ProcedureEnd);
    EXPECT_FALSE(statementOf(6).Flags & StatementFlags::Outdent);
    EXPECT_EQ(statementOf(7).Class, StatementClass::CommentStatement);
    EXPECT_EQ(record(7).TiedTo, 0);
}

TEST_F(AnalysisTest, SubWithoutCommentsCarriesProcedureHead)
{
    ASSERT_TRUE(read(joinLines({"Sub S ()", "End Sub"})));
    EXPECT_TRUE(statementOf(1).Flags & StatementFlags::ProcedureHead);
}

// An assignment without Let has no keyword of its own, so the equals sign, token 2, serves as the
// verb and points to the Let entry.
TEST_F(AnalysisTest, AssignmentVerbIsLet)
{
    ASSERT_TRUE(read("X = 1\r\n"));
    const Statement& st = statementOf(1);
    ASSERT_EQ(st.Verb, 2);
    EXPECT_EQ(token(2).pKeyWord, Bab.LetKeyWord);
    // Rules out that the comparison above held merely because both sides were 0.
    EXPECT_NE(Bab.LetKeyWord, 0);
}

// Static and Global only qualify what follows, so the verb has to be the later word, Function or
// Const.
TEST_F(AnalysisTest, VerbAfterClassOverride)
{
    ASSERT_TRUE(read("Static Function F ()\r\nEnd Function\r\nGlobal Const A = 1\r\n"));
    EXPECT_EQ(token(statementOf(1).Verb).Text, "Function");
    EXPECT_EQ(statementOf(1).Class, StatementClass::ProcedureStart);
    EXPECT_EQ(token(statementOf(3).Verb).Text, "Const");
}

// The marked texts are listed in the order in which their tokens stand in the record.
struct LabelCase {
    const char* name;
    const char* record;
    std::vector<std::string> marked;
};

// A number directly after Then or Else is a jump target, whereas the Next of "Resume Next" is not
// a label. A GoTo with nothing behind it must mark nothing.
TEST_F(AnalysisTest, LabelReferences)
{
    const LabelCase cases[] = {
        {"goTo", "GoTo 100", {"100"}},
        {"goSub", "GoSub Sums", {"Sums"}},
        {"onErrorGoTo", "On Error GoTo Handler", {"Handler"}},
        {"onGoSub", "On X GoSub 10, 20", {"10", "20"}},
        {"resumeNext", "Resume Next", {}},
        {"resumeLabel", "Resume Again", {"Again"}},
        {"ifThenNumber", "If a Then 100 Else 200", {"100", "200"}},
        {"ifThenGoTo", "If a Then GoTo 100", {"100"}},
        {"ifThenStatement", "If a Then b = 1", {}},
        {"bareGoTo", "GoTo", {}},
    };
    for (const LabelCase& c : cases) {
        ASSERT_TRUE(read(std::string(c.record) + "\r\n")) << c.name;
        std::vector<std::string> marked;
        // LastToken is the index of the final token itself, so the loop includes it.
        for (int t = record(1).FirstToken; t <= record(1).LastToken; ++t) {
            if (token(t).Class == TokenClass::Special && token(t).Detail == TokenDetail::LabelReference)
                marked.push_back(token(t).Text);
        }
        EXPECT_EQ(marked, c.marked) << c.name;
    }
}

TEST_F(AnalysisTest, LabelsAndLineNumbersSetTheLabelFlag)
{
    ASSERT_TRUE(read("Handler:\r\n100 x = 1\r\ny = 2\r\n"));
    EXPECT_TRUE(statementOf(1).Flags & StatementFlags::Label);
    EXPECT_TRUE(statementOf(2).Flags & StatementFlags::Label);
    EXPECT_FALSE(statementOf(3).Flags & StatementFlags::Label);
}

// FirstStatement is the first statement that starts in a record and LastStatement the last one
// that ends there, so the middle record of a long statement has 0 in both. Record 4 starts
// statements 2 and 3 but ends only 2; record 5 ends 3 and starts and ends 4.
TEST_F(AnalysisTest, StatementsOfContinuedRecords)
{
    ASSERT_TRUE(read("x = a + _\r\n b + _\r\n c\r\ny = 1: z = _\r\n 2: w = 3\r\n"));
    // One statement over three records.
    EXPECT_EQ(record(1).FirstStatement, 1);
    EXPECT_EQ(record(1).LastStatement, 0);
    EXPECT_EQ(record(2).FirstStatement, 0);
    EXPECT_EQ(record(2).LastStatement, 0);
    EXPECT_EQ(record(3).FirstStatement, 0);
    EXPECT_EQ(record(3).LastStatement, 1);
    // y = 1 | z = 2 | w = 3 over two records.
    EXPECT_EQ(record(4).FirstStatement, 2);
    EXPECT_EQ(record(4).LastStatement, 2);
    EXPECT_EQ(record(5).FirstStatement, 4);
    EXPECT_EQ(record(5).LastStatement, 4);
    // Record 4 holds the tokens y, =, 1, : and z, which puts z at offset 4.
    EXPECT_EQ(statement(3).FirstToken, record(4).FirstToken + 4);
    // The statement ends with the colon behind the 2, at offset 1 of record 5.
    EXPECT_EQ(statement(3).LastToken, record(5).FirstToken + 1);
}

// Here the separator comes before the continuation mark, so statement 1 is complete in record 1
// and record 2 starts one of its own.
TEST_F(AnalysisTest, StatementStartingAtAContinuationRecord)
{
    ASSERT_TRUE(read("x = 1: _\r\ny = 2\r\n"));
    EXPECT_EQ(record(1).FirstStatement, 1);
    EXPECT_EQ(record(2).FirstStatement, 2);
    EXPECT_EQ(record(2).LastStatement, 2);
}

// LastToken takes in a closing colon or a trailing comment, and LastSignificant leaves both out.
// The comment does not count as a third statement.
TEST_F(AnalysisTest, StatementSeparatorBelongsToItsStatement)
{
    ASSERT_TRUE(read("a = 1: b = 2 ' c\r\n"));
    EXPECT_EQ(store.StatementCount, 2);
    EXPECT_EQ(token(statement(1).LastToken).Text, ":");
    EXPECT_EQ(token(statement(1).LastSignificant).Text, "1");
    EXPECT_EQ(token(statement(2).LastSignificant).Text, "2");
    EXPECT_EQ(token(statement(2).LastToken).Text, "' c");
}

// With fix-up traps not switched on, surplus closers hold the level at 0 and are noted in the log
// alone. The next test shows the same condition with the traps on.
TEST_F(AnalysisTest, MoreClosersThanOpenersAreRepairedQuietly)
{
    // The process number keeps test processes that run at the same time from sharing a log.
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("lumbra-closers-" + std::to_string(::getpid()) + ".log");
    // Any logging already in progress is ended first, so the file opened here receives the
    // messages of this reading.
    support::LobEnd();
    support::LobInit();
    support::LobOpen(log.string(), "S");
    ASSERT_TRUE(read(joinLines({"End If", "x = 1", "Next i", "Loop", "y = 2"})));
    support::LobEnd();
    EXPECT_EQ(indents(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(sink.shown.empty());
    std::ifstream in(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("BabParseRecord -- Internal Error"), std::string::npos);
    EXPECT_NE(text.find("Indent-level < 0."), std::string::npos);
    std::filesystem::remove(log);
}

TEST_F(AnalysisTest, MoreClosersRaiseWithFixUpTraps)
{
    Bab.FixUpTrapsEnabled = true;
    // Sets up the file by hand because the test needs single steps: the first call takes "x = 1",
    // the second meets the surplus End If and throws.
    BabInitFile(store, "3");
    file = SourceFile::fromBytes("x = 1\r\nEnd If\r\ny = 2\r\n");
    BabParseRecord(file, store);
    EXPECT_THROW(BabParseRecord(file, store), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusInternalError);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              "BabParseRecord -- Internal Error\r\n\r\nIndent-level < 0.\r\nMore information follows...");
    // The level has been brought back to 0 even though the error was raised.
    EXPECT_EQ(Bab.File.IndentLevel, 0);
}

// The stray parenthesis must not push the nesting depth below zero. Otherwise the comma would seem
// to lie inside parentheses, one loop would stay open and the last line would not be at 0.
TEST_F(AnalysisTest, ParenthesisUnderflowInNext)
{
    ASSERT_TRUE(read(joinLines({"For i = 1 To 2", "For j = 1 To 2", "Next j), i", "x = 1"})));
    EXPECT_EQ(indents(), (std::vector<int>{0, 1, 0, 0}));
}

// The last line has no line end and still becomes a record; the end-of-file record follows it as
// number 3.
TEST_F(AnalysisTest, CommentOnlyFileEndsInAUnitOfComments)
{
    ASSERT_TRUE(read("' one\r\n' two"));
    EXPECT_EQ(realRecords(), 2);
    EXPECT_EQ(record(1).TiedTo, 0);
    EXPECT_EQ(statementOf(2).Class, StatementClass::CommentStatement);
    EXPECT_TRUE(isEndOfFileRecord(record(3)));
}

// One call takes a whole unit, that is the leading comments, the code record and its
// continuations, so a caller that reads piece by piece never stops in the middle of a statement.
TEST_F(AnalysisTest, EveryUnitEndsAtAUnitBoundary)
{
    BabInitFile(store, "3");
    file = SourceFile::fromBytes("' c\r\nx = a + _\r\n b\r\ny = 2\r\n");
    BabParseRecord(file, store);
    EXPECT_EQ(store.RecordCount, 3); // the comment, the code record and its continuation
    BabParseRecord(file, store);
    EXPECT_EQ(store.RecordCount, 5); // y = 2 and the end-of-file record
    EXPECT_TRUE(file.atEnd());
}

// The long third line cannot be read while a continued statement is still open. Records 1 and 2
// stay, a placeholder stands for the third, and the end-of-file record makes four; the End If
// behind it is not read.
TEST_F(AnalysisTest, ReadingErrorInsideAUnitKeepsEarlierRecords)
{
    const std::string text = "If a Then\r\nx = 1 + _\r\n" + std::string(3000, 'y') + "\r\nEnd If\r\n";
    EXPECT_FALSE(read(text));
    EXPECT_EQ(store.RecordCount, 4);
    EXPECT_EQ(joined(1), "If a Then");
    EXPECT_EQ(joined(2), "x = 1 +");
    // The cut-off statement has still been given its level.
    EXPECT_EQ(record(2).Indent, 1);
    EXPECT_EQ(texts(3), std::vector<std::string>{"???InvalidRecord???"});
    EXPECT_TRUE(isEndOfFileRecord(record(4)));
}

TEST_F(AnalysisTest, StateIsResetForEachFile)
{
    ASSERT_TRUE(read("If a Then\r\n"));
    // Makes sure there is a raised level for the second reading to clear.
    EXPECT_EQ(Bab.File.IndentLevel, 1);
    ASSERT_TRUE(read("x = 1\r\n"));
    EXPECT_EQ(indents(), std::vector<int>{0});
}

// BabEnd takes the engine out of its initialised state, after which parsing must refuse with a
// status of its own instead of working on.
TEST_F(AnalysisTest, NotInitialised)
{
    BabEnd();
    SourceFile f = SourceFile::fromBytes("x = 1\r\n");
    EXPECT_THROW(BabParseRecord(f, store), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusNotInitialized);
}

} // namespace
} // namespace lumbra::testing

namespace lumbra::testing {
namespace {

// Real modules and forms: every record's tokens join back into the line, and
// every End Sub / End Function stands at level 0.
TEST_F(AnalysisTest, CorpusInvariants)
{
    namespace fs = std::filesystem;
    const fs::path corpus = LUMBRA_CORPUS_DIR;
    // The error-code overloads report a problem here instead of throwing, so an absent corpus
    // reaches the branch below.
    std::error_code ec;
    if (!fs::is_directory(corpus, ec))
        LUMBRA_CORPUS_MISSING("no corpus at " << corpus);
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus, ec)) {
        std::string ext = entry.path().extension().string();
        // Extensions are compared in capitals. The cast comes first because toupper is undefined
        // for negative char values.
        for (char& c : ext)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!entry.is_regular_file() || (ext != ".BAS" && ext != ".FRM" && ext != ".CLS"))
            continue;
        ++files;
        const std::string name = entry.path().string();
        BabInitFile(store, "4");
        file = SourceFile::open(name);
        ASSERT_TRUE(BabParseFile(file, store)) << name;
        // A second reader on the same file runs in step with the records, line r against record r,
        // so the comparison uses the raw text.
        SourceFile lines = SourceFile::open(name);
        for (int r = 1; r <= realRecords(); ++r) {
            std::string line(lines.readLine());
            // Blanks at the end of a line belong to no token, so they have to go before the
            // comparison.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
            std::string rebuilt = joined(r);
            // The continuation mark is kept as a bit on the last token and not as a token, so "x =
            // a + _" joins to "x = a +" and gets its " _" back here.
            if (token(record(r).LastToken).Continued & ContinuedBit)
                rebuilt += " _";
            if (line.find_first_not_of(" \t") == std::string::npos)
                line.clear();
            ASSERT_EQ(rebuilt, line) << name << " record " << r;
            // A continuation record in which no statement starts has 0 here, and there is then no
            // statement to ask for its class.
            if (record(r).FirstStatement != 0 && statementOf(r).Class == StatementClass::ProcedureEnd) {
                ASSERT_EQ(record(r).Indent, 0) << name << " record " << r;
            }
        }
    }
    // Without this a corpus folder holding no matching files would pass unnoticed.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(sink.shown.empty());
}

} // namespace
} // namespace lumbra::testing
