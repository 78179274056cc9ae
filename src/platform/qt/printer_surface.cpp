/*
 * Prints through a QPainter that is begun on the QPrinter only when something is first drawn.
 * activePainter is the gate: it starts the document if need be, and newPage goes through it too.
 * Because text runs are joined, text may still be pending, so page and document ends flush it
 * while an abort drops it. Sizes are converted from device pixels to twips by twipsPerUnit.
 */
#include "platform/qt/printer_surface.h"

#include "support/status.h"

#include <QPageLayout>
#include <QPrinterInfo>

#include <cmath>

namespace lumbra::platform::qt {

using support::PlatformError;

namespace {

[[noreturn]] void printerError(const char* what)
{
    throw PlatformError(support::PlatformErrorNumber::Printer, std::string("Printer error: ") + what);
}

}  // namespace

PrinterSurface::PrinterSurface(const QString& printerName) : m_printer(QPrinter::HighResolution)
{
    // A name the system does not know gives a null info, and m_printer then keeps the printer it
    // was constructed with.
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (!info.isNull())
        m_printer.setPrinterName(info.printerName());
}

PrinterSurface::~PrinterSurface()
{
    // The result of end is ignored here, since an exception leaving a destructor would end the
    // program.
    if (m_painter.isActive())
        m_painter.end();
}

QPainter& PrinterSurface::activePainter()
{
    if (!m_painter.isActive()) {
        if (!m_painter.begin(&m_printer))
            printerError("the document could not be started");
        // The paint engine keeps the colour of the last document: a pen that
        // differs from the painter's default makes the first setPen reach it.
        m_painter.setPen(Qt::NoPen);
        m_page = 1;
    }
    return m_painter;
}

void PrinterSurface::newPage()
{
    // Called first so that a page break before any drawing starts the document, leaving page 1
    // blank and moving to page 2. Pending text must be flushed before the break or it would land
    // on the new page.
    activePainter();
    flushText();
    if (!m_printer.newPage())
        printerError("a new page could not be started");
    ++m_page;
    resetPosition();
}

void PrinterSurface::endDocument()
{
    // Position and page are reset before anything can return or throw, so the next document starts
    // at page 1 even after a failure.
    resetPosition();
    m_page = 1;
    if (!m_painter.isActive())
        return;
    flushText();
    if (!m_painter.end())
        printerError("the document could not be ended");
}

void PrinterSurface::abortDocument()
{
    resetPosition();
    m_page = 1;
    dropText();
    if (!m_painter.isActive())
        return;
    // The abort must come while the painter is still active, because ending it first would
    // complete the print job.
    m_printer.abort();
    m_painter.end();
}

void PrinterSurface::setDocumentName(const std::string& name)
{
    m_printer.setDocName(QString::fromStdString(name));
}

double PrinterSurface::twipsPerUnit() const
{
    const int resolution = m_printer.resolution();
    // At 600 dots per inch a pixel is 2.4 twips; a resolution of 0 or less gives 1 so that nothing
    // divides by it.
    return resolution > 0 ? 1440.0 / resolution : 1.0;
}

int PrinterSurface::twipsPerPixelX() const
{
    // 2.4 rounds to 2; the lower bound keeps a resolution above 2880 from giving 0.
    return std::max(1, static_cast<int>(std::lround(twipsPerUnit())));
}

float PrinterSurface::scaleWidth() const
{
    // The rectangle is asked for at the resolution twipsPerUnit uses, so the two cancel out: 4800
    // pixels at 600 per inch are 11520 twips, or 8 inches.
    const QRect paint = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    return static_cast<float>(paint.width() * twipsPerUnit());
}

float PrinterSurface::scaleHeight() const
{
    const QRect paint = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    return static_cast<float>(paint.height() * twipsPerUnit());
}

}  // namespace lumbra::platform::qt
