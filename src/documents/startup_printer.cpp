/*
 * Settles which printer the program uses and which font it prints with, and keeps the outcome in
 * the shared settings and application state. InitDefaultPrinter drives the sequence: it applies
 * the saved choice, has GetDefaultPrinter split the device entry into name and device, then asks
 * for that printer's fonts. The later steps look the printer up by the stored PrinterName, so
 * GetDefaultPrinter has to run before them. An empty name or an empty font list counts as having
 * no usable printer.
 */
#include "documents/startup_printer.h"

#include "documents/app_state.h"
#include "documents/settings.h"
#include "documents/settings_records.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"
#include "support/strings.h"

namespace lumbra::documents {

using support::LineBreak;

namespace {

constexpr const char* NoPrinterSelected =
    "No Printer has been selected.\r\nPrinting and related functions disabled until a Printer is selected.";

std::string adviceText()
{
    return std::string(LineBreak) + "Use Windows Print Manager to set the default Printer." + LineBreak +
           "Printing and related functions disabled." + LineBreak + LineBreak + "In order to Print you will have to " +
           LineBreak + "1) use Windows Print Manager to select the " + "default Printer" + LineBreak +
           "2) select File / Print Setup";
}

// The three comma pieces of the device entry, trimmed.
std::vector<std::string> devicePieces(const std::string& device)
{
    // For "Laser,winspool,Ne00:" the pieces are "Laser", "winspool" and "Ne00:". Three entries are
    // pushed whatever the input, so the caller can index 0 and 2 even when the entry has fewer
    // commas.
    std::vector<std::string> pieces;
    support::StbPiece piece;
    support::StbInitPiece(piece);
    piece.FlagsIn = support::StbTrimWhiteSpace;
    piece.Start = 1;
    for (int count = 0; count < 3; ++count) {
        support::StbExtractString(device, piece, ",");
        pieces.push_back(piece.Piece);
        piece.Start = piece.Rest;
    }
    return pieces;
}

} // namespace

void GetDefaultPrinter()
{
    support::TraceScope trace(support::Log.LogTraceApp, "GetDefaultPrinter");
    SettingsState& settings = Settings();
    std::string device;
    support::IfbGetString("Windows", "device", "", device);
    // Cleared before the first return, so a failed read cannot leave the previous printer's name
    // or device behind.
    settings.PrinterName.clear();
    settings.PrinterDevice.clear();
    if (device.empty()) {
        support::ShowMessage("No default Printer specified." + adviceText());
        return;
    }
    const std::vector<std::string> pieces = devicePieces(device);
    // The middle piece is neither checked nor kept; only the name and the last piece are needed.
    if (pieces[0].empty() || pieces[2].empty()) {
        support::LobWrite("Section=Windows Entry=device");
        support::LobWrite("Printer=|" + pieces[0] + "|");
        support::LobWrite("PrinterDevice=|" + pieces[2] + "|");
        support::ShowMessage("Invalid default Printer specified. " + adviceText());
        return;
    }
    settings.PrinterName = pieces[0];
    settings.PrinterDevice = pieces[2];
}

std::vector<std::string> PrinterFontList()
{
    const std::string& name = Settings().PrinterName;
    platform::PrinterService* printer = platform::services().printer;
    if (name.empty() || printer == nullptr)
        return {};
    try {
        return printer->fontNames(name);
    } catch (const support::PlatformError& error) {
        // A printer error becomes an empty list, which InitDefaultPrinter treats as no printer
        // available.
        if (error.number != support::PlatformErrorNumber::Printer)
            throw;
        return {};
    }
}

std::string ChooseDefaultPrinterFont(const std::vector<std::string>& fonts)
{
    platform::PrinterService* printer = platform::services().printer;
    // Without a printer service there is nothing to ask, so every face passes as clean and the
    // substitute for Courier is empty.
    const auto clean = [printer](const std::string& face) {
        return printer == nullptr || printer->printsCleanly(face);
    };
    return platform::DefaultPrinterFontName(fonts, clean, printer != nullptr ? printer->substituteFor("Courier") : "");
}

std::optional<platform::PaperSize> CurrentPrinterPaper()
{
    const SettingsState& settings = Settings();
    platform::PrinterService* printer = platform::services().printer;
    if (printer == nullptr || settings.PrinterName.empty())
        return std::nullopt;
    // Unlike PrinterFontList, this catches nothing: an error raised while asking for the sizes
    // reaches the caller.
    return platform::ChoosePaper(printer->paperSizes(settings.PrinterName), settings.PaperSize, settings.Landscape);
}

void InitDefaultPrinter()
{
    SettingsState& settings = Settings();
    const std::string chosen = chosenPrinterSetting();
    if (platform::PrinterService* printer = platform::services().printer; printer != nullptr && !chosen.empty())
        printer->choosePrinter(chosen);
    // Must follow choosePrinter, so that the entry is read after the saved choice has been
    // applied. A name that still differs from the choice shows that it did not take effect.
    GetDefaultPrinter();
    if (!chosen.empty() && settings.PrinterName != chosen)
        support::LobWrite("ChosenPrinter=|" + chosen + "| is not available; the default printer is used");
    if (platform::PrinterService* printer = platform::services().printer) {
        if (const std::string note = printer->unavailableNote(); !note.empty())
            support::ShowMessage(note, platform::MessageIcon::Exclamation);
    }
    std::vector<std::string> fonts;
    if (!settings.PrinterName.empty()) {
        fonts = PrinterFontList();
        if (fonts.empty())
            support::ShowMessage("There are no fonts defined for the default Printer(" + settings.PrinterName + ")." +
                                 LineBreak + NoPrinterSelected);
    }
    support::LobWrite("PrinterFonts=" + support::n(static_cast<long long>(fonts.size())));
    // PrinterName can stay set while this is false, namely when the printer reports no fonts, so a
    // name alone does not mean that printing is possible.
    settings.PrinterAvailable = !fonts.empty();

    std::string& fontName = App().DefaultPrinterFontName;
    // Emptied first because this also runs after Print Setup, and a font of the former printer
    // must not survive when the new one is unavailable.
    fontName.clear();
    if (settings.PrinterAvailable)
        fontName = ChooseDefaultPrinterFont(fonts);
    else
        support::ShowMessage(NoPrinterSelected);
    support::LobWrite("DefaultPrinterFontName=|" + fontName + "|");
}

} // namespace lumbra::documents
