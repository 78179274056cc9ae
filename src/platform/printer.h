// The printer identity: which printer is the default and which faces it can
// print. The program never talks to a printer driver for this; the platform
// answers from its printer list and font database.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumbra::platform {

// The built-in printer that writes PDF files; always there, so a fresh machine
// without a print system can still print.
inline constexpr const char* BuiltInPdfPrinterName = "Lumbra PDF";
inline constexpr const char* BuiltInPdfPrinterDriver = "PDF";
inline constexpr const char* BuiltInPdfPrinterPort = "FILE:";

// The three pieces of WIN.INI's "[Windows] device" entry.
struct PrinterIdentity {
    std::string name;
    std::string driver;
    std::string port;
    // What the print system says of the queue: "idle", "printing", "stopped",
    // "rejecting jobs"; "" for the built-in PDF printer.
    std::string state = {};
};

// A paper size a printer offers, in points (1/72 inch), portrait.
struct PaperSize {
    std::string name;  // the keyword kept in the settings and sent with a job: "iso_a4_210x297mm"
    std::string label; // what the user sees: "A4 (210x297mm)"
    double width = 0;
    double height = 0;
};

inline constexpr const char* PortraitOrientation = "Portrait";
inline constexpr const char* LandscapeOrientation = "Landscape";

// The built-in PDF printer's sizes, A4, Letter, Legal and A3; the locale's
// (A4 where it is metric, else Letter) first.
std::vector<PaperSize> BuiltInPdfPaperSizes(bool metric);

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // The printer chosen with choosePrinter while it still exists; otherwise the
    // system's default printer, or the built-in PDF printer when there is none.
    virtual PrinterIdentity defaultPrinter() = 0;
    // Every printer the user can choose: the system's, then the built-in PDF printer.
    virtual std::vector<PrinterIdentity> printers() = 0;
    // Makes the named printer the one defaultPrinter answers; "" goes back to
    // the system's default. A name the platform does not know is kept, and
    // answered once such a printer appears.
    virtual void choosePrinter(const std::string& name) = 0;
    // The paper sizes of the named printer, its default first; empty for a
    // printer the platform does not know.
    virtual std::vector<PaperSize> paperSizes(const std::string& printerName)
    {
        (void)printerName;
        return {};
    }
    // The printer the user chose is gone or the print system cannot be reached:
    // what defaultPrinter answers in its place is said once (message box and
    // standard error) with this text; "" when nothing needs saying.
    virtual std::string unavailableNote() { return {}; }
    // The faces the named printer can print, in the platform's order. Empty for a
    // printer the platform does not know; throws PlatformError 482 when the
    // printer cannot be asked.
    virtual std::vector<std::string> fontNames(const std::string& printerName) = 0;
    // False for a face that would spoil a listing: one whose plain style comes
    // out slanted (font packages whose files all claim the same style leave the
    // platform drawing the italic file for every request), or whose lines are
    // far taller than its size.
    virtual bool printsCleanly(const std::string& face)
    {
        (void)face;
        return true;
    }
    // The face the platform draws for a name it does not have ("Courier"); empty
    // when it cannot tell.
    virtual std::string substituteFor(const std::string& face)
    {
        (void)face;
        return {};
    }
};

// The size of that name (or label, either without regard to case) among the
// sizes, else the first; turned to landscape when asked. Nothing when there are no sizes.
std::optional<PaperSize> ChoosePaper(const std::vector<PaperSize>& sizes, const std::string& name, bool landscape);

// "name,driver,port", the form of WIN.INI's device entry.
std::string deviceEntry(const PrinterIdentity& printer);

// The default printer font: the first face whose name, upper-cased, begins with
// "COURIER" and that prints cleanly (every face does without a test); else the
// substitute for "Courier" when it prints cleanly; else the first Courier face;
// failing that the first face with a non-blank name; "" when none.
std::string DefaultPrinterFontName(const std::vector<std::string>& fonts,
                                   const std::function<bool(const std::string&)>& clean = nullptr,
                                   const std::string& courierSubstitute = std::string());

} // namespace lumbra::platform
