// Upper-casing, comparing without regard to case and trimming, for ASCII
// letters only: keywords, settings keys and file extensions are ASCII, and
// source bytes (Windows-1252, Shift-JIS) must not change with the locale.
// Every layer uses these; platform is the lowest that needs them.
#pragma once

#include <string>
#include <string_view>

namespace lumbra::platform {

inline char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    }
    return true;
}

// text without the characters of blanks at either end.
inline std::string_view trimmed(std::string_view text, std::string_view blanks = " \t")
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace lumbra::platform
