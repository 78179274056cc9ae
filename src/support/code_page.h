// The code pages source files may be written in. The store keeps bytes; these
// tell where one character of a code page begins and ends, so that text is cut
// only between characters, and name the decoder the drawing surfaces use.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace lumbra::support {

inline constexpr int DefaultCodePage = 1252;

struct CodePageInfo {
    int number;              // the Windows code page number, 1252
    const char* caption;     // the menu's text, "1252 Western European"
    const char* decoderName; // the name a text decoder knows it by, "windows-1252"
    bool doubleByte;         // some characters take a lead byte and a trail byte
};

// Every code page the program offers, in the order the menu shows them.
std::span<const CodePageInfo> KnownCodePages();

// The entry of a code page, or null when the program does not offer it.
const CodePageInfo* FindCodePage(int number);

// A byte that begins a two-byte character in the code page.
bool IsLeadByte(int codePage, unsigned char byte);

// The length in bytes (1 or 2) of the character that begins at `at`; a lead
// byte at the end of the text stands alone.
std::size_t CharacterLength(int codePage, std::string_view text, std::size_t at);

// The start of the character that holds byte `at` (the text's size for `at`
// past its end), found by walking from the text's start.
std::size_t CharacterStart(int codePage, std::string_view text, std::size_t at);

// The characters of source bytes in the code page, for surfaces that draw
// without Qt: Windows-1252 by its own table (as Cp1252ToUtf32), the others by
// the system's converter under their decoder name. A byte sequence the code
// page does not define, and every byte of a page the system cannot convert,
// becomes U+FFFD.
std::u32string DecodeCodePage(std::string_view bytes, int codePage);

} // namespace lumbra::support
