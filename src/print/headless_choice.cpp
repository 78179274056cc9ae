/*
 * Decides whether a command line can be served without windows, taking the cheapest tests first:
 * the flags, then the device given through the environment, then the printer in the settings file.
 * The print system is asked only when none of these has settled the matter.
 */
#include "print/headless_choice.h"

#include "documents/settings_records.h"
#include "platform/printer.h"
#include "platform/profile_file.h"
#include "print/cups_queues.h"

#include <cstdlib>
#include <string>

namespace lumbra::print {

namespace {

// The first piece of WIN.INI's "device=name,driver,port", trimmed.
std::string deviceName(const std::string& device)
{
    // " Office ,driver,port" gives "Office"; without a comma the whole text is the name, and
    // blanks alone give "".
    std::string name = device.substr(0, device.find(','));
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool PrintsWithoutWindows(const support::PrintCommandLine& line)
{
    if (line.open)
        return false;
    if (line.pdf)
        return true;
    if (line.files.empty())
        return false;
    platform::ProfileFile profile;
    // LUMBRA_WININI's device stands for the system's default printer.
    if (const char* winIni = std::getenv(platform::WinIniVariable); winIni != nullptr && winIni[0] != '\0')
        return deviceName(profile.getProfileString("Windows", "device", "")) == platform::BuiltInPdfPrinterName;
    const std::string chosen = deviceName(profile.getPrivateProfileString(
        "General", "Printer", "", std::string(documents::ApplicationShortName) + ".INI"));
    if (chosen == platform::BuiltInPdfPrinterName)
        return true;
    // With no printer chosen this is false without asking, and the default queue decides. A chosen
    // printer that the system does not know ends there too.
    if (SystemHasPrinter(chosen))
        return false;
    return !SystemHasDefaultPrinter();
}

} // namespace lumbra::print
