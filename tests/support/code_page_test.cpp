#include "support/code_page.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using lumbra::support::CharacterLength;
using lumbra::support::CharacterStart;

TEST(CodePage, EveryOfferedPageIsFoundByItsNumber)
{
    for (const lumbra::support::CodePageInfo& page : lumbra::support::KnownCodePages()) {
        ASSERT_EQ(lumbra::support::FindCodePage(page.number), &page) << page.number;
        EXPECT_EQ(std::string_view(page.caption).substr(0, std::to_string(page.number).size()),
                  std::to_string(page.number));
    }
    EXPECT_EQ(lumbra::support::FindCodePage(65001), nullptr);
    EXPECT_EQ(lumbra::support::FindCodePage(0), nullptr);
}

// Where each byte's character starts, as a string of offsets: "0 0 2 2 4" for two double-byte characters and one more.
std::string startsOf(int codePage, std::string_view text)
{
    std::string starts;
    for (std::size_t at = 0; at < text.size(); ++at)
        starts += (at == 0 ? "" : " ") + std::to_string(CharacterStart(codePage, text, at));
    return starts;
}

TEST(CodePage, CharactersStartWhereTheCodePageSays)
{
    struct Row {
        const char* name;
        int codePage;
        std::string_view text;
        const char* starts;
    };
    const Row rows[] = {
        {"AsciiIsSingle", 932, "Sub", "0 1 2"},
        {"ShiftJisKanaWord", 932, "\x83\x65\x83\x4C\x83\x58\x83\x67", "0 0 2 2 4 4 6 6"},
        // 0x81 after a lead byte is a trail byte, though it would lead where a character begins.
        {"TrailLooksLikeLead", 932, "\x83\x81\x83\x81x", "0 0 2 2 4"},
        {"HalfWidthKatakanaIsSingle", 932, "\xB1\xB2\xDF", "0 1 2"},
        {"ShiftJisSecondLeadRange", 932, "a\xE0\x40\xFC\xFC", "0 1 1 3 3"},
        {"LoneLeadByteAtTheEnd", 932, "ab\x83", "0 1 2"},
        {"GbkPair", 936, "\xD6\xD0\xCE\xC4!", "0 0 2 2 4"},
        {"GbkLeadRangeIncludesA1ToDf", 936, "\xB1\xB2", "0 0"},
        {"KoreanPair", 949, "\xC7\xD1!", "0 0 2"},
        {"Big5Pair", 950, "\xA4\xA4\xA4\xE5", "0 0 2 2"},
        {"WindowsWesternIsSingle", 1252, "\x83\x65\x83\x4C", "0 1 2 3"},
        {"OemIsSingle", 437, "\xB1\xB2", "0 1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(startsOf(row.codePage, row.text), row.starts) << row.name;
    EXPECT_EQ(CharacterStart(932, "\x83\x65", 7), 2U) << "past the end is the end";
    EXPECT_EQ(CharacterLength(932, "\x83\x65", 0), 2U);
    EXPECT_EQ(CharacterLength(932, "\x83\x65", 1), 1U) << "a lead byte at the end stands alone";
    EXPECT_EQ(CharacterLength(1252, "\x83\x65", 0), 1U);
}

} // namespace

namespace {

TEST(CodePage, SourceBytesDecodeToTheCharactersOfTheirCodePage)
{
    struct Row {
        int codePage;
        std::string_view bytes;
        std::u32string text;
    };
    const Row rows[] = {
        {1252, "caf\xE9 \x80", U"caf\u00E9 \u20AC"},
        {1252, "\x81", U"\u0081"}, // undefined in Windows-1252: its C1 control, as the table says
        {932, "\x93\xFA\x96\x7B\x8C\xEA", U"\u65E5\u672C\u8A9E"},
        {932, "A\xB1", U"A\uFF71"}, // a single-byte katakana
        {932, "x\x82", U"x\uFFFD"}, // a lead byte at the end stands for nothing
        {1251, "\xC0\xE1", U"\u0410\u0431"},
        {65001, "caf\xE9", U"caf\u00E9"}, // a page the program does not offer reads as Windows-1252
    };
    for (const Row& row : rows)
        EXPECT_EQ(lumbra::support::DecodeCodePage(row.bytes, row.codePage), row.text)
            << row.codePage << " " << row.bytes;
}

} // namespace
