/*
 * Answers two WIN.INI keys from the running system, and gives nothing for any other so that the
 * caller can tell it has no system value. Section and key are compared without regard to case.
 */
#include "platform/qt/profile_qt.h"

#include "platform/printer.h"
#include "platform/qt/printer_qt.h"
#include "platform/services.h"

#include <QLocale>

#include <strings.h>

namespace lumbra::platform::qt {

std::optional<std::string> QtProfileService::systemProfileString(const std::string& section, const std::string& key)
{
    if (::strcasecmp(section.c_str(), "Windows") == 0 && ::strcasecmp(key.c_str(), "device") == 0) {
        // The installed service knows the printer the user chose; the temporary one below has no
        // choice and goes by the system's default.
        if (PrinterService* printer = services().printer)
            return deviceEntry(printer->defaultPrinter());
        QtPrinterService system;
        return deviceEntry(system.defaultPrinter());
    }
    if (::strcasecmp(section.c_str(), "intl") == 0 && ::strcasecmp(key.c_str(), "iMeasure") == 0)
        return QLocale().measurementSystem() == QLocale::MetricSystem ? "0" : "1";
    return std::nullopt;
}

} // namespace lumbra::platform::qt
