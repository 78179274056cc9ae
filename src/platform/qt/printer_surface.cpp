#include "platform/qt/printer_surface.h"

#include "support/status.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace lumbra::platform::qt {

using support::PlatformError;

namespace {

// The PDF printer's resolution: two twips per pixel, so that the pen widths the
// layout asks for (1 and 5 pixels) stay visible on paper.
constexpr int PdfResolution = 720;

[[noreturn]] void printerError(const char* what)
{
    throw PlatformError(support::PlatformErrorNumber::Printer, std::string("Printer error: ") + what);
}

}  // namespace

PrinterSurface::PrinterSurface(const QString& printerName) : m_printer(QPrinter::HighResolution)
{
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (!info.isNull())
        m_printer.setPrinterName(info.printerName());
}

PrinterSurface::PrinterSurface(PdfTag, const QString& folder, double paperWidth, double paperHeight)
    : m_printer(QPrinter::HighResolution), m_pdfFolder(folder)
{
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setResolution(PdfResolution);
    m_printer.setCreator(QStringLiteral("Lumbra"));
    // The paper of the locale; the page is printable to its edges, so the
    // margins of the settings are measured from the paper's edge.
    const bool metric = QLocale::system().measurementSystem() == QLocale::MetricSystem;
    // A landscape paper comes as its turned size; the page layout turns the upright size.
    const QPageSize size = paperWidth > 0 && paperHeight > 0
                               ? QPageSize(QSizeF(std::min(paperWidth, paperHeight), std::max(paperWidth, paperHeight)),
                                           QPageSize::Point, QString(), QPageSize::ExactMatch)
                               : QPageSize(metric ? QPageSize::A4 : QPageSize::Letter);
    const QPageLayout::Orientation orientation =
        paperWidth > paperHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    m_printer.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
    setDocumentName("Lumbra");
}

std::unique_ptr<PrinterSurface> PrinterSurface::pdf(const QString& folder, double paperWidth, double paperHeight)
{
    return std::unique_ptr<PrinterSurface>(new PrinterSurface(PdfTag{}, folder, paperWidth, paperHeight));
}

PrinterSurface::~PrinterSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

QPainter& PrinterSurface::activePainter()
{
    if (!m_painter.isActive()) {
        // The PDF folder is made when the first document needs it.
        if (isPdf() && !QDir().mkpath(m_pdfFolder))
            printerError("the folder for the PDF files could not be made");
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
    activePainter();
    flushText();
    if (!m_printer.newPage())
        printerError("a new page could not be started");
    ++m_page;
    resetPosition();
}

void PrinterSurface::endDocument()
{
    resetPosition();
    m_page = 1;
    if (!m_painter.isActive())
        return;
    flushText();
    if (!m_painter.end()) {
        discardPartFile();
        printerError("the document could not be ended");
    }
    if (isPdf()) {
        const QString part = m_printer.outputFileName();
        QFile::remove(m_finalFile);
        if (!QFile::rename(part, m_finalFile)) {
            QFile::remove(part);
            printerError("the PDF file could not be written");
        }
        m_lastDocument = m_finalFile;
    }
}

void PrinterSurface::abortDocument()
{
    resetPosition();
    m_page = 1;
    m_lastDocument.clear();
    dropText();
    if (!m_painter.isActive())
        return;
    if (!isPdf())
        m_printer.abort();
    m_painter.end();
    discardPartFile();
}

void PrinterSurface::discardPartFile()
{
    if (isPdf())
        QFile::remove(m_printer.outputFileName());
}

void PrinterSurface::setDocumentName(const std::string& name)
{
    const QString title = QString::fromStdString(name);
    m_printer.setDocName(title);
    if (isPdf()) {
        QString file = title;
        file.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (file.isEmpty())
            file = QStringLiteral("Lumbra");
        m_finalFile = QDir(m_pdfFolder).filePath(file + QStringLiteral(".pdf"));
        m_printer.setOutputFileName(m_finalFile + QStringLiteral(".part"));
    }
}

double PrinterSurface::twipsPerUnit() const
{
    const int resolution = m_printer.resolution();
    return resolution > 0 ? 1440.0 / resolution : 1.0;
}

int PrinterSurface::twipsPerPixelX() const
{
    return std::max(1, static_cast<int>(std::lround(twipsPerUnit())));
}

float PrinterSurface::scaleWidth() const
{
    const QRect paint = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    return static_cast<float>(paint.width() * twipsPerUnit());
}

float PrinterSurface::scaleHeight() const
{
    const QRect paint = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    return static_cast<float>(paint.height() * twipsPerUnit());
}

}  // namespace lumbra::platform::qt
