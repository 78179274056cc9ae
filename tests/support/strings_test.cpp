// String pieces and words.
#include "support/status.h"
#include "support/strings.h"

#include <gtest/gtest.h>

namespace lumbra::support {
namespace {

// Each test starts from a freshly started string module. StbEnd comes first because StbInit on a
// running module sets Status to StatusAlreadyInitialized, and Status and Reason are cleared last
// so that a value seen later comes from the test itself.
class StringsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StbEnd();
        StbInit();
        Status = 0;
        Reason = 0;
    }
};

TEST_F(StringsTest, PieceWithTrimmedWhiteSpace)
{
    const std::string text = " a b , c";
    StbPiece p;
    // Positions count from 1. The comma stands at 6, so Rest is 7, and Where is 2, the "a" after
    // the trimmed blank. The caller moves on by copying Rest into Start; at the end of the text
    // Delim is empty and Rest is the length plus one, here 9.
    StbExtractString(text, p, ",");
    EXPECT_EQ(p.Piece, "a b");
    EXPECT_EQ(p.WhiteSpaceOnLeft, " ");
    EXPECT_EQ(p.WhiteSpaceOnRight, " ");
    EXPECT_EQ(p.Delim, ",");
    EXPECT_EQ(p.Rest, 7);
    EXPECT_EQ(p.Where, 2);
    p.Start = p.Rest;
    StbExtractString(text, p, ",");
    EXPECT_EQ(p.Piece, "c");
    EXPECT_EQ(p.Delim, "");
    EXPECT_EQ(p.Rest, 9);
    EXPECT_EQ(p.Where, 8);
    EXPECT_EQ(p.FlagsOut, 0);
}

TEST_F(StringsTest, EmptyPieces)
{
    StbPiece p;
    // A Start beyond the end is no error: for the three characters of "abc", Rest and Where both
    // come back as 4.
    p.Start = 5;
    StbExtractString("abc", p, ",");
    EXPECT_EQ(p.Piece, "");
    EXPECT_EQ(p.Delim, "");
    EXPECT_EQ(p.Rest, 4);
    EXPECT_EQ(p.Where, 4);

    StbInitPiece(p);
    // Start is on the second comma, so the piece is empty and Where equals Rest, the position
    // after that comma.
    p.Start = 2;
    StbExtractString("a,,b", p, ",");
    EXPECT_EQ(p.Piece, "");
    EXPECT_EQ(p.Delim, ",");
    EXPECT_EQ(p.Where, p.Rest);
    EXPECT_EQ(p.Rest, 3);
}

TEST_F(StringsTest, FlagsChooseTheSetsOfEachCall)
{
    const std::string text = "  ab cd,e";
    StbPiece plain;
    plain.FlagsIn = 0;
    StbPiece words;
    words.FlagsIn = StbDelimitAtWhiteSpace | StbTrimWhiteSpace;
    // Two calls with different flags alternate. The second round is needed to show that the plain
    // call is unaffected by the white space sets of the call before it.
    for (int round = 0; round < 2; ++round) {
        plain.Start = words.Start = 1;
        StbExtractString(text, plain, ",");
        StbExtractString(text, words, ",");
        EXPECT_EQ(plain.Piece, "  ab cd");
        EXPECT_EQ(plain.WhiteSpaceOnLeft, "");
        EXPECT_EQ(words.Piece, "ab");
        EXPECT_EQ(words.WhiteSpaceOnLeft, "  ");
        EXPECT_EQ(words.Delim, " ");
    }
}

TEST_F(StringsTest, ArgumentChecks)
{
    StbPiece p;
    p.Start = 0;
    EXPECT_THROW(StbExtractString("a", p, ","), ApplicationError);
    EXPECT_EQ(Status, StatusInvalidArgument);
    EXPECT_EQ(Reason, 2);
    p.Start = 1;
    EXPECT_THROW(StbExtractString("a", p, ""), ApplicationError);
    EXPECT_EQ(Reason, 3);
    // An empty delimiter list is accepted once white space delimits too, since there is then still
    // something to stop at.
    p.FlagsIn |= StbDelimitAtWhiteSpace;
    EXPECT_NO_THROW(StbExtractString("a b", p, ""));
    EXPECT_EQ(p.Piece, "a");

    StbEnd();
    EXPECT_THROW(StbExtractString("a", p, ","), ApplicationError);
    EXPECT_EQ(Status, StatusNotInitialized);
    StbInit();
    // Cleared so that the status checked below can come only from the second StbInit, which
    // reports without throwing.
    Status = 0;
    StbInit();
    EXPECT_EQ(Status, StatusAlreadyInitialized);
}

TEST_F(StringsTest, AllWords)
{
    struct Case {
        const char* text;
        std::vector<std::string> words; // from index 1
    };
    // Leading white space gives no empty word and a run of blanks separates once, but a trailing
    // blank or an empty text gives a final empty word.
    const Case cases[] = {
        {"ab  cd", {"ab", "cd"}},
        {"ab cd ", {"ab", "cd", ""}},
        {"", {""}},
        {"\tVERSION 2.00", {"VERSION", "2.00"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        StbExtractAllWords(c.text, words);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(std::vector<std::string>(words.begin() + 1, words.end()), c.words) << c.text;
    }
}

TEST_F(StringsTest, QuotedStrings)
{
    // Extraction starts inside the quotes. The doubled quote at 2 and 3 does not close the string
    // and stays doubled in Piece; the one at 5 closes it, so Rest is 6.
    const std::string text = "a\"\"b\" rest";
    StbPiece p;
    p.Delim = "\"";
    StbExtractQuoted(text, p);
    EXPECT_EQ(p.Piece, "a\"\"b");
    EXPECT_EQ(p.Rest, 6);
    EXPECT_EQ(Status, 0);

    StbPiece blanks;
    blanks.Delim = "\"";
    StbExtractQuoted("  x  \"", blanks);
    EXPECT_EQ(blanks.Piece, "  x  ");

    StbPiece open;
    open.Delim = "\"";
    // A marker value: without a closing quote the call sets Status instead of throwing, returns
    // the remaining text and leaves Rest alone.
    open.Rest = 42;
    StbExtractQuoted("no close", open);
    EXPECT_EQ(Status, StatusInvalidData);
    EXPECT_EQ(Reason, 1);
    EXPECT_EQ(open.Piece, "no close");
    EXPECT_EQ(open.Rest, 42);

    StbPiece bad;
    bad.Delim = "";
    EXPECT_THROW(StbExtractQuoted("x", bad), ApplicationError);
    EXPECT_EQ(Reason, 3);
}

TEST_F(StringsTest, Searches)
{
    // Start 0 simply finds nothing here, whereas -1 throws; StbNotInStr already throws at 0.
    // Matches must begin at or after Start, so "bc" is found at 5 from 1 but not from 6.
    EXPECT_EQ(StbLastInStr(0, "abcabc", "bc"), 0);
    EXPECT_EQ(StbLastInStr(3, "abcabc", ""), 3);
    EXPECT_EQ(StbLastInStr(1, "abcabc", "bc"), 5);
    EXPECT_EQ(StbLastInStr(6, "abcabc", "bc"), 0);
    EXPECT_EQ(StbLastInStr(7, "abcabc", "c"), 0);
    EXPECT_EQ(StbNotInStr(1, "   x", " "), 4);
    EXPECT_EQ(StbNotInStr(1, "   ", " "), 0);
    EXPECT_EQ(StbNotInStr(2, "ab", ""), 2);
    EXPECT_THROW(StbNotInStr(0, "ab", " "), ApplicationError);
    EXPECT_EQ(Status, StatusInvalidArgument);
    EXPECT_THROW(StbLastInStr(-1, "ab", "a"), ApplicationError);
}

TEST_F(StringsTest, WhiteSpaceCanBeReplaced)
{
    std::string ws;
    StbGetWhiteSpace(ws);
    EXPECT_EQ(ws, " \r\n\t");
    StbSetWhiteSpace("_");
    std::vector<std::string> words;
    // With "_" as the only white space, the tab stays part of the last word. The size is 3 because
    // words begin at index 1.
    StbExtractAllWords("a__b\t", words);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1], "a");
    EXPECT_EQ(words[2], "b\t");
    EXPECT_THROW(StbSetWhiteSpace(""), ApplicationError);
}

TEST_F(StringsTest, InitPieces)
{
    std::vector<StbPiece> pieces(4);
    pieces[2].Piece = "x";
    pieces[2].Start = 9;
    StbInitPieces(pieces, 1, 3);
    EXPECT_EQ(pieces[2].Piece, "");
    EXPECT_EQ(pieces[2].Start, 1);
    EXPECT_EQ(pieces[2].FlagsIn, StbTrimWhiteSpace);
    EXPECT_THROW(StbInitPieces(pieces, 3, 2), ApplicationError);
    EXPECT_EQ(Reason, 23);
    EXPECT_THROW(StbInitPieces(pieces, 0, 4), ApplicationError);
}

} // namespace
} // namespace lumbra::support
