// Test double for the printer identity: a default printer, the printers on
// offer and the faces each named printer reports, set by the test; a printer
// can be made to fail. Choosing a printer on offer makes it the default.
#pragma once

#include "platform/printer.h"
#include "platform/services.h"
#include "support/status.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumbra::testing {

class PrinterDouble : public platform::PrinterService {
public:
    PrinterDouble() : m_previous(platform::services().printer) { platform::services().printer = this; }
    ~PrinterDouble() override { platform::services().printer = m_previous; }
    PrinterDouble(const PrinterDouble&) = delete;
    PrinterDouble& operator=(const PrinterDouble&) = delete;

    platform::PrinterIdentity defaultPrinter() override { return identity; }
    std::vector<platform::PrinterIdentity> printers() override { return offered; }
    void choosePrinter(const std::string& name) override
    {
        chosen.push_back(name);
        for (const platform::PrinterIdentity& printer : offered)
            if (printer.name == name)
                identity = printer;
    }
    std::vector<platform::PaperSize> paperSizes(const std::string& printerName) override
    {
        const auto found = papers.find(printerName);
        return found == papers.end() ? std::vector<platform::PaperSize>{} : found->second;
    }
    std::string unavailableNote() override { return std::exchange(note, std::string()); }
    std::vector<std::string> fontNames(const std::string& printerName) override
    {
        ++fontQueries;
        if (failing.count(printerName) != 0)
            throw support::PlatformError(failingNumber, "Printer error");
        const auto found = fonts.find(printerName);
        return found == fonts.end() ? std::vector<std::string>{} : found->second;
    }

    platform::PrinterIdentity identity{"Laser 1", "HPPCL", "LPT1:", ""};
    std::vector<platform::PrinterIdentity> offered;                 // what printers() lists
    std::vector<std::string> chosen;                                // every choosePrinter name, in order
    std::map<std::string, std::vector<std::string>> fonts;          // faces by printer name
    std::set<std::string> failing;                                  // printers whose font query throws
    std::map<std::string, std::vector<platform::PaperSize>> papers; // sizes by printer name
    std::string note;                                               // what unavailableNote says, once
    int failingNumber = support::PlatformErrorNumber::Printer;
    int fontQueries = 0;

private:
    platform::PrinterService* m_previous;
};

} // namespace lumbra::testing
