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

}  // namespace

PrinterIdentity QtPrinterService::defaultPrinter()
{
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (system.isNull() || system.printerName().isEmpty())
        return pdfPrinter();
    PrinterIdentity printer;
    printer.name = withoutCommas(system.printerName());
    printer.driver = withoutCommas(system.makeAndModel());
    if (printer.driver.empty())
        printer.driver = "CUPS";
    printer.port = "CUPS:" + printer.name;
    return printer;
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
