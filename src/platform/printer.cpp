#include "platform/printer.h"

#include "platform/ascii.h"

#include <algorithm>
#include <string_view>

namespace lumbra::platform {

namespace {
constexpr std::string_view CourierPrefix = "COURIER";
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
    std::string spoilt;  // a Courier face that does not print cleanly, if nothing better is found
    for (const std::string& font : fonts) {
        if (chosen.empty() && notBlank(font))
            chosen = font;
        if (!courier(font))
            continue;
        if (!clean || clean(font))
            return font;
        if (spoilt.empty())
            spoilt = font;
    }
    const bool listed = std::find(fonts.begin(), fonts.end(), courierSubstitute) != fonts.end();
    if (listed && notBlank(courierSubstitute) && (!clean || clean(courierSubstitute)))
        return courierSubstitute;
    return spoilt.empty() ? chosen : spoilt;
}

}  // namespace lumbra::platform
