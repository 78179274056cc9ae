// Source bytes as Qt text, in the code page the user chose: the one place the
// program decodes what it draws, measures and lists.
#pragma once

#include <QString>

#include <string_view>

namespace lumbra::platform::qt {

// The bytes in the code page; a code page this Qt cannot decode, or one the
// program does not offer, is read as Windows-1252. Never fails: bytes that
// are no character of the code page become replacement characters.
QString DecodeSource(std::string_view bytes, int codePage);

// The same, in the code page of the settings ([Display] CodePage).
QString DecodeSource(std::string_view bytes);

} // namespace lumbra::platform::qt
