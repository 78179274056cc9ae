// The printer identity from Qt's printer list (CUPS on this platform), with the
// built-in PDF printer when the system has no default printer. The printer the
// user chose in Print Setup takes the system default's place while it exists.
#pragma once

#include "platform/printer.h"

namespace lumbra::platform::qt {

class QtPrinterService : public PrinterService {
public:
    PrinterIdentity defaultPrinter() override;
    std::vector<PrinterIdentity> printers() override;
    void choosePrinter(const std::string& name) override { m_chosen = name; }
    // A system printer prints the faces of Qt's font database (Qt embeds or
    // rasterises them itself); the built-in PDF printer those of its own font
    // catalogue, which also answers the two questions below once its faces
    // were the last asked for.
    std::vector<std::string> fontNames(const std::string& printerName) override;
    // Clean: lines at most twice the size, more than one style, and a plain
    // style whose "l" does not lean.
    bool printsCleanly(const std::string& face) override;
    std::string substituteFor(const std::string& face) override;

private:
    std::string m_chosen;
    bool m_pdfFaces = false;  // the faces last asked for were the PDF printer's
};

}  // namespace lumbra::platform::qt
