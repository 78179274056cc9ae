/*
 * Supplies the choices the printing side needs without asking a printer: paper sizes, the paper
 * matching a setting, and a default font. Both choosers walk their list in order, so the order of
 * the list passed in sets the priority, and both fall back to an early entry when no better match
 * exists.
 */
#include "platform/printer.h"

#include "platform/ascii.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace lumbra::platform {

namespace {
constexpr std::string_view CourierPrefix = "COURIER";
}

std::vector<PaperSize> BuiltInPdfPaperSizes(bool metric)
{
    // Points are millimetres / 25.4 * 72, so 210 mm gives 595.28, or inches * 72, so 8.5 gives
    // 612.
    std::vector<PaperSize> sizes = {
        {"iso_a4_210x297mm", "A4 (210x297mm)", 595.28, 841.89},
        {"na_letter_8.5x11in", "Letter (8.5x11in)", 612, 792},
        {"na_legal_8.5x14in", "Legal (8.5x14in)", 612, 1008},
        {"iso_a3_297x420mm", "A3 (297x420mm)", 841.89, 1190.55},
    };
    // The swap relies on A4 and Letter being the first two entries, since the first size serves as
    // the default.
    if (!metric)
        std::swap(sizes[0], sizes[1]);
    return sizes;
}

std::optional<PaperSize> ChoosePaper(const std::vector<PaperSize>& sizes, const std::string& name, bool landscape)
{
    if (sizes.empty())
        return std::nullopt;
    const auto same = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    PaperSize chosen = sizes.front();
    // The label's first word also matches, so "a4" finds "A4 (210x297mm)"; an unknown or empty
    // name leaves the first size chosen.
    for (const PaperSize& size : sizes)
        if (same(size.name, name) || same(size.label, name) || same(size.label.substr(0, size.label.find(' ')), name)) {
            chosen = size;
            break;
        }
    if (landscape)
        std::swap(chosen.width, chosen.height);
    return chosen;
}

std::string deviceEntry(const PrinterIdentity& printer)
{
    return printer.name + "," + printer.driver + "," + printer.port;
}

std::string DefaultPrinterFontName(const std::vector<std::string>& fonts,
                                   const std::function<bool(const std::string&)>& clean,
                                   const std::string& courierSubstitute)
{
    const auto notBlank = [](const std::string& name) { return name.find_first_not_of(' ') != std::string::npos; };
    const auto courier = [](const std::string& name) {
        if (name.size() < CourierPrefix.size())
            return false;
        return equalsIgnoringCase(std::string_view(name).substr(0, CourierPrefix.size()), CourierPrefix);
    };
    std::string chosen;
    std::string spoilt; // a Courier face that does not print cleanly, if nothing better is found
    for (const std::string& font : fonts) {
        // This is only the last resort, so the search for a Courier face goes on after it is set.
        if (chosen.empty() && notBlank(font))
            chosen = font;
        if (!courier(font))
            continue;
        if (!clean || clean(font))
            return font;
        if (spoilt.empty())
            spoilt = font;
    }
    // The substitute must appear in the list with exactly the same spelling, so a face the printer
    // lacks is not returned.
    const bool listed = std::find(fonts.begin(), fonts.end(), courierSubstitute) != fonts.end();
    if (listed && notBlank(courierSubstitute) && (!clean || clean(courierSubstitute)))
        return courierSubstitute;
    return spoilt.empty() ? chosen : spoilt;
}

} // namespace lumbra::platform
