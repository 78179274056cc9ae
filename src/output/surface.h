// The one drawing interface of the output layer: the display picture, the
// printer and the recording surface of the tests all offer these operations,
// so one layout routine serves every medium.
//
// Units: coordinates and lengths in twips (1440 per inch), pen widths in
// pixels. Text arguments are source bytes in the code page of the settings
// ([Display] CodePage, Windows-1252 by default), never UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbra::output {

// A colour as the settings keep it (documents::Rgb): 0x00BBGGRR.
using Color = uint32_t;

// What a printed page holds: a PDF labels listing and project pages 1, 2, ...
// and a file's contents pages i, ii, ..., and files the contents pages first.
enum class PageKind { Listing, Contents, Project, ProjectContents };

// What a print job sent to a print queue, and how much of it Cancel stopped.
struct QueueJobs {
    int sent = 0;      // jobs the queue accepted
    int cancelled = 0; // of those, jobs cancelled before they were printed
};

// Failures are thrown as support::PlatformError: 482 for a failing printer
// operation, 380 for a refused property value (the property keeps its value),
// 6 for an overflow while measuring.
class Surface {
public:
    virtual ~Surface() = default;

    // Extent of the text in the current font. Lines are separated by CR LF; the
    // width is that of the widest line, the height that of all lines.
    virtual float textWidth(std::string_view text) = 0;
    virtual float textHeight(std::string_view text) = 0;

    // Draws the text with its top-left corner at the current position. Without
    // a line end the current x moves to the end of the text; with one the
    // position moves to the left edge of the next line.
    virtual void print(std::string_view text, bool lineEnd) = 0;
    virtual float currentX() const = 0;
    virtual float currentY() const = 0;
    virtual void setCurrentX(float x) = 0;
    virtual void setCurrentY(float y) = 0;

    // A line in the current pen width, and a filled box (a token's background).
    virtual void line(float x1, float y1, float x2, float y2, Color color) = 0;
    virtual void box(float x1, float y1, float x2, float y2, Color color) = 0;
    virtual int drawWidth() const = 0;
    virtual void setDrawWidth(int pixels) = 0;

    // The getters report what the surface really uses: the face it chose for
    // the requested name, the size it took.
    virtual std::string fontName() const = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual float fontSize() const = 0;
    virtual void setFontSize(float points) = 0;
    virtual bool fontBold() const = 0;
    virtual void setFontBold(bool on) = 0;
    virtual bool fontItalic() const = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual bool fontStrikeThru() const = 0;
    virtual void setFontStrikeThru(bool on) = 0;
    virtual bool fontUnderline() const = 0;
    virtual void setFontUnderline(bool on) = 0;
    virtual Color foreColor() const = 0;
    virtual void setForeColor(Color color) = 0;

    // Empties a picture; a printer ignores it.
    virtual void clear() = 0;
    // Printer pages and documents; a picture ignores them. page() counts the
    // pages of the current document from 1.
    virtual void newPage() = 0;
    virtual void endDocument() = 0;
    // Ends a document that failed or was cancelled: nothing of it is kept
    // (a PDF file is removed, a print job is cancelled).
    virtual void abortDocument() { endDocument(); }
    // The file the last ended document was written to; empty for paper.
    virtual std::string documentPath() const { return {}; }
    virtual int page() const = 0;
    // The name of the next document (a printer's job title, a PDF file's name).
    virtual void setDocumentName(const std::string& name) = 0;

    virtual int twipsPerPixelX() const = 0;
    virtual int twipsPerPixelY() const = 0;

    // The drawable area in twips.
    virtual float scaleLeft() const = 0;
    virtual float scaleTop() const = 0;
    virtual float scaleWidth() const = 0;
    virtual float scaleHeight() const = 0;

    // The font faces this surface can use, in the platform's order.
    virtual std::vector<std::string> fonts() const = 0;

    // The structure of a printed document, for a medium that keeps one (a PDF);
    // paper and the picture ignore it. All refer to the current page.
    // The kind of the current page; a page is a Listing page until told.
    virtual void setPageKind(PageKind kind) { (void)kind; }
    // An outline entry whose target is the current page at y (twips from the
    // top of the drawing area). Level 1 entries (a procedure, a project's
    // member) stand under the document's own entry, which the medium makes from
    // the document's name; level 2 under the last level 1. The title is source
    // bytes as for print().
    virtual void addBookmark(int level, std::string_view title, float y)
    {
        (void)level;
        (void)title;
        (void)y;
    }
    // A link from the box (twips, as for box()) on the current page to page
    // `page` of the current document as page() counted it, at y (0: its top).
    virtual void addLink(float x1, float y1, float x2, float y2, int page, float y)
    {
        (void)x1;
        (void)y1;
        (void)x2;
        (void)y2;
        (void)page;
        (void)y;
    }

    // A print command's jobs on a print queue (paper and pictures send none):
    // beginPrintJob forgets the jobs sent before; cancelPrintJob cancels in the
    // queue those sent since that the queue has not printed yet.
    virtual void beginPrintJob() {}
    virtual QueueJobs cancelPrintJob() { return {}; }
};

} // namespace lumbra::output
