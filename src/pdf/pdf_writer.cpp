/*
 * Builds PDF files in memory in two stages. DocumentBuilder collects one document's pages, fonts,
 * links and bookmarks, with PageContent writing the drawing operators and compressing each page
 * when it ends. PdfFile then turns one or more such documents into numbered objects through add(),
 * and finish() appends the outline, page tree, catalogue, info and cross-reference table. Glyph
 * ids and font numbers written into a page are fixed at once, so fonts must be written later under
 * the same numbers. A builder is spent after add(), and the file after finish().
 */
#include "pdf/pdf_writer.h"

#include "support/status.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace lumbra::pdf {

namespace {

constexpr char Hex[] = "0123456789ABCDEF";
// The slant of a face drawn italic without an italic face: about 12 degrees.
constexpr double FakeSlant = 0.21;
// A face drawn bold without a bold face is outlined by this part of its size.
constexpr double FakeBoldStroke = 1.0 / 24;
// On zlib's scale of 0 to 9, nearer to speed than to size.
constexpr int CompressionLevel = 3;
// The CMap format allows at most 100 entries in one bfchar block.
constexpr std::size_t CMapChunk = 100;

// Writes the low 16 bits and drops the rest: 0x41 gives "0041".
void appendHex4(std::string& out, uint32_t value)
{
    const char digits[4] = {Hex[(value >> 12) & 15], Hex[(value >> 8) & 15], Hex[(value >> 4) & 15], Hex[value & 15]};
    out.append(digits, 4);
}

void appendUtf16(std::string& out, char32_t c)
{
    // Surrogates and values beyond Unicode have no UTF-16 form, so the replacement character
    // stands in.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c >= 0x10000) {
        // U+1F600 leaves 0xF600: the top ten bits give D83D and the low ten DE00, written as
        // "D83DDE00".
        const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
        appendHex4(out, 0xD800 + (v >> 10));
        appendHex4(out, 0xDC00 + (v & 0x3FF));
    } else {
        appendHex4(out, static_cast<uint32_t>(c));
    }
}

std::string deflate(const std::string& data)
{
    // compressBound gives the worst case, so the buffer is large enough. compress2 then sets
    // length to the real size, and the string is cut to it.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string packed(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), CompressionLevel) != Z_OK)
        throw support::PlatformError(support::PlatformErrorNumber::Printer, "the page could not be compressed");
    packed.resize(length);
    return packed;
}

std::string ref(int id)
{
    return std::to_string(id) + " 0 R";
}

std::string number(double value)
{
    std::string text;
    AppendNumber(text, value);
    return text;
}

// "D:20261225213000+01'00'"
std::string pdfDate(long long when)
{
    const std::time_t time = static_cast<std::time_t>(when);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return "D:19700101000000Z";
    char text[32];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S", &local);
    std::string date = text;
    // tm_gmtoff counts seconds east of UTC, here made minutes. -12600 becomes -210, printed as
    // "-03'30'"; the sign is written apart so that the division works on a positive number.
    const long offset = local.tm_gmtoff / 60;
    if (offset == 0)
        return date + "Z";
    char zone[48];
    std::snprintf(zone, sizeof zone, "%c%02ld'%02ld'", offset < 0 ? '-' : '+', std::labs(offset) / 60 % 100,
                  std::labs(offset) % 60);
    return date + zone;
}

// A subset's tag: six capital letters from the document and font numbers.
std::string subsetTag(int document, int font)
{
    // Unsigned arithmetic wraps, so the same two numbers give the same tag each time. Document 1
    // and font 0 give the seed 2654448106, whose remainder by 26 is 24, hence a first letter Y.
    uint32_t seed = static_cast<uint32_t>(document) * 2654435761U + static_cast<uint32_t>(font) * 40503U + 12345U;
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + seed % 26);
        seed = seed / 26 + static_cast<uint32_t>(i + 1) * 7919U;
    }
    return tag + "+";
}

} // namespace

void AppendNumber(std::string& out, double value)
{
    // PDF has no notation for infinity or NaN, so they become 0.
    if (!std::isfinite(value))
        value = 0;
    const double rounded = std::round(value * 1000) / 1000;
    char text[40];
    // to_chars ignores the locale, which might otherwise put a comma for the point, and the fixed
    // format keeps out exponents, which PDF does not know. The test against 0 turns a negative
    // zero, as from -0.0001, into a plain one.
    const auto result =
        std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded, std::chars_format::fixed, 3);
    std::size_t length = static_cast<std::size_t>(result.ptr - text);
    // "12.500" becomes "12.5", and "100.000" becomes "100." and then "100". The point stops the
    // loop, so zeros of the whole part are kept.
    while (length > 1 && text[length - 1] == '0')
        --length;
    if (text[length - 1] == '.')
        --length;
    out.append(text, length);
}

std::string TextString(const std::u32string& text)
{
    // The byte order mark FEFF marks the string as UTF-16. In hexadecimal nothing needs escaping:
    // "Hi" gives <FEFF00480069>.
    std::string out = "<FEFF";
    for (char32_t c : text)
        appendUtf16(out, c);
    return out + ">";
}

std::u32string FromUtf8(const std::string& text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length, and 0 marks a byte that cannot start a character. C3 A9
        // has length 2 and starts with 3; adding the six bits 0x29 gives 0xE9.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        // A sequence cut off by the end of the text is invalid, and the loop below then reads
        // nothing past it.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            // A bad byte stands for the character of the same number, and reading goes on at the
            // next byte, so no input is lost or refused.
            out += static_cast<char32_t>(byte);
            ++i;
            continue;
        }
        out += c;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// ---- page content ----

void PageContent::operands(std::initializer_list<double> values, const char* op)
{
    // Spaces go between the numbers only, so op must bring its own leading space and line end.
    bool first = true;
    for (double value : values) {
        if (!first)
            m_ops += ' ';
        AppendNumber(m_ops, value);
        first = false;
    }
    m_ops += op;
}

void PageContent::lineWidth(double width)
{
    // The width holds until changed, so it is written only when it differs. Stroked text and lines
    // share this value.
    if (m_width == width)
        return;
    m_width = width;
    operands({width}, " w\n");
}

void PageContent::color(Rgb color, Rgb& current, bool& set, const char* op)
{
    // set tells whether the page has had this colour at all. Without it, a first colour equal to
    // the initial value of current would never be written.
    if (set && current == color)
        return;
    current = color;
    set = true;
    operands({color.r, color.g, color.b}, op);
}

void PageContent::fillColor(Rgb color)
{
    this->color(color, m_fill, m_fillSet, " rg\n");
}

void PageContent::strokeColor(Rgb color)
{
    this->color(color, m_stroke, m_strokeSet, " RG\n");
}

void PageContent::text(int font, double size, double x, double y, Rgb color, const std::vector<uint32_t>& glyphs,
                       bool fakeBold, bool fakeItalic)
{
    if (glyphs.empty())
        return;
    fillColor(color);
    // The outline is stroked in the text's colour, as mode 2 fills and strokes. At size 12 the
    // stroke is 12 / 24 = 0.5 wide.
    if (fakeBold) {
        strokeColor(color);
        lineWidth(size * FakeBoldStroke);
    }
    // The font, its size and the rendering mode stay from one text object to the next.
    m_ops += "BT ";
    if (font != m_font || size != m_size) {
        m_font = font;
        m_size = size;
        m_ops += "/F";
        m_ops += std::to_string(font);
        m_ops += ' ';
        AppendNumber(m_ops, size);
        m_ops += " Tf ";
    }
    // The mode outlasts ET, so normal text after bold must set it back to 0.
    if (fakeBold != m_stroked) {
        m_stroked = fakeBold;
        m_ops += fakeBold ? "2 Tr " : "0 Tr ";
    }
    // The matrix 1 0 0.21 1 moves a point 10 units above the baseline 2.1 units to the right. BT
    // resets the matrix for each text object, so the slant ends here and Td below counts from the
    // page's origin.
    if (fakeItalic) {
        m_ops += "1 0 ";
        AppendNumber(m_ops, FakeSlant);
        m_ops += " 1 ";
    }
    operands({x, y}, fakeItalic ? " Tm (" : " Td (");
    // Two bytes a glyph id, as the Identity-H encoding reads them.
    for (uint32_t glyph : glyphs) {
        // Glyph 0x0128 gives the bytes 01 and 28. The second is an opening parenthesis and needs a
        // backslash, or it would upset the string's end.
        for (const auto byte : {static_cast<char>((glyph >> 8) & 0xFF), static_cast<char>(glyph & 0xFF)}) {
            if (byte == '(' || byte == ')' || byte == '\\') {
                m_ops += '\\';
                m_ops += byte;
            } else if (byte == '\r') {
                // A reader takes a bare carriage return in a string for a line feed, which would
                // change the glyph id.
                m_ops += "\\r";
            } else {
                m_ops += byte;
            }
        }
    }
    m_ops += ") Tj ET\n";
}

void PageContent::line(double x1, double y1, double x2, double y2, double width, Rgb color)
{
    strokeColor(color);
    lineWidth(width);
    operands({x1, y1}, " m ");
    operands({x2, y2}, " l S\n");
}

void PageContent::fill(double x, double y, double width, double height, Rgb color)
{
    fillColor(color);
    operands({x, y, width, height}, " re f\n");
}

// ---- one document ----

DocumentBuilder::DocumentBuilder(double pageWidth, double pageHeight) : m_width(pageWidth), m_height(pageHeight)
{
}

// Numbers start at 1 and become the /F names that add() puts into the resources. m_fonts holds a
// shared pointer to the face, so the raw pointer used as key stays valid.
int DocumentBuilder::font(const std::shared_ptr<Face>& face)
{
    const auto known = m_fontIndex.find(face.get());
    if (known != m_fontIndex.end())
        return known->second;
    const int index = static_cast<int>(m_fonts.size()) + 1;
    m_fonts.push_back({face, {}, {}});
    m_fontIndex[face.get()] = index;
    return index;
}

void DocumentBuilder::useGlyphs(int font, const std::vector<ShapedGlyph>& glyphs, const char32_t* text,
                                std::size_t length)
{
    // font must come from font() of the same builder; at() throws for any other number.
    UsedFont& used = m_fonts.at(static_cast<std::size_t>(font - 1));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const uint32_t glyph = glyphs[i].glyph;
        // The first text seen for a glyph is kept, since a glyph id can map to one text only.
        if (glyph < used.seen.size() && used.seen[glyph])
            continue;
        if (glyph >= used.seen.size())
            used.seen.resize(glyph + 1, false);
        used.seen[glyph] = true;
        // The characters of the glyph's cluster: up to the next cluster's start.
        const std::size_t from = glyphs[i].cluster;
        // For "fix" drawn as a ligature and an x, with clusters 0 and 2, the ligature gets "fi"
        // and the last glyph "x". The last cluster runs to the end of the text.
        std::size_t to = length;
        for (std::size_t k = i + 1; k < glyphs.size(); ++k) {
            if (glyphs[k].cluster > from) {
                to = glyphs[k].cluster;
                break;
            }
        }
        // A glyph without a usable range still gets an entry, with empty text. writeFont() takes
        // the glyphs to embed from these keys and leaves only the empty texts out of the character
        // map.
        used.text[glyphs[i].glyph] =
            from < to && to <= length ? std::u32string(text + from, text + to) : std::u32string();
    }
}

void DocumentBuilder::endPage()
{
    // Makes a repeated call harmless: beginPage() and PdfFile::add() both call this without asking
    // whether a page is open.
    if (!m_open)
        return;
    m_pages.back().stream = deflate(m_content.operators());
    // A new page starts with default colours, width and font in the reader too, so the remembered
    // state must be dropped or the first settings would be left out.
    m_content = PageContent();
    m_open = false;
}

void DocumentBuilder::beginPage()
{
    endPage();
    m_pages.emplace_back();
    m_open = true;
}

PageContent& DocumentBuilder::content()
{
    if (!m_open)
        beginPage();
    return m_content;
}

void DocumentBuilder::setFront(bool front, LabelStyle style)
{
    // Called for its effect: it opens a page if there is none, so that back() has one to return.
    content();
    m_pages.back().front = front;
    m_pages.back().style = style;
}

void DocumentBuilder::addBookmark(int level, const std::u32string& title, double y)
{
    content();
    // The page is noted by its place in drawing order; add() turns it into an object number.
    m_marks.push_back({std::max(0, level), title, pageCount() - 1, y});
}

void DocumentBuilder::addLink(double x1, double y1, double x2, double y2, int target, double y)
{
    content();
    // The corners may come in any order. The target counts pages in drawing order and is checked
    // only in add(), so a link may point to a page not drawn yet.
    m_pages.back().links.push_back({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), target, y});
}

// ---- the file ----

PdfFile::PdfFile() : m_offsets{0, 0, 0}
{
    // Object 1 is the catalogue, 2 the page tree; both written by finish().
    m_data = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
}

// Reserves a number, so that objects can refer to ones written later. The list starts with entries
// 0 to 2, so the first call returns 3. Each number handed out must reach begin(), or its table
// entry would keep offset 0.
int PdfFile::allocate()
{
    m_offsets.push_back(0);
    return static_cast<int>(m_offsets.size()) - 1;
}

void PdfFile::begin(int id)
{
    // The offset is a position in m_data, so the data may only grow at its end, and one object
    // must be closed before the next begins.
    m_offsets.at(static_cast<std::size_t>(id)) = m_data.size();
    m_data += std::to_string(id);
    m_data += " 0 obj\n";
}

void PdfFile::end()
{
    m_data += "\nendobj\n";
}

// dictionary comes without its angle brackets. Length must be that of the bytes as stored, so it
// is taken after compression.
void PdfFile::stream(int id, const std::string& dictionary, const std::string& data, bool compress)
{
    begin(id);
    const std::string packed = compress ? deflate(data) : std::string();
    const std::string& body = compress ? packed : data;
    m_data += "<<" + dictionary + (compress ? "/Filter/FlateDecode" : "") + "/Length " + std::to_string(body.size()) +
              ">>\nstream\n";
    m_data += body;
    m_data += "\nendstream";
    end();
}

void PdfFile::writeFont(DocumentBuilder::UsedFont& used, int id, const std::string& tag)
{
    const Face& face = *used.face;
    const FaceMetrics& m = face.metrics();
    std::set<uint32_t> glyphs;
    for (const auto& [glyph, text] : used.text)
        glyphs.insert(glyph);
    // The pages already hold the face's own glyph ids, and the identity mappings below pass them
    // on unchanged, so the subset has to keep those ids.
    const std::string program = face.subset(glyphs);
    // PDF measures glyphs in thousandths of the size. With 2048 units per em, an advance of 1229
    // becomes 600.098.
    const double scale = 1000.0 / m.unitsPerEm;
    const std::string name = tag + face.postScriptName();

    // Reserved together, because the objects name each other by number.
    const int fileId = allocate(), descriptorId = allocate(), cidId = allocate(), mapId = allocate();
    // Length1 is the size of the TrueType program before compression.
    stream(fileId, face.isCff() ? "/Subtype/OpenType" : "/Length1 " + std::to_string(program.size()), program, true);

    int flags = 4; // symbolic: the glyphs are named by id, not by a standard encoding
    // The flags add up: a fixed-pitch italic face gets 4 + 1 + 64 = 69.
    if (m.fixedPitch)
        flags |= 1;
    if (face.isItalic() || m.italicAngle != 0)
        flags |= 64;
    // An estimate from the weight class, not a measured stem: 400 gives 10 + 220 * 350 / 900,
    // rounded to 96, and 700 gives 169.
    const double stemV = 10 + 220 * std::clamp(m.weightClass - 50, 0, 900) / 900.0;
    begin(descriptorId);
    m_data += "<</Type/FontDescriptor/FontName/" + name + "/Flags " + std::to_string(flags) + "/FontBBox[" +
              number(m.xMin * scale) + " " + number(m.yMin * scale) + " " + number(m.xMax * scale) + " " +
              number(m.yMax * scale) + "]/ItalicAngle " + number(m.italicAngle) + "/Ascent " +
              number(m.ascent * scale) + "/Descent " + number(-m.descent * scale) + "/CapHeight " +
              number(m.capHeight * scale) + "/StemV " + number(std::round(stemV)) +
              (face.isCff() ? "/FontFile3 " : "/FontFile2 ") + ref(fileId) + ">>";
    end();

    // Widths of the glyphs used, consecutive ids in one array.
    std::string widths = "[";
    uint32_t previous = 0;
    bool first = true;
    for (uint32_t glyph : glyphs) {
        // Glyphs 3, 4 and 7, each 600 wide, give [3[600 600]7[600]]. The set is sorted, so runs
        // are found in one pass; first keeps glyph 1 from passing for the successor of the initial
        // 0.
        if (first || glyph != previous + 1) {
            if (!first)
                widths += "]";
            widths += std::to_string(glyph) + "[";
        } else {
            widths += ' ';
        }
        AppendNumber(widths, face.advance(glyph) * scale);
        previous = glyph;
        first = false;
    }
    // Closes the last run and the whole array, or just the array when no glyph was used.
    widths += first ? "]" : "]]";
    begin(cidId);
    m_data += std::string("<</Type/Font/Subtype/") + (face.isCff() ? "CIDFontType0" : "CIDFontType2") + "/BaseFont/" +
              name + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
              ref(descriptorId) + "/W " + widths + (face.isCff() ? "" : "/CIDToGIDMap/Identity") + ">>";
    end();

    std::string cmap =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)"
        "/Supplement 0>>def\n/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000><FFFF>\n"
        "endcodespacerange\n";
    // Points into used.text, which must not change until the map is written.
    std::vector<std::pair<uint32_t, const std::u32string*>> entries;
    for (const auto& [glyph, text] : used.text)
        if (!text.empty())
            entries.emplace_back(glyph, &text);
    // 250 entries give blocks of 100, 100 and 50.
    for (std::size_t k = 0; k < entries.size(); k += CMapChunk) {
        const std::size_t count = std::min(CMapChunk, entries.size() - k);
        cmap += std::to_string(count) + " beginbfchar\n";
        for (std::size_t j = k; j < k + count; ++j) {
            cmap += '<';
            appendHex4(cmap, entries[j].first);
            cmap += "><";
            // One glyph may stand for several characters: a ligature for "fi" maps to <00660069>.
            for (char32_t c : *entries[j].second)
                appendUtf16(cmap, c);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    stream(mapId, "", cmap, true);

    // Written under the number the page resources already name.
    begin(id);
    m_data += "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[" + ref(cidId) +
              "]/ToUnicode " + ref(mapId) + ">>";
    end();
}

void PdfFile::add(DocumentBuilder& document)
{
    document.endPage();
    if (document.m_pages.empty())
        return;
    // Counts only documents with pages; the number goes into the subset tags, to tell apart
    // subsets of one face in different documents.
    ++m_documents;
    // The file's order: the front pages (contents) first, each group in drawing order.
    const int count = document.pageCount();
    std::vector<int> order;
    // The first pass takes the front pages and the second the rest. If only the last of pages 0, 1
    // and 2 is a front page, the order is 2, 0, 1.
    for (int pass = 0; pass < 2; ++pass)
        for (int p = 0; p < count; ++p)
            if (document.m_pages[static_cast<std::size_t>(p)].front == (pass == 0))
                order.push_back(p);
    // Indexed by drawing order but numbered in file order. All numbers exist before any page is
    // written, so links can lead forwards as well as back.
    std::vector<int> pageId(static_cast<std::size_t>(count));
    for (int p : order)
        pageId[static_cast<std::size_t>(p)] = allocate();

    // Labels: a range starts wherever the style changes; each range counts from 1.
    const int first = pageCount();
    LabelStyle previous{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const DocumentBuilder::Page& page = document.m_pages[static_cast<std::size_t>(order[i])];
        // The first page always starts a range, so numbering begins anew with each document. With
        // 10 pages before it, two roman and three decimal pages start ranges at 10 and 12.
        if (i == 0 || page.style != previous)
            m_labels.emplace_back(first + static_cast<int>(i), page.style);
        previous = page.style;
    }

    // All pages of the document share this one dictionary. Position f becomes /F(f + 1), matching
    // the numbers given out by font().
    std::string fonts = "<</Font<<";
    std::vector<int> fontIds;
    for (std::size_t f = 0; f < document.m_fonts.size(); ++f) {
        fontIds.push_back(allocate());
        fonts += "/F" + std::to_string(f + 1) + " " + ref(fontIds.back());
    }
    fonts += ">>>>";
    const int resources = allocate();
    begin(resources);
    m_data += fonts;
    end();
    for (std::size_t f = 0; f < document.m_fonts.size(); ++f)
        writeFont(document.m_fonts[f], fontIds[f], subsetTag(m_documents, static_cast<int>(f)));

    const std::string mediaBox = "/MediaBox[0 0 " + number(document.m_width) + " " + number(document.m_height) + "]";
    for (int p : order) {
        DocumentBuilder::Page& page = document.m_pages[static_cast<std::size_t>(p)];
        const int contentId = allocate();
        begin(contentId);
        // endPage() has compressed the data already; passing it to stream() with compression would
        // pack it twice.
        m_data += "<</Filter/FlateDecode/Length " + std::to_string(page.stream.size()) + ">>\nstream\n";
        m_data += page.stream;
        m_data += "\nendstream";
        end();
        begin(pageId[static_cast<std::size_t>(p)]);
        m_data +=
            "<</Type/Page/Parent 2 0 R" + mediaBox + "/Resources " + ref(resources) + "/Contents " + ref(contentId);
        if (!page.links.empty()) {
            m_data += "/Annots[";
            for (const DocumentBuilder::Page::Link& link : page.links) {
                // A target that is not a page of this document gets no annotation.
                if (link.target < 0 || link.target >= count)
                    continue;
                m_data += "<</Type/Annot/Subtype/Link/Border[0 0 0]/Rect[" + number(link.x1) + " " + number(link.y1) +
                          " " + number(link.x2) + " " + number(link.y2) + "]/A<</S/GoTo/D[" +
                          ref(pageId[static_cast<std::size_t>(link.target)]) + "/XYZ null " + number(link.y) +
                          " null]>>>>";
            }
            m_data += "]";
        }
        m_data += ">>";
        end();
        // Frees the page as soon as it is copied, so memory does not hold the document twice. The
        // same builder cannot be added again.
        page.stream = std::string();
    }
    for (int p : order)
        m_pageIds.push_back(pageId[static_cast<std::size_t>(p)]);

    // Bookmarks in drawing order; each goes under the last one of a higher level.
    std::vector<Outline>* levels[8] = {&m_outline};
    int deepest = 0;
    for (const DocumentBuilder::Mark& mark : document.m_marks) {
        // A level can be at most one below the entry before: marks of levels 0, 2 and 1 land on 0,
        // 1 and 1. The limit of 6 keeps level + 1 within the eight slots.
        const int level = std::min({mark.level, deepest, 6});
        std::vector<Outline>& list = *levels[level];
        // A document's own entry leads to its first page in the file, its contents if it has any.
        const bool whole = level == 0;
        list.push_back({mark.title,
                        pageId[static_cast<std::size_t>(whole ? order.front() : mark.page)],
                        whole ? document.m_height : mark.y,
                        {}});
        // push_back may have moved the older entries and left the pointers to their children
        // stale. Resetting this one and lowering deepest keeps the stale ones from being used.
        levels[level + 1] = &list.back().children;
        deepest = level + 1;
    }
}

int PdfFile::writeOutline(const std::vector<Outline>& items, int parent, int depth, int& visible)
{
    std::vector<int> ids;
    // Siblings get consecutive numbers before any child is written. The last one can then be
    // computed as the first plus the count less one, here and in finish().
    for (std::size_t i = 0; i < items.size(); ++i)
        ids.push_back(allocate());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Outline& item = items[i];
        int below = 0;
        // Children are written first, since the entry needs their first number and the count of
        // entries visible below it.
        const int firstChild = item.children.empty() ? 0 : writeOutline(item.children, ids[i], depth + 1, below);
        // A document's entry shows its procedures; deeper entries start closed.
        const bool open = depth == 0;
        begin(ids[i]);
        m_data += "<</Title" + TextString(item.title) + "/Parent " + ref(parent);
        if (i > 0)
            m_data += "/Prev " + ref(ids[i - 1]);
        if (i + 1 < items.size())
            m_data += "/Next " + ref(ids[i + 1]);
        // A negative count marks a closed entry. A top entry with three closed children gets 3 and
        // adds 4 to visible; a child with two children of its own gets -2 and adds 1.
        if (firstChild != 0)
            m_data += "/First " + ref(firstChild) + "/Last " +
                      ref(firstChild + static_cast<int>(item.children.size()) - 1) + "/Count " +
                      std::to_string(open ? below : -below);
        m_data += "/Dest[" + ref(item.page) + "/XYZ null " + number(item.y) + " null]>>";
        end();
        visible += 1 + (open ? below : 0);
    }
    return ids.empty() ? 0 : ids.front();
}

std::string PdfFile::finish(const DocumentInfo& info)
{
    std::string outlineEntry;
    if (!m_outline.empty()) {
        // Reserved first, because the top entries name it as their parent; it is written last,
        // when their count is known.
        const int root = allocate();
        int visible = 0;
        const int first = writeOutline(m_outline, root, 0, visible);
        begin(root);
        m_data += "<</Type/Outlines/First " + ref(first) + "/Last " +
                  ref(first + static_cast<int>(m_outline.size()) - 1) + "/Count " + std::to_string(visible) + ">>";
        end();
        outlineEntry = "/Outlines " + ref(root) + "/PageMode/UseOutlines";
    }

    std::string labels;
    if (!m_labels.empty()) {
        labels = "/PageLabels<</Nums[";
        // Each pair is the index of a range's first page in the whole file, from 0, and its style.
        for (const auto& [start, style] : m_labels)
            labels += std::to_string(start) + (style == LabelStyle::LowerRoman ? "<</S/r>>" : "<</S/D>>");
        labels += "]>>";
    }

    // Numbers 1 and 2 were reserved from the start so that pages could name their parent; the list
    // of pages is complete only now.
    begin(2);
    m_data += "<</Type/Pages/Count " + std::to_string(m_pageIds.size()) + "/Kids[";
    for (std::size_t i = 0; i < m_pageIds.size(); ++i) {
        if (i > 0)
            m_data += ' ';
        m_data += ref(m_pageIds[i]);
    }
    m_data += "]>>";
    end();
    begin(1);
    m_data += "<</Type/Catalog/Pages 2 0 R" + outlineEntry + labels + ">>";
    end();

    const int infoId = allocate();
    const std::string date = pdfDate(info.created);
    begin(infoId);
    m_data += "<</Title" + TextString(FromUtf8(info.title)) + "/Creator(Lumbra)/Producer" +
              TextString(FromUtf8(info.producer)) + "/CreationDate(" + date + ")/ModDate(" + date + ")>>";
    end();

    // Taken before the table is added, as startxref must point at the word "xref". Nothing may be
    // begun as an object after this.
    const std::size_t xref = m_data.size();
    m_data += "xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n";
    char entry[24];
    for (std::size_t i = 1; i < m_offsets.size(); ++i) {
        // Each entry must be exactly 20 bytes, the space before the line end included, because
        // readers find entries by multiplying. Offset 15 gives "0000000015 00000 n ".
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", m_offsets[i]);
        m_data += entry;
    }
    m_data += "trailer\n<</Size " + std::to_string(m_offsets.size()) + "/Root 1 0 R/Info " + ref(infoId) +
              ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Hands the buffer over without copying it, so nothing more can be added to this file.
    return std::move(m_data);
}

} // namespace lumbra::pdf
