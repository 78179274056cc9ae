// The default printer at start-up and after Print Setup: its name and device
// from WIN.INI, how many fonts it reports, and the default printer font.
#pragma once

#include <string>
#include <vector>

namespace lumbra::documents {

// Reads [Windows] device into PrinterName and PrinterDevice (both empty and the
// user told when the entry is missing or incomplete).
void GetDefaultPrinter();

// The faces of the printer named PrinterName; empty when there is none or the
// printer cannot be asked (printer error 482). Other errors pass on.
std::vector<std::string> PrinterFontList();

// The default printer font among the current printer's faces: its clean
// Courier face, as platform::DefaultPrinterFontName chooses.
std::string ChooseDefaultPrinterFont(const std::vector<std::string>& fonts);

// Start-up steps for the printer: the printer chosen in an earlier session's
// Print Setup made the platform's default, GetDefaultPrinter, the font count (with its
// message when it is 0), PrinterAvailable, and the default printer font
// (kept in App().DefaultPrinterFontName; with its message when no printer is
// available).
void InitDefaultPrinter();

}  // namespace lumbra::documents
