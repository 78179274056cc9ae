// Test double for the printer identity: a default printer and the faces each
// named printer reports, set by the test; a printer can be made to fail.
#pragma once

#include "platform/printer.h"
#include "platform/services.h"
#include "support/status.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lumbra::testing {

class PrinterDouble : public platform::PrinterService {
public:
    PrinterDouble() : m_previous(platform::services().printer) { platform::services().printer = this; }
    ~PrinterDouble() override { platform::services().printer = m_previous; }
    PrinterDouble(const PrinterDouble&) = delete;
    PrinterDouble& operator=(const PrinterDouble&) = delete;

    platform::PrinterIdentity defaultPrinter() override { return identity; }
    std::vector<std::string> fontNames(const std::string& printerName) override
    {
        ++fontQueries;
        if (failing.count(printerName) != 0)
            throw support::PlatformError(failingNumber, "Printer error");
        const auto found = fonts.find(printerName);
        return found == fonts.end() ? std::vector<std::string>{} : found->second;
    }

    platform::PrinterIdentity identity{"Laser 1", "HPPCL", "LPT1:"};
    std::map<std::string, std::vector<std::string>> fonts;  // faces by printer name
    std::set<std::string> failing;                          // printers whose font query throws
    int failingNumber = support::PlatformErrorNumber::Printer;
    int fontQueries = 0;

private:
    platform::PrinterService* m_previous;
};

}  // namespace lumbra::testing
