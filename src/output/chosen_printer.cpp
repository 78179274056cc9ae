#include "output/chosen_printer.h"

#include "documents/app_state.h"
#include "documents/settings.h"
#include "documents/startup_printer.h"
#include "output/font_validation.h"
#include "output/output_state.h"
#include "output/print_area.h"
#include "platform/print_setup.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <optional>

namespace lumbra::output {

using documents::Settings;
using support::LineBreak;

namespace {

// The dialog and the user's choice made the program's: the printer becomes the
// platform's default for this session and the next, and a changed PDF folder is kept.
// Returns false when the dialog was cancelled.
bool chooseInDialog(platform::PrintSetupService& dialog)
{
    documents::SettingsState& settings = Settings();
    platform::PrinterService* printers = platform::services().printer;
    platform::PrintSetupRequest request;
    if (printers != nullptr) {
        request.printers = printers->printers();
        for (const platform::PrinterIdentity& printer : request.printers) {
            const documents::PaperSetting setting = documents::readPaperSetting(printer.name);
            request.papers.push_back({printers->paperSizes(printer.name), setting.paperSize, setting.landscape});
        }
    }
    request.currentPrinter = settings.PrinterName;
    request.pdfFolder = settings.PdfFolder;
    request.helpFile = documents::App().HelpFileName;

    const std::optional<platform::PrintSetupChoice> choice = dialog.showPrintSetup(request);
    if (!choice)
        return false;
    support::LobWrite("PrintSetup=|" + choice->printer + "| PdfFolder=|" + choice->pdfFolder + "| PaperSize=|" +
                      choice->paperSize + "| Landscape=" + (choice->landscape ? "Yes" : "No"));
    if (printers != nullptr)
        printers->choosePrinter(choice->printer);
    documents::writeChosenPrinter(choice->printer);
    documents::writePaperSetting(choice->printer, {choice->paperSize, choice->landscape});
    if (choice->pdfFolder != settings.PdfFolder) {
        settings.PdfFolder = choice->pdfFolder;
        documents::writePdfFolder();
    }
    return true;
}

// Steps 2 to 4: the printer that is now the default, its fonts, its settings
// section and the page geometry inside the margins.
void takeNewPrinter(PrintSetupHost& host)
{
    documents::SettingsState& settings = Settings();
    OutputShared& out = Output();

    documents::GetDefaultPrinter();
    // PrinterFontList counts a printer error as no fonts.
    const std::vector<std::string> fonts = documents::PrinterFontList();
    support::LobWrite("PrinterFonts=" + support::n(static_cast<long long>(fonts.size())));
    settings.PrinterAvailable = !fonts.empty();
    if (settings.PrinterAvailable)
        documents::App().DefaultPrinterFontName = documents::ChooseDefaultPrinterFont(fonts);

    // A surface for the new printer stands in for the blank line that made the
    // old printer object take up the new device: nothing is printed here.
    host.usePrinterSurface();
    out.RefreshPrinterCache = true;
    if (settings.PrinterAvailable)
        documents::SetPrinterValuesFromINIFile();

    ValidateAllPrinterFonts(false);
    support::Status = 0;
    SetPrinterDefaultArea(out.PrinterDefaultArea);
    documents::ColumnSettings& columns = settings.ColumnSettings[documents::Print];
    LmbbCalculateDisplayArea(out.PrintArea, out.PrinterDefaultArea, settings.Margins, columns);
    if (support::Status == support::StatusInvalidData) {
        support::ShowMessage(std::string("Current Printer-margins are not within the bounds of the selected Printer.") +
                             LineBreak + "They are being ignored.");
        // The columns must fit the area that is printed in, not the one refused.
        LmbbCalculateDisplayArea(out.PrintArea, out.PrinterDefaultArea, documents::Margins{0, 0, 0, 0}, columns);
        out.PrintArea = out.PrinterDefaultArea;
        support::Status = 0;
        support::Reason = 0;
    }
}

} // namespace

void LmbbPrintSetup(PrintSetupHost& host)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbPrintSetup");
    documents::SettingsState& settings = Settings();
    host.setPageLayoutEnabled(false);
    try {
        platform::PrintSetupService* dialog = platform::services().printSetup;
        if (dialog != nullptr && chooseInDialog(*dialog))
            takeNewPrinter(host);
    } catch (const support::PlatformError& error) {
        if (error.number == support::PlatformErrorNumber::NoDefaultPrinter) {
            support::ShowMessage("No default Printer defined.");
        } else {
            const std::string printer = settings.PrinterName.empty()
                                            ? "No Printer defined."
                                            : settings.PrinterName + " is the default Printer.";
            support::ShowMessage("The follow error occured during Printer-setup:" + std::string(LineBreak) +
                                 error.text + LineBreak + printer);
        }
    }
    host.setPageLayoutEnabled(!settings.PrinterName.empty());
}

} // namespace lumbra::output
