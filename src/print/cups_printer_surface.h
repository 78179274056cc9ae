// A system printer: every document is drawn by a PDF surface into a private
// temporary folder and, once it is ended whole, submitted to the print queue
// as one job; the file goes as soon as it is sent. A document that is aborted
// (Cancel, a printer error) is never sent. The jobs sent since beginPrintJob
// can be cancelled in the queue.
//
// Geometry, fonts and the document protocol are the PDF surface's: this
// surface passes every drawing call on. The document structure (page kinds,
// bookmarks, links) is not: on paper the contents pages come out after the
// listing, in the order they were drawn, and an outline has no use.
#pragma once

#include "output/surface.h"
#include "print/cups_private_folder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumbra::print {

class CupsPrinterSurface final : public output::Surface {
public:
    // Makes the surface that writes each document as "<folder>/<name>.pdf".
    using WriterFactory = std::function<std::unique_ptr<output::Surface>(const std::string& folder)>;

    // media: the queue's media keyword for the paper drawn on; "" for the queue's default.
    CupsPrinterSurface(std::string queue, std::string media, const WriterFactory& makeWriter);
    ~CupsPrinterSurface() override;

    const std::string& queue() const { return m_queue; }
    // The jobs sent since beginPrintJob, in order.
    const std::vector<int>& jobs() const { return m_jobs; }

    // Documents: ending one sends it (throws support::PlatformError 482
    // "QUEUE: reason" when the queue refuses it; nothing is left in the queue
    // then); documentPath() is then "QUEUE: job N: NAME".
    void endDocument() override;
    void abortDocument() override;
    std::string documentPath() const override { return m_lastDocument; }
    void setDocumentName(const std::string& name) override;
    void beginPrintJob() override;
    output::QueueJobs cancelPrintJob() override;

    float textWidth(std::string_view text) override { return m_writer->textWidth(text); }
    float textHeight(std::string_view text) override { return m_writer->textHeight(text); }
    void print(std::string_view text, bool lineEnd) override { m_writer->print(text, lineEnd); }
    float currentX() const override { return m_writer->currentX(); }
    float currentY() const override { return m_writer->currentY(); }
    void setCurrentX(float x) override { m_writer->setCurrentX(x); }
    void setCurrentY(float y) override { m_writer->setCurrentY(y); }
    void line(float x1, float y1, float x2, float y2, output::Color color) override
    {
        m_writer->line(x1, y1, x2, y2, color);
    }
    void box(float x1, float y1, float x2, float y2, output::Color color) override
    {
        m_writer->box(x1, y1, x2, y2, color);
    }
    int drawWidth() const override { return m_writer->drawWidth(); }
    void setDrawWidth(int pixels) override { m_writer->setDrawWidth(pixels); }
    std::string fontName() const override { return m_writer->fontName(); }
    void setFontName(const std::string& name) override { m_writer->setFontName(name); }
    float fontSize() const override { return m_writer->fontSize(); }
    void setFontSize(float points) override { m_writer->setFontSize(points); }
    bool fontBold() const override { return m_writer->fontBold(); }
    void setFontBold(bool on) override { m_writer->setFontBold(on); }
    bool fontItalic() const override { return m_writer->fontItalic(); }
    void setFontItalic(bool on) override { m_writer->setFontItalic(on); }
    bool fontStrikeThru() const override { return m_writer->fontStrikeThru(); }
    void setFontStrikeThru(bool on) override { m_writer->setFontStrikeThru(on); }
    bool fontUnderline() const override { return m_writer->fontUnderline(); }
    void setFontUnderline(bool on) override { m_writer->setFontUnderline(on); }
    output::Color foreColor() const override { return m_writer->foreColor(); }
    void setForeColor(output::Color color) override { m_writer->setForeColor(color); }
    void clear() override { m_writer->clear(); }
    void newPage() override { m_writer->newPage(); }
    int page() const override { return m_writer->page(); }
    int twipsPerPixelX() const override { return m_writer->twipsPerPixelX(); }
    int twipsPerPixelY() const override { return m_writer->twipsPerPixelY(); }
    float scaleLeft() const override { return m_writer->scaleLeft(); }
    float scaleTop() const override { return m_writer->scaleTop(); }
    float scaleWidth() const override { return m_writer->scaleWidth(); }
    float scaleHeight() const override { return m_writer->scaleHeight(); }
    std::vector<std::string> fonts() const override { return m_writer->fonts(); }

private:
    std::string m_queue;
    std::string m_media;
    PrivateFolder m_folder;
    std::unique_ptr<output::Surface> m_writer;
    std::string m_documentName;
    std::string m_lastDocument;
    std::vector<int> m_jobs;
};

} // namespace lumbra::print
