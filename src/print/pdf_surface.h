// The built-in PDF printer: a printer surface that writes PDF files itself.
// Geometry and the document protocol are those of every printer surface:
// twips, 720 pixels to the inch (two twips a pixel), the current position at
// the text's top-left corner, the origin at the paper's top-left corner.
//
// A document begins with the first thing drawn after setDocumentName and ends
// with endDocument, which writes it; abortDocument leaves nothing behind. A
// document in which nothing was drawn writes nothing. The PDF keeps an
// outline, links and page labels from the structure hooks of output::Surface,
// and holds the file's contents pages before its listing.
//
// Every failure throws support::PlatformError 482 naming the file and the
// reason; after a failed document the surface starts the next one afresh.
#pragma once

#include "output/surface.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumbra::pdf {
class FontCatalogue;
}

namespace lumbra::print {

class PdfSurface final : public output::Surface {
public:
    struct Options {
        // One PDF per document: "<folder>/<document name>.pdf"; the folder is
        // made when the first document needs it.
        std::string folder;
        // When set, every document of the run goes into this one file, each
        // with its own page numbers, labels and top-level bookmark; finish()
        // writes it.
        std::string singleFile;
        // The paper in points; 0 takes A4, or Letter where the locale measures in inches.
        double paperWidth = 0;
        double paperHeight = 0;
        // The font catalogue to use; null takes the process's shared one.
        pdf::FontCatalogue* fonts = nullptr;
        // The Producer of the document information: "Lumbra <version>".
        std::string version;
    };

    explicit PdfSurface(Options options);
    ~PdfSurface() override;
    PdfSurface(const PdfSurface&) = delete;
    PdfSurface& operator=(const PdfSurface&) = delete;

    // The exact file the next document goes to, in place of "<folder>/<name>.pdf"
    // (ignored with singleFile). Holds for one document.
    void setOutputPath(const std::string& finalPath);
    // Syncs, once each, the folders that documents were renamed into since the
    // last call (one folder sync a job, not one a document), on a thread that
    // the next call and the destructor wait for: the documents are durable
    // under their names once the surface is gone.
    void syncFolders();
    // Single-file mode: writes every ended document into Options::singleFile.
    // Nothing is written when no document was ended. Throws 482.
    void finish();
    // The paper of the documents begun from now on, in points (a landscape
    // page as its turned size); 0 takes the locale's, as Options does.
    void setPaper(double width, double height);
    // The paper in points.
    double paperWidth() const;
    double paperHeight() const;

    // output::Surface
    float textWidth(std::string_view text) override;
    float textHeight(std::string_view text) override;
    void print(std::string_view text, bool lineEnd) override;
    float currentX() const override;
    float currentY() const override;
    void setCurrentX(float x) override;
    void setCurrentY(float y) override;
    void line(float x1, float y1, float x2, float y2, output::Color color) override;
    void box(float x1, float y1, float x2, float y2, output::Color color) override;
    int drawWidth() const override;
    void setDrawWidth(int pixels) override;
    std::string fontName() const override;
    void setFontName(const std::string& name) override;
    float fontSize() const override;
    void setFontSize(float points) override;
    bool fontBold() const override;
    void setFontBold(bool on) override;
    bool fontItalic() const override;
    void setFontItalic(bool on) override;
    bool fontStrikeThru() const override;
    void setFontStrikeThru(bool on) override;
    bool fontUnderline() const override;
    void setFontUnderline(bool on) override;
    output::Color foreColor() const override;
    void setForeColor(output::Color color) override;
    void clear() override {}
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;
    std::string documentPath() const override;
    int page() const override;
    void setDocumentName(const std::string& name) override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    float scaleLeft() const override { return 0; }
    float scaleTop() const override { return 0; }
    float scaleWidth() const override;
    float scaleHeight() const override;
    std::vector<std::string> fonts() const override;
    void setPageKind(output::PageKind kind) override;
    void addBookmark(int level, std::string_view title, float y) override;
    void addLink(float x1, float y1, float x2, float y2, int page, float y) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace lumbra::print
