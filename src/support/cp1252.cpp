/*
 * Decodes Windows-1252 bytes to UTF-32 or UTF-8. Both string functions go byte by byte through
 * Cp1252ToChar32, so the two forms always agree on the characters. Only 0x80..0x9F needs a table;
 * elsewhere the byte's value is already the code point.
 */
#include "support/cp1252.h"

#include <array>

namespace lumbra::support {

namespace {

// 0x80..0x9F. 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined in the code page.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// Covers one to three bytes, which is enough for this code page: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every character of the table lies below U+10000.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

char32_t Cp1252ToChar32(unsigned char byte)
{
    // Byte 0x99 takes entry 25, U+2122.
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlRange[byte - 0x80];
    return byte;
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // The extra quarter is only an estimate for characters of two or three bytes; the string grows
    // when they need more.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char b : bytes)
        appendUtf8(out, Cp1252ToChar32(static_cast<unsigned char>(b)));
    return out;
}

std::u32string Cp1252ToUtf32(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += Cp1252ToChar32(static_cast<unsigned char>(b));
    return out;
}

} // namespace lumbra::support
