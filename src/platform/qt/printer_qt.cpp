/*
 * Answers which printer the program prints to and what that printer offers, drawing on the CUPS
 * queues and the built-in PDF printer. The queue list is not kept between calls; the state held is
 * the chosen name and a note that is said once. defaultPrinter writes the note and unavailableNote
 * hands it out, so a caller asks for the printer first and for the note afterwards. Font questions
 * go to the PDF writer's shared catalogue.
 */
#include "platform/qt/printer_qt.h"

#include "pdf/font_catalogue.h"
#include "platform/services.h"
#include "print/cups_queues.h"
#include "support/status.h"

#include <QLocale>

namespace lumbra::platform::qt {

namespace {

PrinterIdentity pdfPrinter()
{
    return {BuiltInPdfPrinterName, BuiltInPdfPrinterDriver, BuiltInPdfPrinterPort};
}

// Commas would split WIN.INI's device entry, so none may stay in a piece.
std::string withoutCommas(std::string text)
{
    for (char& c : text)
        if (c == ',')
            c = ' ';
    // Trimming comes after the replacement, so a comma at either end leaves no blank: " HP,
    // Laser," becomes "HP  Laser", with both inner spaces kept. A text of commas and spaces alone
    // comes back empty.
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

PrinterIdentity systemPrinter(const print::QueueInfo& queue)
{
    PrinterIdentity printer;
    printer.name = withoutCommas(queue.name);
    printer.driver = withoutCommas(queue.makeAndModel);
    // A queue that reports no make and model still gets a driver, so the middle piece of the
    // device entry is not blank.
    if (printer.driver.empty())
        printer.driver = "CUPS";
    // Built from the cleaned name, so the port holds no comma either: a queue "Lab,2" gives
    // "CUPS:Lab 2".
    printer.port = "CUPS:" + printer.name;
    printer.state = print::queueStateText(queue.state);
    return printer;
}

} // namespace

PrinterIdentity QtPrinterService::defaultPrinter()
{
    // --pdf=DIR prints with the built-in printer, whatever the system's default or the chosen one.
    if (!services().program.pdfFolder.empty() || m_chosen == BuiltInPdfPrinterName)
        return pdfPrinter();
    const std::vector<print::QueueInfo> queues = print::cupsQueues();
    const std::string system = print::cupsDefaultQueue();
    // Both pointers refer to elements of queues, which must stay unchanged until the answer has
    // been copied out.
    const print::QueueInfo* chosen = nullptr;
    const print::QueueInfo* fallback = nullptr;
    for (const print::QueueInfo& queue : queues) {
        if (!m_chosen.empty() && queue.name == m_chosen)
            chosen = &queue;
        if (queue.name == system)
            fallback = &queue;
    }
    if (chosen == nullptr)
        chosen = fallback;
    // The order is the chosen queue, the system's default, then the built-in printer. With
    // "Office" chosen but removed and "Lab" the default, the answer is Lab and the note names
    // both.
    PrinterIdentity answer = chosen != nullptr ? systemPrinter(*chosen) : pdfPrinter();
    // Said once a session: the chosen printer is gone, or a print system that
    // is there cannot be reached.
    if (!m_noted && !m_chosen.empty() && answer.name != m_chosen) {
        m_note = "The printer " + m_chosen + " is not available; printing to " + answer.name + ".";
    } else if (!m_noted && m_chosen.empty() && queues.empty() && !print::cupsReachable()) {
        // An empty list from a reachable print system only means that it has no queues, which is
        // no cause for a note.
        m_note = std::string("The system's default printer is not available; printing to ") + answer.name + ".";
    }
    return answer;
}

std::string QtPrinterService::unavailableNote()
{
    if (m_noted)
        return {};
    // Stays false while there is no note, so asking too early does not use up the one time it is
    // said.
    m_noted = !m_note.empty();
    return m_note;
}

std::vector<PrinterIdentity> QtPrinterService::printers()
{
    std::vector<PrinterIdentity> all;
    for (const print::QueueInfo& queue : print::cupsQueues())
        all.push_back(systemPrinter(queue));
    all.push_back(pdfPrinter());
    return all;
}

std::vector<PaperSize> QtPrinterService::paperSizes(const std::string& printerName)
{
    if (printerName == BuiltInPdfPrinterName)
        return BuiltInPdfPaperSizes(QLocale::system().measurementSystem() == QLocale::MetricSystem);
    std::vector<PaperSize> sizes;
    try {
        const print::QueuePaper paper = print::cupsQueuePaper(printerName);
        // The queue's default size goes first, and the loop leaves out its name so that it is not
        // listed twice.
        sizes.push_back(
            {paper.defaultMedia.name, paper.defaultMedia.label, paper.defaultMedia.width, paper.defaultMedia.height});
        for (const print::QueueMedia& media : paper.media)
            if (media.name != paper.defaultMedia.name)
                sizes.push_back({media.name, media.label, media.width, media.height});
    } catch (const support::PlatformError&) {
        // A queue that cannot be asked offers no sizes; printing to it reports why.
    }
    return sizes;
}

std::vector<std::string> QtPrinterService::fontNames(const std::string& printerName)
{
    // The list is the same for every known printer; the name only decides between that list and
    // none. For the built-in printer CUPS is not asked.
    bool known = printerName == BuiltInPdfPrinterName;
    for (const print::QueueInfo& queue : known ? std::vector<print::QueueInfo>{} : print::cupsQueues())
        known = known || queue.name == printerName;
    if (!known)
        return {};
    return pdf::FontCatalogue::shared().families();
}

bool QtPrinterService::printsCleanly(const std::string& face)
{
    return pdf::FontCatalogue::shared().printsCleanly(face);
}

std::string QtPrinterService::substituteFor(const std::string& face)
{
    return pdf::FontCatalogue::shared().substituteFor(face);
}

} // namespace lumbra::platform::qt
