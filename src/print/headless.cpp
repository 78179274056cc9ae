/*
 * Runs the program without a window: RunHeadless installs its own services in the shared
 * platform::services(), wraps one PDF printer in a host, hands that to documents::Main and puts
 * the previous services back. Messages go to standard error, the system profile keys come from the
 * printer service and the locale, and the printer service offers the built-in PDF printer alone.
 * Font validation makes the surface the shared output's Printer, and the host's destructor takes
 * it out again. The services and the printer live in RunHeadless, so the installed pointers hold
 * only while it runs.
 */
#include "print/headless.h"

#include "documents/project_file.h"
#include "documents/settings.h"
#include "documents/startup.h"
#include "documents/startup_printer.h"
#include "output/connectors.h"
#include "output/display.h"
#include "output/font_validation.h"
#include "output/output_state.h"
#include "output/print_area.h"
#include "pdf/font_catalogue.h"
#include "print/cups_queues.h"
#include "print/pdf_surface.h"
#include "print/print_job.h"
#include "support/logging.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace lumbra::print {

namespace {

platform::PrinterIdentity pdfPrinter()
{
    return {platform::BuiltInPdfPrinterName, platform::BuiltInPdfPrinterDriver, platform::BuiltInPdfPrinterPort};
}

// The locale name that decides measurement, as the C library would take it.
std::string measurementLocale()
{
    // The first variable that is set and not empty wins, so an empty LC_ALL passes the choice on
    // to LC_MEASUREMENT.
    for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0')
            return value;
    }
    return "C";
}

} // namespace

platform::ProgramInfo HeadlessProgramInfo(int argc, char** argv, const support::PrintCommandLine& line)
{
    platform::ProgramInfo info = platform::RunningProgram(argc, argv);
    info.pdfFolder = line.pdfFolder;
    info.pdfFile = line.pdfFile;
    info.codePage = line.codePage;
    return info;
}

platform::MessageAnswer StderrMessageService::show(const platform::MessageRequest& request)
{
    // One line: the box's lines joined, blank ones left out.
    std::string line;
    // The bound includes size() so that the last line gets its turn; at then becomes size() + 1
    // and ends the loop. The empty piece between "\r" and "\n" is skipped as blank: "Disk
    // full\r\n\r\nRetry?" becomes "Disk full Retry?".
    for (size_t at = 0; at <= request.text.size();) {
        size_t end = request.text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = request.text.size();
        const std::string piece = request.text.substr(at, end - at);
        if (piece.find_first_not_of(" \t") != std::string::npos)
            line += (line.empty() ? "" : " ") + piece;
        at = end + 1;
    }
    std::fprintf(stderr, "lmbr: %s\n", line.c_str());
    std::fflush(stderr);
    return platform::unattendedAnswer(request);
}

std::optional<std::string> HeadlessProfileService::systemProfileString(const std::string& section,
                                                                       const std::string& key)
{
    if (::strcasecmp(section.c_str(), "Windows") == 0 && ::strcasecmp(key.c_str(), "device") == 0) {
        // Asking the installed service keeps this entry equal to what defaultPrinter answers; with
        // no service installed the PDF printer is described directly.
        platform::PrinterService* printer = platform::services().printer;
        return platform::deviceEntry(printer != nullptr ? printer->defaultPrinter() : pdfPrinter());
    }
    if (::strcasecmp(section.c_str(), "intl") == 0 && ::strcasecmp(key.c_str(), "iMeasure") == 0) {
        // The territories that measure in inches, as Qt's locale data has them.
        std::string name = measurementLocale();
        // Drops the encoding and the modifier, so "en_GB.UTF-8" is compared as "en_GB". A name
        // with neither is kept whole.
        name = name.substr(0, name.find_first_of(".@"));
        const bool inches = name == "en_US" || name == "es_US" || name == "haw_US" || name == "en_GB";
        return inches ? "1" : "0";
    }
    return std::nullopt;
}

platform::PrinterIdentity HeadlessPrinterService::defaultPrinter()
{
    return pdfPrinter();
}

std::vector<platform::PaperSize> HeadlessPrinterService::paperSizes(const std::string& printerName)
{
    if (printerName != platform::BuiltInPdfPrinterName)
        return {};
    platform::ProfileService* profile = platform::services().profile;
    // Asked through the profile service, whose system value for this key follows the locale.
    // Without a service the sizes are metric; with one, a value other than "0" means inches.
    const bool metric = profile == nullptr || profile->getProfileString("intl", "iMeasure", "0") == "0";
    return platform::BuiltInPdfPaperSizes(metric);
}

std::string HeadlessPrinterService::unavailableNote()
{
    if (m_noted)
        return {};
    // Set before anything is decided, so a first call that returns "" uses up the note as well.
    m_noted = true;
    const platform::ProgramInfo& program = platform::services().program;
    // --pdf asks for this printer: nothing to say, and the print system is not asked.
    if (support::ParsePrintCommandLine(program.arguments).pdf)
        return {};
    const std::string pdf = platform::BuiltInPdfPrinterName;
    if (!m_chosen.empty() && m_chosen != pdf)
        return "The printer " + m_chosen + " is not available; printing to " + pdf + ".";
    // LUMBRA_WININI's device stands for the system's default printer: it is there.
    const char* winIni = std::getenv(platform::WinIniVariable);
    const bool standIn = winIni != nullptr && winIni[0] != '\0';
    // The connection attempt can take seconds, so it stands last and is made only when no printer
    // was chosen and no device is given in the environment.
    if (m_chosen.empty() && !standIn && !cupsReachable())
        return "The system's default printer is not available; printing to " + pdf + ".";
    return {};
}

std::vector<std::string> HeadlessPrinterService::fontNames(const std::string& printerName)
{
    if (printerName != platform::BuiltInPdfPrinterName)
        return {};
    return m_printer.fonts();
}

bool HeadlessPrinterService::printsCleanly(const std::string& face)
{
    return pdf::FontCatalogue::shared().printsCleanly(face);
}

std::string HeadlessPrinterService::substituteFor(const std::string& face)
{
    return pdf::FontCatalogue::shared().substituteFor(face);
}

HeadlessHost::HeadlessHost(PdfSurface& printer) : m_printer(printer)
{
}

HeadlessHost::~HeadlessHost()
{
    // Cleared only while it still points to this surface; a printer installed by someone else
    // since then stays.
    if (output::Output().Printer == &m_printer)
        output::Output().Printer = nullptr;
}

void HeadlessHost::fillStartupValues(documents::StartupValues& values)
{
    // 15 twips a pixel means 96 pixels to the inch, so the width is 28800 twips and the height
    // 16200.
    constexpr float TwipsPerPixel = 15;
    values.ScreenWidth = 1920 * TwipsPerPixel;
    values.ScreenHeight = 1080 * TwipsPerPixel;
}

void HeadlessHost::clearOutputState()
{
    output::Output().Connectors.assign(output::InitialConnectorSlots, output::ConnectorSlot{});
    output::InstallReadingHooks();
}

void HeadlessHost::validatePrinterFonts()
{
    // Without a printer the shared output keeps the Printer it has, and no fonts are validated.
    if (!documents::Settings().PrinterAvailable)
        return;
    // The paper of the settings, known only now that they are read.
    const std::optional<platform::PaperSize> paper = documents::CurrentPrinterPaper();
    // Must precede the validation, which then finds a surface with its final paper. Zeros make
    // setPaper fall back to the locale's A4 or Letter.
    m_printer.setPaper(paper ? paper->width : 0, paper ? paper->height : 0);
    output::OutputShared& out = output::Output();
    out.Printer = &m_printer;
    out.RefreshPrinterCache = true;
    output::ValidateAllPrinterFonts(true);
}

void HeadlessHost::computePrintArea()
{
    output::ComputePrintArea();
}

void HeadlessHost::showPrintStatus(const std::string& text)
{
    support::LobWrite("PrintStatus=|" + text + "|");
}

void HeadlessHost::parseProjectFile()
{
    // There is no window in this run, so the project must not hold one while it is parsed.
    documents::Project().Window = nullptr;
    documents::ParseProjectFile(*this);
}

void HeadlessHost::resetOutputClasses()
{
    output::ResetConnectors();
}

documents::TraceChecks HeadlessHost::traceChecks()
{
    const support::LogShared& log = support::Log;
    documents::TraceChecks checks;
    // The names differ between the two structs: LogMiscellaneous is LogDebug, LogTraceApplication
    // is LogTraceApp and LogTracePackages is LogTracePackage.
    checks.LogEvents = log.LogEvents;
    checks.LogIniFile = log.LogIniFile;
    checks.LogMiscellaneous = log.LogDebug;
    checks.LogTraceApplication = log.LogTraceApp;
    checks.LogTracePackages = log.LogTracePackage;
    return checks;
}

documents::WindowRect HeadlessHost::normalWindowRect()
{
    return documents::Settings().MainWindowRect;
}

int RunHeadless(platform::ProgramInfo program)
{
    pdf::FontCatalogue::prepare();
    StderrMessageService messages;
    platform::SteadyClock clock;
    HeadlessProfileService profile;
    std::unique_ptr<PdfSurface> printer = MakePdfPrinter();
    HeadlessPrinterService printers(*printer);
    platform::Services& installed = platform::services();
    // A copy, because installed refers to the shared struct that the next lines overwrite.
    const platform::Services previous = installed;
    installed.clock = &clock;
    installed.messages = &messages;
    installed.profile = &profile;
    installed.printer = &printers;
    // These three need a window, so they are null for the whole run.
    installed.help = nullptr;
    installed.fileDialog = nullptr;
    installed.printSetup = nullptr;
    installed.program = std::move(program);
    int status = 0;
    {
        // The inner block ends the host while the services are still installed and the printer
        // still exists; its destructor compares against that printer.
        HeadlessHost host(*printer);
        status = documents::Main(host);
    }
    // Besides restoring the caller's services, this drops the pointers to the local objects before
    // they go out of scope.
    installed = previous;
    return status;
}

} // namespace lumbra::print
