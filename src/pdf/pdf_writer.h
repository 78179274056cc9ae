// The PDF object writer: documents of pages drawn with text runs, lines and
// filled boxes, fonts embedded as subset CID fonts with ToUnicode maps, an
// outline, links, page labels and the document information; one or more
// documents in one file (PDF 1.7, page streams compressed).
#pragma once

#include "pdf/face.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumbra::pdf {

struct Rgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Appends a number as PDF writes it: at most three decimals, no trailing zeros.
void AppendNumber(std::string& out, double value);

// The operators of one page. Coordinates in points from the page's bottom-left.
class PageContent {
public:
    // One text operation: the glyphs of font resource `font` from the baseline point (x, y).
    void text(int font, double size, double x, double y, Rgb color, const std::vector<uint32_t>& glyphs, bool fakeBold,
              bool fakeItalic);
    void line(double x1, double y1, double x2, double y2, double width, Rgb color);
    void fill(double x, double y, double width, double height, Rgb color);
    const std::string& operators() const { return m_ops; }
    bool empty() const { return m_ops.empty(); }

private:
    // The numbers, blank-separated, then the operator text.
    void operands(std::initializer_list<double> values, const char* op);
    void lineWidth(double width);
    void color(Rgb color, Rgb& current, bool& set, const char* op);
    void fillColor(Rgb color);
    void strokeColor(Rgb color);
    std::string m_ops;
    Rgb m_fill{};
    Rgb m_stroke{};
    bool m_fillSet = false;
    bool m_strokeSet = false;
    double m_width = -1;
    int m_font = 0; // the text state in force: font resource, size, outlined glyphs
    double m_size = 0;
    bool m_stroked = false;
};

enum class LabelStyle { Decimal, LowerRoman };

// One document being drawn: its pages in the order they were drawn, the fonts
// and glyphs they use, its bookmarks and links.
class DocumentBuilder {
public:
    DocumentBuilder(double pageWidth, double pageHeight);

    // The resource number of a face on this document's pages.
    int font(const std::shared_ptr<Face>& face);
    // The glyphs drawn for text[0..length) (their clusters index text), kept for
    // the subset and the ToUnicode map.
    void useGlyphs(int font, const std::vector<ShapedGlyph>& glyphs, const char32_t* text, std::size_t length);

    // Starts a page (ending the last); pages start as Decimal pages in drawing order.
    void beginPage();
    PageContent& content();
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // The current page goes before every page that is not one of these (a
    // contents page), numbered in `style`.
    void setFront(bool front, LabelStyle style);
    // An outline entry on the current page; y in points from the bottom.
    void addBookmark(int level, const std::u32string& title, double y);
    // A link on the current page to page `target` (0-based, drawing order) at y.
    void addLink(double x1, double y1, double x2, double y2, int target, double y);

private:
    friend class PdfFile;
    struct Page {
        std::string stream; // compressed operators
        bool front = false;
        LabelStyle style = LabelStyle::Decimal;
        struct Link {
            double x1, y1, x2, y2;
            int target;
            double y;
        };
        std::vector<Link> links;
    };
    struct UsedFont {
        std::shared_ptr<Face> face;
        std::map<uint32_t, std::u32string> text; // glyph -> the characters it draws
        std::vector<bool> seen;                  // by glyph: in `text` already
    };
    struct Mark {
        int level;
        std::u32string title;
        int page;
        double y;
    };
    void endPage();

    double m_width;
    double m_height;
    std::vector<Page> m_pages;
    PageContent m_content;
    bool m_open = false;
    std::vector<UsedFont> m_fonts;
    std::map<const Face*, int> m_fontIndex;
    std::vector<Mark> m_marks;
};

struct DocumentInfo {
    std::string title;     // UTF-8
    std::string producer;  // "Lumbra 1.0"
    long long created = 0; // seconds since the epoch
};

// A PDF file in memory: documents are added whole, then finish() gives the bytes.
class PdfFile {
public:
    PdfFile();
    void add(DocumentBuilder& document);
    int pageCount() const { return static_cast<int>(m_pageIds.size()); }
    std::string finish(const DocumentInfo& info);

private:
    struct Outline {
        std::u32string title;
        int page = 0; // object id
        double y = 0;
        std::vector<Outline> children;
    };
    int allocate();
    void begin(int id);
    void end();
    void stream(int id, const std::string& dictionary, const std::string& data, bool compress);
    void writeFont(DocumentBuilder::UsedFont& font, int id, const std::string& tag);
    // Sibling entries get consecutive ids; returns the first.
    int writeOutline(const std::vector<Outline>& items, int parent, int depth, int& visible);

    std::string m_data;
    std::vector<std::size_t> m_offsets;
    std::vector<int> m_pageIds;
    std::vector<Outline> m_outline;
    std::vector<std::pair<int, LabelStyle>> m_labels; // first page index, style
    int m_documents = 0;
};

// Text for PDF strings: UTF-16BE hex with its byte-order mark, "<FEFF...>".
std::string TextString(const std::u32string& text);
// UTF-8 to code points; a byte that is not UTF-8 stands for itself (Latin-1).
std::u32string FromUtf8(const std::string& text);

} // namespace lumbra::pdf
