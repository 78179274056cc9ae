// The printer identity from the print system's queues (CUPS), with the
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
    // The queues' own sizes; A4, Letter, Legal and A3 for the built-in PDF printer.
    std::vector<PaperSize> paperSizes(const std::string& printerName) override;
    std::string unavailableNote() override;
    // Every printer draws with the PDF writer (a system printer is sent the PDF
    // it writes), so its faces are those of the writer's font catalogue, which
    // also answers the two questions below.
    std::vector<std::string> fontNames(const std::string& printerName) override;
    // Clean: lines at most twice the size, more than one style, and a plain
    // style whose "l" does not lean.
    bool printsCleanly(const std::string& face) override;
    std::string substituteFor(const std::string& face) override;

private:
    std::string m_chosen;
    std::string m_note;   // what defaultPrinter found to say
    bool m_noted = false; // said already
};

} // namespace lumbra::platform::qt
