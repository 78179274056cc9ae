// The default printer at start-up and after Print Setup: its name and device
// from WIN.INI, how many fonts it reports, and the default printer font.
#pragma once

#include "platform/printer.h"

#include <optional>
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

// The current printer's paper: its PaperSize among the sizes it offers (else
// its default size), turned when Landscape. Nothing when it offers none.
std::optional<platform::PaperSize> CurrentPrinterPaper();

// Start-up steps for the printer: the printer chosen in an earlier session's
// Print Setup made the platform's default, GetDefaultPrinter, the font count (with its
// message when it is 0), PrinterAvailable, and the default printer font
// (kept in App().DefaultPrinterFontName; with its message when no printer is
// available).
void InitDefaultPrinter();

} // namespace lumbra::documents
