/*
 * Converts settings values to and from their text in the settings file, keeping no state between
 * calls. The readers of numbers go through parseNumber, among them the decimal branch of
 * parseColor, so unreadable text ends as 0 instead of an error. formatNumber is its counterpart
 * and writes no exponent. packExtensions and unpackExtensions are a pair that share a cell width
 * of three characters.
 */
#include "documents/settings_values.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace lumbra::documents {

// Both conversions are the C locale's whatever the user's locale: the file
// always holds "8.25", never "8,25".
bool isLandscape(const std::string& orientation)
{
    constexpr std::string_view Landscape = "landscape";
    return orientation.size() == Landscape.size() &&
           std::equal(Landscape.begin(), Landscape.end(), orientation.begin(),
                      [](char want, char have) { return want == std::tolower(static_cast<unsigned char>(have)); });
}

std::string formatNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    // The longest fixed form of a double has a sign, 309 digits, a point and six decimals, 317
    // characters, so it fits.
    char text[400];
    // Seven significant digits: 1234567.8 gives 1234568, while 12345678 gives 1.234568e+07 and
    // goes through the branch below.
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    std::string out(text, result.ptr);
    if (out.find_first_of("eE") != std::string::npos) {
        // Too large or small for the general form without an exponent: write it out in full.
        result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
        out.assign(text, result.ptr);
        if (out.find('.') != std::string::npos) {
            // 0.000010 is cut to 0.00001; 12345678.000000 is cut to its bare point, which is then
            // removed too.
            out.erase(out.find_last_not_of('0') + 1);
            if (out.back() == '.')
                out.pop_back();
        }
    }
    // A tiny negative value such as -1e-9 comes out of the fixed form as -0.000000 and is trimmed
    // to -0.
    if (out == "-0")
        out = "0";
    return out;
}

double parseNumber(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    std::string number;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        if (text[at] == '-')
            number += '-';
        // A plus sign is skipped and not copied, because std::from_chars rejects one in front of a
        // number.
        ++at;
    }
    bool digits = false;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        number += text[at++];
        digits = true;
    }
    if (at < text.size() && text[at] == '.') {
        number += text[at++];
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            number += text[at++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // An exponent counts only when digits follow it ("12E" is 12).
    if (at + 1 < text.size() && std::string_view("eEdD").find(text[at]) != std::string_view::npos) {
        std::size_t end = at + 1;
        // D may mark an exponent too, but std::from_chars knows only e: 1D3 is passed on as 1e3
        // and gives 1000.
        std::string exponent = "e";
        if (end < text.size() && (text[end] == '-' || text[end] == '+'))
            exponent += text[end++];
        const std::size_t first = end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            exponent += text[end++];
        if (end > first)
            number += exponent;
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number out of range, such as 1e999, gives 0 and not the largest double.
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

int16_t parseInteger(const std::string& text)
{
    const double rounded = std::nearbyint(parseNumber(text));
    const double low = std::numeric_limits<int16_t>::min();
    const double high = std::numeric_limits<int16_t>::max();
    // Held in range before the cast, because casting a double that does not fit is undefined:
    // 40000 gives 32767.
    return static_cast<int16_t>(std::clamp(rounded, low, high));
}

std::string formatColor(uint32_t color)
{
    char text[32];
    std::snprintf(text, sizeof text, "&H%X&", static_cast<unsigned>(color));
    return text;
}

uint32_t parseColor(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return 0;
    if (first + 1 < text.size() && text[first] == '&' && (text[first + 1] == 'H' || text[first + 1] == 'h')) {
        uint32_t value = 0;
        for (std::size_t at = first + 2; at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]));
             ++at) {
            const char c = platform::upperAscii(text[at]);
            // Each digit moves the earlier ones up four bits; past eight digits the first ones
            // drop out, so &H123456789& gives hexadecimal 23456789.
            value = (value << 4) | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        return value;
    }
    const double value = std::nearbyint(parseNumber(text));
    // A negative decimal number becomes 0.
    return static_cast<uint32_t>(std::clamp(value, 0.0, 4294967295.0));
}

std::string packExtensions(const std::vector<std::string>& words)
{
    std::string packed;
    for (const std::string& word : words) {
        // Two blanks fill the cell only if the word has at least one character: "c" gives "C" and
        // two blanks, "html" gives "HTM".
        packed += platform::upperAscii((word + "  ").substr(0, 3));
    }
    return packed;
}

std::vector<std::string> unpackExtensions(const std::string& packed)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < packed.size(); at += 3) {
        std::string three = packed.substr(at, 3);
        // In a cell of blanks nothing is found, and npos + 1 wraps to 0, so the whole cell is
        // erased and then left out.
        three.erase(three.find_last_not_of(' ') + 1);
        if (!three.empty())
            words.push_back(three);
    }
    return words;
}

std::string formatFontAttr(const ElementAttributes& attributes)
{
    const auto flag = [](bool on) { return on ? std::string("-1") : std::string("0"); };
    return flag(attributes.FontBold) + " " + flag(attributes.FontItalic) + " " + flag(attributes.FontStrikeThru) + " " +
           flag(attributes.FontUnderline) + " " + formatNumber(attributes.FontSize);
}

void applyFontAttr(const std::vector<std::string>& words, ElementAttributes& attributes)
{
    // The order must match the one in which formatFontAttr writes the flags. Any number but 0
    // switches a flag on; a word without a number switches it off.
    bool* const flags[] = {&attributes.FontBold, &attributes.FontItalic, &attributes.FontStrikeThru,
                           &attributes.FontUnderline};
    for (std::size_t i = 0; i < 4 && i < words.size(); ++i)
        *flags[i] = parseNumber(words[i]) != 0.0;
    if (words.size() > 4)
        attributes.FontSize = static_cast<float>(parseNumber(words[4]));
}

} // namespace lumbra::documents
