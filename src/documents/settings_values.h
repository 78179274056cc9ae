// The text forms of settings values in LMBR.INI: numbers, colours, packed
// file extensions and the FontAttr word list.
#pragma once

#include "documents/settings_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumbra::documents {

// An Orientation value: "Landscape" in any case is landscape, anything else portrait.
bool isLandscape(const std::string& orientation);

// Decimal notation: a minus sign when negative, a decimal point only for a fraction ("720", "-1", "8.25").
std::string formatNumber(double value);
// The leading numeric part of the text (blanks before it allowed); 0 when there is none.
double parseNumber(const std::string& text);
// parseNumber rounded to the nearest integer (ties to even) and held within 16 bits.
int16_t parseInteger(const std::string& text);

// "&H" upper-case hexadecimal digits without leading zeros "&": white is "&HFFFFFF&".
std::string formatColor(uint32_t color);
// The hexadecimal digits after "&H" up to the closing "&", as an unsigned 32-bit value
// ("&H8000&" is green, 32768). A text without "&H" is read as a decimal number.
uint32_t parseColor(const std::string& text);

// Each extension as exactly three upper-case characters, padded with blanks or cut.
std::string packExtensions(const std::vector<std::string>& words);
// The packed string back as words, each trimmed of its padding.
std::vector<std::string> unpackExtensions(const std::string& packed);

// "Bold Italic StrikeThru Underline Size": the flags as -1 or 0, then the size.
std::string formatFontAttr(const ElementAttributes& attributes);
// Applies the five words to the attributes; a missing word leaves its attribute as it is.
void applyFontAttr(const std::vector<std::string>& words, ElementAttributes& attributes);

} // namespace lumbra::documents
