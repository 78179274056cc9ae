/*
 * Turns the words of a printing command line into a PrintCommandLine, and written paths into lines
 * that a reader can split and decode again. Parsing goes through the words once, from left to
 * right, and does not stop at a mistake: the first one is kept in usageError and the remaining
 * words are still read. The file system is asked only where a word could be read two ways, and to
 * make the PDF target absolute.
 */
#include "support/command_line.h"

#include "support/code_page.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace lumbra::support {

namespace {

// Letter case is ignored, so "A.PDF" counts, and so does the bare name ".pdf".
bool endsWithPdf(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".pdf";
}

// When the system cannot make the path absolute, it is returned as given. Normalizing works on the
// text alone: "/a/b/../x.pdf" becomes "/a/x.pdf" without a look at the disk.
std::string absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

// "/X": an option word of old, unless such a file exists.
bool oldOptionWord(const std::string& word)
{
    std::error_code error;
    return word.size() > 1 && word[0] == '/' && word.find('/', 1) == std::string::npos &&
           !std::filesystem::exists(word, error);
}

// Each number brings its own leading space, so the list can directly follow "it knows" in the
// message.
std::string knownCodePages()
{
    std::string known;
    for (const CodePageInfo& page : KnownCodePages())
        known += " " + std::to_string(page.number);
    return known;
}

// The number of --codepage=VALUE, or 0 when it is no code page this program knows.
int codePageOf(std::string_view value)
{
    // At most five digits keep the number well inside an int. Leading zeros are accepted: "01252"
    // gives 1252.
    if (value.empty() || value.size() > 5)
        return 0;
    int number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return FindCodePage(number) != nullptr ? number : 0;
}

// Length of the UTF-8 sequence at text[at], or 0 when it is not valid there.
size_t utf8Length(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    uint32_t code = 0;
    // The ranges of lead bytes leave out C0, C1 and F5..FF, which begin no valid sequence, and the
    // continuation bytes 80..BF.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0U) != 0x80U)
            return 0;
        code = (code << 6U) | (byte(at + i) & 0x3FU);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

PrintCommandLine ParsePrintCommandLine(const std::vector<std::string>& args)
{
    PrintCommandLine line;
    const auto refuse = [&line](const std::string& why) {
        // The first mistake wins; later ones do not overwrite its message.
        if (line.usageError.empty())
            line.usageError = why;
    };
    bool options = true;
    for (const std::string& word : args) {
        // Names are sorted out first, so a word that gets past this test begins with "-" or is an
        // old option word. The empty word must be caught before word[0] is looked at.
        if (!options || word == "-" || word.empty() || (word[0] != '-' && !oldOptionWord(word))) {
            line.files.push_back(word);
            continue;
        }
        if (word == "--") {
            options = false;
        } else if (word == "--open") {
            line.open = true;
        } else if (word == "--pdf") {
            line.pdf = true;
        } else if (word.rfind("--pdf=", 0) == 0) {
            const std::string value = word.substr(6);
            line.pdf = true;
            std::error_code error;
            // The last --pdf= counts; an existing folder named X.pdf stays a folder.
            line.pdfFile.clear();
            line.pdfFolder.clear();
            if (value.empty())
                refuse("--pdf= needs a folder or a file name ending in .pdf");
            else if (endsWithPdf(value) && !std::filesystem::is_directory(value, error))
                line.pdfFile = absolute(value);
            else
                line.pdfFolder = absolute(value);
        } else if (word.rfind("--codepage=", 0) == 0) {
            line.codePage = codePageOf(std::string_view(word).substr(11));
            if (line.codePage == 0)
                refuse("--codepage: '" + word.substr(11) + "' is not a code page this program knows; it knows" +
                       knownCodePages());
        } else if (word[0] == '/') {
            continue; // an option word of old, ignored
        } else {
            refuse("unknown option '" + word + "'");
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (line.open && line.pdf)
        refuse("--open and --pdf cannot be given together");
    return line;
}

std::string ListedPath(const std::string& path)
{
    std::string listed;
    listed.reserve(path.size());
    for (size_t at = 0; at < path.size();) {
        const auto c = static_cast<unsigned char>(path[at]);
        const size_t length = utf8Length(path, at);
        // The backslash is doubled so that a real one in a name cannot be mistaken for the start
        // of an escape.
        if (c == '\\') {
            listed += "\\\\";
        } else if (c == '\n') {
            listed += "\\n";
        } else if (c == '\t') {
            // Only one byte is escaped at a time, and the next is examined afresh: E9 followed by
            // "t" gives "\xE9t", with the letter kept.
            listed += "\\t";
        } else if (length == 0 || c < 0x20 || c == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            listed += hex;
        } else {
            listed.append(path, at, length);
            at += length;
            continue;
        }
        ++at;
    }
    return listed;
}

} // namespace lumbra::support
