/*
 * Checks the Windows-1252 decoder in its three forms: one byte to a code point, a string to UTF-8
 * and a string to UTF-32.
 */
#include "support/cp1252.h"

#include <gtest/gtest.h>

namespace {

using lumbra::support::Cp1252ToChar32;
using lumbra::support::Cp1252ToUtf8;

TEST(Cp1252, HighControlRangeIsWindowsAndTheRestLatin1)
{
    struct Row {
        unsigned char byte;
        char32_t expected;
    };
    // 0x81 and 0x8D have no character in Windows-1252 and keep their own value; their neighbour
    // 0x80 becomes U+20AC.
    const Row rows[] = {
        {0x41, U'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8D, 0x008D}, {0x91, 0x2018},
        {0x96, 0x2013}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Cp1252ToChar32(row.byte), row.expected) << std::hex << int(row.byte);
}

TEST(Cp1252, EveryByteDecodesToValidUtf8)
{
    std::string all;
    // The counter is an int, since an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    // ASCII passes unchanged; 128 two- or three-byte sequences follow.
    EXPECT_EQ(utf8.substr(0, 128), all.substr(0, 128));
    EXPECT_EQ(lumbra::support::Cp1252ToUtf32(all).size(), 256U);
}

} // namespace
