/*
 * Tells where characters begin and end in the bytes of a code page and decodes such bytes to
 * UTF-32. A fixed table lists the pages with their iconv names, and the boundary functions and the
 * decoder take a page number. Windows-1252 and numbers outside the table decode through the cp1252
 * table, the other pages through iconv. A converter is opened when its page is first decoded and
 * kept until the program ends, so every decoding starts by resetting it.
 */
#include "support/code_page.h"

#include "support/cp1252.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>

namespace lumbra::support {

namespace {

// IsLeadByte keeps its own list of the double-byte pages: a page marked true here needs a case
// there too, or CharacterLength gives 1 for each of its bytes.
constexpr std::array<CodePageInfo, 12> CodePages = {{
    {1252, "1252 Western European", "windows-1252", false},
    {1250, "1250 Central European", "windows-1250", false},
    {1251, "1251 Cyrillic", "windows-1251", false},
    {1253, "1253 Greek", "windows-1253", false},
    {1254, "1254 Turkish", "windows-1254", false},
    {1257, "1257 Baltic", "windows-1257", false},
    {932, "932 Japanese (Shift-JIS)", "windows-31j", true},
    {936, "936 Simplified Chinese (GBK)", "GBK", true},
    {949, "949 Korean", "windows-949", true},
    {950, "950 Traditional Chinese (Big5)", "windows-950", true},
    {437, "437 OEM United States", "IBM437", false},
    {850, "850 OEM Multilingual Latin 1", "IBM850", false},
}};

} // namespace

std::span<const CodePageInfo> KnownCodePages()
{
    return CodePages;
}

const CodePageInfo* FindCodePage(int number)
{
    for (const CodePageInfo& page : CodePages) {
        if (page.number == number)
            return &page;
    }
    return nullptr;
}

bool IsLeadByte(int codePage, unsigned char byte)
{
    switch (codePage) {
    case 932:
        // 0xA1..0xDF are the single-byte katakana.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

std::size_t CharacterLength(int codePage, std::string_view text, std::size_t at)
{
    // The second byte is not checked: whatever follows a lead byte counts as its trail byte.
    return at + 1 < text.size() && IsLeadByte(codePage, static_cast<unsigned char>(text[at])) ? 2 : 1;
}

std::size_t CharacterStart(int codePage, std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return text.size();
    const CodePageInfo* page = FindCodePage(codePage);
    if (page == nullptr || !page->doubleByte)
        return at;
    // A trail byte may look like a lead byte: only a walk from the start tells them apart.
    std::size_t start = 0;
    // In page 936 with the bytes 81 81 41, at = 1 gives 0: the walk steps from 0 to 2 and stops,
    // although byte 1 by itself lies in the lead range.
    for (std::size_t next = 0; next <= at; next += CharacterLength(codePage, text, next))
        start = next;
    return start;
}

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// The converters opened, closed when the program ends.
struct Converters {
    std::map<int, iconv_t> byPage;
    ~Converters()
    {
        for (const auto& [page, converter] : byPage)
            if (converter != NoConverter)
                iconv_close(converter);
    }
};

// One converter per code page, opened on first use; NoConverter where the system has none.
iconv_t converterFor(const CodePageInfo& page)
{
    static Converters converters;
    const auto known = converters.byPage.find(page.number);
    if (known != converters.byPage.end())
        return known->second;
    iconv_t made = iconv_open("UTF-32LE", page.decoderName);
    if (made == NoConverter)
        made = iconv_open("UTF-32LE", ("CP" + std::to_string(page.number)).c_str());
    // A failed open is stored as well, so a page the system lacks is not tried again on every
    // call.
    converters.byPage[page.number] = made;
    return made;
}

} // namespace

std::u32string DecodeCodePage(std::string_view bytes, int codePage)
{
    const CodePageInfo* page = FindCodePage(codePage);
    if (codePage == DefaultCodePage || page == nullptr)
        return Cp1252ToUtf32(bytes);
    iconv_t converter = converterFor(*page);
    if (converter == NoConverter)
        return std::u32string(bytes.size(), U'\uFFFD');
    std::u32string text;
    text.reserve(bytes.size());
    char32_t buffer[256];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    // Returns the converter to its initial state, since an earlier call may have left it in the
    // middle of a character.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        const std::size_t produced = (sizeof buffer - outLeft) / sizeof(char32_t);
        // The bytes are put together by hand because the output is little-endian whatever the
        // machine's own order.
        for (std::size_t i = 0; i < produced; ++i) {
            const auto* raw = reinterpret_cast<const unsigned char*>(buffer + i);
            text += static_cast<char32_t>(raw[0] | raw[1] << 8 | raw[2] << 16 | static_cast<uint32_t>(raw[3]) << 24);
        }
        // E2BIG only means that the buffer is full, and the next round goes on from where `in`
        // stands. After other errors `in` stays at the offending byte, so it must be stepped over
        // here or the loop would never end.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An undefined sequence, or a lead byte at the end: one byte is replaced.
            text += U'\uFFFD';
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return text;
}

} // namespace lumbra::support
