// The platform's print-setup dialog: the user chooses the printer the program
// prints with and, for the built-in PDF printer, the folder its files go to.
#pragma once

#include "platform/printer.h"

#include <optional>
#include <string>
#include <vector>

namespace lumbra::platform {

// One printer's paper in the dialog: the sizes it offers (its default first)
// and what its settings say.
struct PrinterPaper {
    std::vector<PaperSize> sizes;
    std::string paperSize; // the PaperSize setting; "" is the printer's default size
    bool landscape = false;
};

struct PrintSetupRequest {
    std::vector<PrinterIdentity> printers; // offered in this order
    std::vector<PrinterPaper> papers;      // one for each printer, in the same order
    std::string currentPrinter;            // chosen when the dialog opens; "" for none
    std::string pdfFolder;                 // the PDF printer's folder setting; "" is the documents folder
    std::string helpFile;                  // "" offers no Help button
};

struct PrintSetupChoice {
    std::string printer;   // the chosen printer's name
    std::string pdfFolder; // the folder setting as the user left it; "" is the documents folder
    std::string paperSize; // the chosen printer's size; "" while it is left at the printer's default
    bool landscape = false;
};

class PrintSetupService {
public:
    virtual ~PrintSetupService() = default;
    // The user's choice; nothing when the dialog was cancelled. Throws
    // PlatformError NoDefaultPrinter when there is no printer to offer, and
    // other platform errors as they come.
    virtual std::optional<PrintSetupChoice> showPrintSetup(const PrintSetupRequest& request) = 0;
};

} // namespace lumbra::platform
