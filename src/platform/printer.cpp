#include "platform/printer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace lumbra::platform {

namespace {
constexpr std::string_view CourierPrefix = "COURIER";
}

std::string deviceEntry(const PrinterIdentity& printer)
{
    return printer.name + "," + printer.driver + "," + printer.port;
}

std::string DefaultPrinterFontName(const std::vector<std::string>& fonts)
{
    const auto notBlank = [](const std::string& name) { return name.find_first_not_of(' ') != std::string::npos; };
    const auto courier = [](const std::string& name) {
        if (name.size() < CourierPrefix.size())
            return false;
        return std::equal(CourierPrefix.begin(), CourierPrefix.end(), name.begin(),
                          [](char want, char have) { return want == std::toupper(static_cast<unsigned char>(have)); });
    };
    std::string chosen;
    for (const std::string& font : fonts) {
        if (chosen.empty() && notBlank(font))
            chosen = font;
        if (courier(font))
            return font;
    }
    return chosen;
}

}  // namespace lumbra::platform
