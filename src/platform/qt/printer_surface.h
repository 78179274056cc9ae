// A system printer: a QPrinter drawn through a QPainter. (The built-in PDF
// printer is print::PdfSurface.)
//
// A document begins with the first thing drawn and ends with endDocument; a
// document in which nothing was drawn writes nothing. Painter units are device
// pixels, 1440 / resolution twips each; the origin is the printable area's
// top-left corner. Every failing printer operation throws PlatformError 482.
#pragma once

#include "platform/qt/painter_surface.h"

#include <QPrinter>
#include <QString>


namespace lumbra::platform::qt {

class PrinterSurface : public PainterSurface {
public:
    // The system printer of that name; the default printer when empty.
    explicit PrinterSurface(const QString& printerName = QString());
    ~PrinterSurface() override;

    QPrinter& printer() { return m_printer; }

    // The size the printer takes: its resolution is fine enough for any size,
    // unlike the screen whose pixel rounding QFontInfo reports.
    float fontSize() const override { return static_cast<float>(font().pointSizeF()); }

    void clear() override {}
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;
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
    QPrinter m_printer;
    QPainter m_painter;
    int m_page = 1;
};

}  // namespace lumbra::platform::qt
