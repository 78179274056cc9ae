// The record reader and tokenizer: token texts, classes and white space.
#include "engine_fixture.h"

namespace lumbra::testing {
namespace {

using namespace engine;

// Reads small sources with the fixture's read and checks the records and tokens left in store.
// Records and tokens count from 1; a record names its first and last token, and a record without
// tokens marks the end of the file. The first tests cover how a line is split, classified and put
// together again, the next ones continuation marks and line ends, and the last the limits on
// record size, tokens and records. When a limit is passed, read returns false, a message reaches
// sink, and a substitute record stands where reading stopped.
class ReaderTest : public EngineTest {};

// One record and the exact token texts expected, white space left out.
struct TokenCase {
    const char* name;
    const char* record;
    const char* dialect;
    std::vector<std::string> texts;
};

TEST_F(ReaderTest, SplitsRecordsIntoTokens)
{
    // What comes before decides how a character is read. After "=" the sign belongs to the number,
    // so "y = -5" has three tokens; after a name it is an operator, so "y = a-5" has five. A date
    // keeps its opening "#" and leaves the closing one as a token of its own. In "x! = 1" the "!"
    // is part of the name, but between two names it stands alone.
    const TokenCase cases[] = {
        {"assignment", "x=1", "3", {"x", "=", "1"}},
        {"assignmentSpaced", "x = 1", "3", {"x", "=", "1"}},
        {"negativeNumber", "y = -5", "3", {"y", "=", "-5"}},
        {"subtraction", "y = a-5", "3", {"y", "=", "a", "-", "5"}},
        {"exponentNumber", "z = 1.5E+10", "3", {"z", "=", "1.5E+10"}},
        {"hexNumber", "z = &H1F", "3", {"z", "=", "&H1F"}},
        {"ampersand", "s = a & b", "3", {"s", "=", "a", "&", "b"}},
        {"dateLiteral", "d = #1/1/95#", "3", {"d", "=", "#1/1/95", "#"}},
        {"dateAndTime", "d = #1/1/95 10:30:00 PM#", "4", {"d", "=", "#1/1/95 10:30:00 PM", "#"}},
        {"fileNumberThenDouble", "Print #1, x#", "3", {"Print", "#", "1", ",", "x#"}},
        {"fileNumberThenSeparator", "Close #1: y# = 0", "3", {"Close", "#", "1", ":", "y#", "=", "0"}},
        {"printChannel", "Print #1, x", "3", {"Print", "#", "1", ",", "x"}},
        {"typeSuffix", "x! = 1", "3", {"x!", "=", "1"}},
        {"bang", "Forms!Form1.Caption = s", "3", {"Forms", "!", "Form1", ".", "Caption", "=", "s"}},
        {"underscoreInName", "my_var = 2", "3", {"my_var", "=", "2"}},
        {"comparisons", "If a <= b Or a <> c Then", "3", {"If", "a", "<=", "b", "Or", "a", "<>", "c", "Then"}},
        {"string", "s = \"a, b: 'c\" & t", "3", {"s", "=", "\"a, b: 'c\"", "&", "t"}},
        {"doubledQuotes", "s = \"say \"\"hi\"\"\"", "3", {"s", "=", "\"say \"\"hi\"\"\""}},
        {"comment", "x = 1 ' it's \"here\": yes", "3", {"x", "=", "1", "' it's \"here\": yes"}},
        {"rem", "Rem a: b 'c", "3", {"Rem a: b 'c"}},
        {"remAfterColon", "x = 1: REM done", "3", {"x", "=", "1", ":", "REM done"}},
        {"unterminatedString", "s = \"abc", "3", {"s", "=", "\"abc"}},
        {"namedArgumentVb4", "Foo Arg:=1", "4", {"Foo", "Arg", ":=", "1"}},
        {"namedArgumentVb3", "Foo Arg:=1", "3", {"Foo", "Arg", ":", "=", "1"}},
        {"label", "Retry: x = 1", "3", {"Retry", ":", "x", "=", "1"}},
    };
    for (const TokenCase& c : cases) {
        ASSERT_TRUE(read(std::string(c.record) + "\r\n", c.dialect)) << c.name;
        EXPECT_EQ(texts(1), c.texts) << c.name;
    }
}

// Checks a single token of a record, where TokenCase checks the whole split.
struct ClassCase {
    const char* name;
    const char* record;
    const char* dialect;
    int token; // within the record, from 1
    int16_t tokenClass;
    int32_t detail;
};

TEST_F(ReaderTest, ClassifiesTokens)
{
    // A colon after a name that starts the record makes that name a label; after a whole statement
    // it is a separator. In dialect 4 ":=" is one token, which the reader leaves Unclassified with
    // detail 0. In dialect 3 the same text gives a separator followed by "=".
    const ClassCase cases[] = {
        {"name", "x = 1", "3", 1, TokenClass::Identifier, TokenDetail::Name},
        {"number", "x = 1", "3", 3, TokenClass::Literal, TokenDetail::Number},
        {"equals", "x = 1", "3", 2, TokenClass::Operator, TokenDetail::Punctuation},
        {"negative", "y = -5", "3", 3, TokenClass::Literal, TokenDetail::Number},
        {"minus", "y = a-5", "3", 4, TokenClass::Operator, TokenDetail::Punctuation},
        {"hex", "z = &H1F", "3", 3, TokenClass::Literal, TokenDetail::Number},
        {"ampersand", "s = a & b", "3", 4, TokenClass::Operator, TokenDetail::Punctuation},
        {"date", "d = #1/1/95#", "3", 3, TokenClass::Literal, TokenDetail::Date},
        {"dateClose", "d = #1/1/95#", "3", 4, TokenClass::Operator, TokenDetail::Punctuation},
        {"hash", "Print #1, x", "3", 2, TokenClass::Operator, TokenDetail::Punctuation},
        {"channel", "Print #1, x", "3", 3, TokenClass::Literal, TokenDetail::Number},
        {"string", "s = \"a\"", "3", 3, TokenClass::Literal, TokenDetail::String},
        {"comment", "x = 1 ' c", "3", 4, TokenClass::Special, TokenDetail::Comment},
        {"rem", "REM c", "3", 1, TokenClass::Special, TokenDetail::Comment},
        {"lineNumber", "100 x = 1", "3", 1, TokenClass::Special, TokenDetail::LabelDefinition},
        {"labelName", "Retry: x = 1", "3", 1, TokenClass::Special, TokenDetail::LabelDefinition},
        {"labelColon", "Retry: x = 1", "3", 2, TokenClass::Separator, TokenDetail::LabelColon},
        {"separator", "x = 1: y = 2", "3", 4, TokenClass::Separator, TokenDetail::StatementSeparator},
        {"separatorVb4", "x = 1: y = 2", "4", 4, TokenClass::Separator, TokenDetail::StatementSeparator},
        {"labelVb4", "Retry: x = 1", "4", 2, TokenClass::Separator, TokenDetail::LabelColon},
        {"namedArgVb4", "Foo Arg:=1", "4", 3, TokenClass::Unclassified, 0},
        {"colonThenEqualsVb3", "Foo Arg:=1", "3", 3, TokenClass::Separator, TokenDetail::StatementSeparator},
        {"bangOperator", "Forms!Form1.Caption = s", "3", 2, TokenClass::Operator, TokenDetail::Punctuation},
        {"blank", "   \t ", "3", 1, TokenClass::Special, TokenDetail::BlankRecord},
    };
    for (const ClassCase& c : cases) {
        ASSERT_TRUE(read(std::string(c.record) + "\r\n", c.dialect)) << c.name;
        // FirstToken is itself token 1 of the record, hence the - 1: with FirstToken 1 and token 3
        // this is 1 + 3 - 1 = 3.
        const Token& t = token(record(1).FirstToken + c.token - 1);
        EXPECT_EQ(t.Class, c.tokenClass) << c.name << " '" << t.Text << "'";
        EXPECT_EQ(t.Detail, c.detail) << c.name << " '" << t.Text << "'";
    }
}

TEST_F(ReaderTest, KeywordsAreMarkedAndKeepTheirClass)
{
    ASSERT_TRUE(read("if x then\r\n"));
    const Token& t = token(1);
    EXPECT_TRUE(t.IsKeyWord);
    // The reader only marks a keyword and links it to its table entry; the class is left open.
    EXPECT_EQ(t.Class, TokenClass::Unclassified);
    // pKeyWord is an index into the table of the dialect in use, where words are held in capitals:
    // "if" leads to "IF".
    EXPECT_EQ(Bab.KeyWords[static_cast<size_t>(t.pKeyWord)].KeyWord, "IF");
    EXPECT_FALSE(token(2).IsKeyWord);
}

TEST_F(ReaderTest, LeadingSpaceRebuildsTheRecord)
{
    // White space is uneven on purpose, so that a blank lost or added between tokens shows.
    // Strings with byte 0 need an explicit length, because a plain literal would end at the first
    // one.
    const std::string records[] = {
        "    x = 1",
        "\tIf  a  =  b  Then   ' note",
        "  d = #1/1/95#",
        "  d =  # 1/1/95 #",
        "Print # 1 ,  x",
        "  s = \"a  \"\"b\"\"  \" & t",
        "x!  =  1",
        "a <= b: c <> d",
        "  Foo Arg:=1,  Other := 2",
        "100   GoTo 200",
        "  s = \"unterminated, yes",
        "\xe9t\xe9 = \"\x93quoted\x94\"", // Windows-1252 bytes stay as they are
        std::string("\0x", 2),            // byte 0 is a character like any other
        std::string("  a = \0\0 + 1", 13),
    };
    for (const std::string& r : records) {
        // Both dialects are tried because they split ":=" differently, and either split must give
        // back the same text.
        for (const char* dialect : {"3", "4"}) {
            ASSERT_TRUE(read(r + "\r\n", dialect)) << r;
            std::string expected(r);
            // Blanks after the last token lead no token, so they are not expected in the rebuilt
            // text.
            while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\t'))
                expected.pop_back();
            EXPECT_EQ(joined(1), expected) << "dialect " << dialect;
        }
    }
}

TEST_F(ReaderTest, BlankRecordHasOneEmptyToken)
{
    // Even a blank line has a token, so FirstToken is not 0 and the record cannot be taken for the
    // end of the file. Its white space is not kept in that token.
    ASSERT_TRUE(read("  \t  \r\n"));
    const Record& r = record(1);
    EXPECT_EQ(r.FirstToken, r.LastToken);
    EXPECT_EQ(token(r.FirstToken).Text, "");
    EXPECT_EQ(token(r.FirstToken).LeadingSpace, "");
}

TEST_F(ReaderTest, ARecordThatStartsWithByteZeroKeepsItsBytes)
{
    // The length is given because of the byte 0: 11 bytes for the first line, 4 for the second and
    // 8 for the third make 23.
    ASSERT_TRUE(read(std::string("If a Then\r\n\0x\r\nEnd If\r\n", 23)));
    const Token& t = token(record(2).FirstToken);
    EXPECT_EQ(t.Text, std::string("\0x", 2));
    EXPECT_FALSE(t.Class == TokenClass::Special && t.Detail == TokenDetail::BlankRecord) << "not a blank record";
}

TEST_F(ReaderTest, ContinuationMarkSetsContinuedAndIsDropped)
{
    // An underscore after a blank is the mark and leaves no token, only ContinuedBit on the last
    // token before it. In "c_" it belongs to the name, so record 3 ends its statement.
    ASSERT_TRUE(read("x = a + _\r\n    b\r\ny = c_\r\n"));
    EXPECT_EQ(texts(1), (std::vector<std::string>{"x", "=", "a", "+"}));
    EXPECT_EQ(token(record(1).LastToken).Continued & ContinuedBit, ContinuedBit);
    EXPECT_EQ(texts(3), (std::vector<std::string>{"y", "=", "c_"}));
    EXPECT_EQ(token(record(3).LastToken).Continued, 0);
}

// A continued statement cannot carry a line number: a number that starts a
// continuation record is a literal like any other.
TEST_F(ReaderTest, NumberStartingAContinuationRecordIsALiteral)
{
    // Record 2 continues record 1, so its leading 2 is an array element. Record 3 starts a new
    // statement, so its leading 10 is a line number.
    ASSERT_TRUE(read("a = Array(1, _\r\n    2, 3)\r\n10 b = 1\r\n"));
    const Token& continued = token(record(2).FirstToken);
    EXPECT_EQ(continued.Class, TokenClass::Literal) << continued.Text;
    EXPECT_EQ(continued.Detail, TokenDetail::Number) << continued.Text;
    const Token& lineNumber = token(record(3).FirstToken);
    EXPECT_EQ(lineNumber.Class, TokenClass::Special) << lineNumber.Text;
    EXPECT_EQ(lineNumber.Detail, TokenDetail::LabelDefinition) << lineNumber.Text;
}

TEST_F(ReaderTest, BackslashAtTheEndIsAnOperatorNotAContinuation)
{
    ASSERT_TRUE(read("x = a \\\r\n"));
    EXPECT_EQ(texts(1).back(), "\\");
    EXPECT_EQ(token(record(1).LastToken).Continued, 0);
}

TEST_F(ReaderTest, ColonInFormDefinitionIsPunctuation)
{
    // The End in record 4 closes the form definition, so record 5 is read as code. The colon is
    // the fourth token in both records, after Icon, = and the string, and after x, = and 1, hence
    // the + 3.
    ASSERT_TRUE(read("VERSION 2.00\r\nBegin Form Form1\r\n   Icon = \"F.FRX\":0000\r\nEnd\r\nx = 1: y = 2\r\n"));
    const Token& inForm = token(record(3).FirstToken + 3);
    EXPECT_EQ(inForm.Text, ":");
    EXPECT_EQ(inForm.Class, TokenClass::Operator);
    const Token& inCode = token(record(5).FirstToken + 3);
    EXPECT_EQ(inCode.Class, TokenClass::Separator);
}

// One text of two lines, with the line end the file should report first and whether its last line
// is ended.
struct EndingCase {
    const char* name;
    std::string bytes;
    LineEnding first;
    bool finalEnded;
};

TEST_F(ReaderTest, RecordsEndAtCrLfLfOrCr)
{
    const EndingCase cases[] = {
        {"crlf", "a = 1\r\nb = 2\r\n", LineEnding::CrLf, true},
        {"lf", "a = 1\nb = 2\n", LineEnding::Lf, true},
        {"cr", "a = 1\rb = 2\r", LineEnding::Cr, true},
        {"noFinalEnd", "a = 1\r\nb = 2", LineEnding::CrLf, false},
    };
    for (const EndingCase& c : cases) {
        ASSERT_TRUE(read(c.bytes)) << c.name;
        EXPECT_EQ(realRecords(), 2) << c.name;
        EXPECT_EQ(joined(1), "a = 1") << c.name;
        EXPECT_EQ(joined(2), "b = 2") << c.name;
        // The end record follows the two lines whether or not the last one has a line end.
        EXPECT_TRUE(isEndOfFileRecord(record(3))) << c.name;
        EXPECT_EQ(file.firstLineEnding(), c.first) << c.name;
        EXPECT_EQ(file.finalLineEnded(), c.finalEnded) << c.name;
        EXPECT_TRUE(sink.shown.empty()) << c.name;
    }
}

TEST_F(ReaderTest, LongLfFileIsNotOneTooBigRecord)
{
    // Each line has 49 characters, 19,600 in all. Were a lone LF not taken as a line end, the
    // whole text would be one record over the limit of 2048.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "x = x + 1 ' a comment that makes the line longer\n";
    ASSERT_GT(text.size(), 2048u);
    EXPECT_TRUE(read(text));
    EXPECT_EQ(realRecords(), 400);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(ReaderTest, RecordTooBigStopsReadingAndKeepsWhatWasRead)
{
    // 2049 is one character over the limit. "b = 2" is never read: the three records are the first
    // line, the substitute and the end record.
    const std::string text = "a = 1\r\n" + std::string(2049, 'x') + "\r\nb = 2\r\n";
    EXPECT_FALSE(read(text));
    EXPECT_TRUE(file.stoppedEarly());
    EXPECT_EQ(support::Status, support::StatusInvalidData);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "The following error occured reading record: 2. Remainder of file not processed."
                                  "\r\n\r\nRecord too big -- greater than 2048 characters");
    EXPECT_EQ(sink.shown[0].icon, platform::MessageIcon::Exclamation);
    ASSERT_EQ(store.RecordCount, 3);
    EXPECT_EQ(joined(1), "a = 1");
    EXPECT_EQ(texts(2), std::vector<std::string>{"???InvalidRecord???"});
    EXPECT_EQ(token(record(2).FirstToken).Class, TokenClass::Invalid);
    EXPECT_TRUE(isEndOfFileRecord(record(3)));
}

TEST_F(ReaderTest, RecordOfExactly2048CharactersIsRead)
{
    // The five characters before the y's and the closing quote make 2042 + 6 = 2048, the largest
    // record allowed.
    EXPECT_TRUE(read("x = \"" + std::string(2042, 'y') + "\"\r\n"));
    EXPECT_EQ(joined(1).size(), 2048u);
}

TEST_F(ReaderTest, TooManyTokensStopsWithoutTouchingEarlierRecords)
{
    // 32766 tokens fill the store exactly; the next record cannot be taken.
    std::string text;
    // 10922 lines of three tokens make 32766. The line "d" is therefore record 10923, which
    // becomes the substitute, and the end record is 10924.
    for (int i = 0; i < 10922; ++i)
        text += "a b c\r\n";
    text += "d\r\n";
    EXPECT_FALSE(read(text));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.shown[0].text.find("Too many tokens -- more than 32766"), std::string::npos);
    EXPECT_NE(sink.shown[0].text.find("record: 10923."), std::string::npos);
    EXPECT_EQ(texts(10922), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(texts(10923), std::vector<std::string>{"???InvalidRecord???"});
    EXPECT_TRUE(isEndOfFileRecord(record(10924)));
    EXPECT_EQ(store.RecordCount, 10924);
}

// The store's limits are the files' limits: 32766 tokens, and 32766 records before the end record.
TEST_F(ReaderTest, AFileOfExactly32766OneTokenLinesIsReadWhole)
{
    // With one token a line, the limits on tokens and on records are reached together.
    std::string text;
    for (int i = 0; i < 32766; ++i)
        text += "x\r\n";
    EXPECT_TRUE(read(text));
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text;
    EXPECT_EQ(store.TokenCount, 32766);
    EXPECT_EQ(texts(32766), std::vector<std::string>{"x"});
    EXPECT_TRUE(isEndOfFileRecord(record(32767)));
    EXPECT_EQ(store.RecordCount, 32767);

    // One line more: the line that does not fit becomes the substitute, and the end record still follows.
    EXPECT_FALSE(read(text + "x\r\n"));
    ASSERT_EQ(sink.shown.size(), 1u);
    // The message names record 32766, not 32767: the substitute takes the last place before the
    // end record, where the file that fits had an "x". RecordCount is thus the same in both cases.
    EXPECT_NE(sink.shown[0].text.find("record: 32766."), std::string::npos) << sink.shown[0].text;
    EXPECT_EQ(texts(32766), std::vector<std::string>{"???InvalidRecord???"});
    EXPECT_TRUE(isEndOfFileRecord(record(32767)));
    EXPECT_EQ(store.RecordCount, 32767);
}

TEST_F(ReaderTest, ManyRecordsGrowTheRecordArray)
{
    std::string text;
    // The number in each line shows that records read early survive when the array grows, and that
    // late ones land in their own place.
    for (int i = 0; i < 3001; ++i)
        text += "x = " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(read(text));
    EXPECT_EQ(realRecords(), 3001);
    EXPECT_EQ(joined(1), "x = 0");
    EXPECT_EQ(joined(3000), "x = 2999");
    EXPECT_EQ(joined(3001), "x = 3000");
    // 3001 lines, the end record and the unused element 0 make 3003.
    EXPECT_GE(store.Records.size(), 3003u);
}

TEST_F(ReaderTest, EmptyFileYieldsNoRecord)
{
    // Unlike a file with lines, an empty one does not even get an end record.
    EXPECT_TRUE(read(""));
    EXPECT_EQ(store.RecordCount, 0);
    support::Status = 0;
    // Asking for a record past the end sets a status and shows no message.
    BabParseRecord(file, store);
    EXPECT_EQ(support::Status, support::StatusEndOfFile);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(ReaderTest, SingleAssignmentThenEndOfFileRecord)
{
    // The three tokens have the numbers 1 to 3. As numbering starts at 1, the zeros in the end
    // record mean that it has neither tokens nor statements.
    ASSERT_TRUE(read("x = 1\r\n"));
    EXPECT_EQ(store.RecordCount, 2);
    EXPECT_EQ(record(1).FirstToken, 1);
    EXPECT_EQ(record(1).LastToken, 3);
    const Record& eof = record(2);
    EXPECT_EQ(eof.FirstToken, 0);
    EXPECT_EQ(eof.LastToken, 0);
    EXPECT_EQ(eof.FirstStatement, 0);
    EXPECT_EQ(eof.LastStatement, 0);
}

} // namespace
} // namespace lumbra::testing
