#include "platform/qt/printer_qt.h"

#include "support/status.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinterInfo>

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
    if (m_chosen == BuiltInPdfPrinterName)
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
    const QString name = QString::fromStdString(printerName);
    const bool known = printerName == BuiltInPdfPrinterName || !QPrinterInfo::printerInfo(name).isNull();
    if (!known)
        return {};
    if (QGuiApplication::instance() == nullptr)
        throw support::PlatformError(support::PlatformErrorNumber::Printer, "Printer error");
    std::vector<std::string> fonts;
    for (const QString& family : QFontDatabase::families())
        fonts.push_back(family.toStdString());
    return fonts;
}

}  // namespace lumbra::platform::qt
