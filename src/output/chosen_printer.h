// Print Setup: the user chooses the printer the program prints with (and the
// built-in PDF printer's folder); the printer's fonts, settings section and
// page geometry then follow the new printer.
#pragma once

namespace lumbra::output {

// What Print Setup asks of the main window.
class PrintSetupHost {
public:
    virtual ~PrintSetupHost() = default;
    // The File menu's "Page &Layout..." item.
    virtual void setPageLayoutEnabled(bool enabled) = 0;
    // Output().Printer becomes a surface for Settings().PrinterName, or none
    // when no printer is available.
    virtual void usePrinterSurface() = 0;
};

// The File menu's "Print &Setup..." command.
void LmbbPrintSetup(PrintSetupHost& host);

} // namespace lumbra::output
