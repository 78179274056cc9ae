// The printer: a QPrinter drawn through a QPainter, either a system printer or
// the built-in PDF printer that writes one PDF file per document. A PDF is
// written as "NAME.pdf.part" and renamed to "NAME.pdf" when it is ended, so
// that a print that fails or is cancelled never leaves a file that looks whole.
//
// A document begins with the first thing drawn and ends with endDocument; a
// document in which nothing was drawn writes nothing. Painter units are device
// pixels, 1440 / resolution twips each; the origin is the printable area's
// top-left corner. Every failing printer operation throws PlatformError 482.
#pragma once

#include "platform/qt/painter_surface.h"

#include <QPrinter>
#include <QString>

#include <memory>

namespace lumbra::platform::qt {

class PrinterSurface : public PainterSurface {
public:
    // The system printer of that name; the default printer when empty.
    explicit PrinterSurface(const QString& printerName = QString());
    ~PrinterSurface() override;

    // The built-in PDF printer: each document becomes "<folder>/<document name>.pdf".
    static std::unique_ptr<PrinterSurface> pdf(const QString& folder);

    QPrinter& printer() { return m_printer; }
    bool isPdf() const { return !m_pdfFolder.isEmpty(); }
    // The file the current (or next) PDF document becomes once it is ended.
    QString outputFileName() const { return m_finalFile; }

    // The size the printer takes: its resolution is fine enough for any size,
    // unlike the screen whose pixel rounding QFontInfo reports.
    float fontSize() const override { return static_cast<float>(font().pointSizeF()); }

    void clear() override {}
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;
    std::string documentPath() const override { return m_lastDocument.toStdString(); }
    int page() const override { return m_page; }
    void setDocumentName(const std::string& name) override;
    int twipsPerPixelX() const override;
    float scaleWidth() const override;
    float scaleHeight() const override;

protected:
    QPaintDevice* metricsDevice() override { return &m_printer; }
    QPainter& activePainter() override;
    double twipsPerUnit() const override;

    bool joinsTextRuns() const override { return true; }

private:
    struct PdfTag {};
    void discardPartFile();
    PrinterSurface(PdfTag, const QString& folder);

    QPrinter m_printer;
    QPainter m_painter;
    QString m_pdfFolder;     // empty for a system printer
    QString m_finalFile;     // PDF: the document's name once it is complete
    QString m_lastDocument;  // PDF: the file the last ended document was written to
    int m_page = 1;
};

}  // namespace lumbra::platform::qt
