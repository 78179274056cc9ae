// Source files are single-byte Windows-1252 text. The store keeps their bytes;
// this table decodes them only where text is drawn or measured.
#pragma once

#include <string>
#include <string_view>

namespace lumbra::support {

// The character of one byte: 0x80..0x9F per Windows-1252 (the five bytes that
// code page leaves undefined keep their C1 value), every other byte as Latin-1.
char32_t Cp1252ToChar32(unsigned char byte);

// The text of a run of source bytes as UTF-8; never fails, every byte maps.
std::string Cp1252ToUtf8(std::string_view bytes);

// The same text as UTF-32 code points, one per byte.
std::u32string Cp1252ToUtf32(std::string_view bytes);

} // namespace lumbra::support
