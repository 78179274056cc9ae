#include "platform/qt/printer_qt.h"

#include "pdf/font_catalogue.h"
#include "platform/services.h"
#include "support/status.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QPainterPath>
#include <QRawFont>

namespace lumbra::platform::qt {

namespace {

PrinterIdentity pdfPrinter()
{
    return {BuiltInPdfPrinterName, BuiltInPdfPrinterDriver, BuiltInPdfPrinterPort};
}

// Commas would split WIN.INI's device entry, so none may stay in a piece.
std::string withoutCommas(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char(','), QLatin1Char(' '));
    return result.trimmed().toStdString();
}

PrinterIdentity systemPrinter(const QPrinterInfo& info)
{
    PrinterIdentity printer;
    printer.name = withoutCommas(info.printerName());
    printer.driver = withoutCommas(info.makeAndModel());
    if (printer.driver.empty())
        printer.driver = "CUPS";
    printer.port = "CUPS:" + printer.name;
    return printer;
}

}  // namespace

PrinterIdentity QtPrinterService::defaultPrinter()
{
    // --pdf=DIR prints with the built-in printer, whatever the system's default or the chosen one.
    if (!services().program.pdfFolder.empty() || m_chosen == BuiltInPdfPrinterName)
        return pdfPrinter();
    if (!m_chosen.empty()) {
        const QPrinterInfo chosen = QPrinterInfo::printerInfo(QString::fromStdString(m_chosen));
        if (!chosen.isNull())
            return systemPrinter(chosen);
    }
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (system.isNull() || system.printerName().isEmpty())
        return pdfPrinter();
    return systemPrinter(system);
}

std::vector<PrinterIdentity> QtPrinterService::printers()
{
    std::vector<PrinterIdentity> all;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (!info.printerName().isEmpty())
            all.push_back(systemPrinter(info));
    all.push_back(pdfPrinter());
    return all;
}

std::vector<std::string> QtPrinterService::fontNames(const std::string& printerName)
{
    m_pdfFaces = printerName == BuiltInPdfPrinterName;
    if (m_pdfFaces)
        return pdf::FontCatalogue::shared().families();
    const QString name = QString::fromStdString(printerName);
    if (QPrinterInfo::printerInfo(name).isNull())
        return {};
    if (QGuiApplication::instance() == nullptr)
        throw support::PlatformError(support::PlatformErrorNumber::Printer, "Printer error");
    std::vector<std::string> fonts;
    for (const QString& family : QFontDatabase::families())
        fonts.push_back(family.toStdString());
    return fonts;
}

bool QtPrinterService::printsCleanly(const std::string& face)
{
    if (m_pdfFaces)
        return pdf::FontCatalogue::shared().printsCleanly(face);
    if (QGuiApplication::instance() == nullptr)
        return true;
    QFont font(QString::fromStdString(face));
    font.setPixelSize(200);
    if (QFontMetricsF(font).lineSpacing() > 2 * font.pixelSize())
        return false;
    // A family whose files all claim one style collapses into that one file.
    if (QFontDatabase::styles(font.family()).size() < 2)
        return false;
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("l"));
    if (!raw.isValid() || glyphs.size() != 1)
        return true;
    const QPainterPath path = raw.pathForGlyph(glyphs[0]);
    const QRectF box = path.boundingRect();
    if (box.height() <= 0)
        return true;
    // The stem's centre at two heights clear of the serifs.
    const auto centreAt = [&](double fraction) {
        QPainterPath band;
        band.addRect(QRectF(box.left() - 1, box.top() + fraction * box.height(), box.width() + 2, 1));
        return path.intersected(band).boundingRect().center().x();
    };
    const double lean = (centreAt(0.35) - centreAt(0.65)) / (0.3 * box.height());
    return lean < 0.08;
}

std::string QtPrinterService::substituteFor(const std::string& face)
{
    if (m_pdfFaces)
        return pdf::FontCatalogue::shared().substituteFor(face);
    if (QGuiApplication::instance() == nullptr)
        return {};
    QFont font(QString::fromStdString(face));
    font.setStyleHint(QFont::TypeWriter);
    return QFontInfo(font).family().toStdString();
}

}  // namespace lumbra::platform::qt
