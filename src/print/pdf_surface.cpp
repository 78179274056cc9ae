/*
 * Draws printed pages into PDF documents, measuring text with the same shaped glyphs it later
 * draws. Text goes from print through the cache in shape into a pending run, which joinRun extends
 * and flushText writes; lines, boxes and page breaks flush it first to keep the drawing order.
 * Drawing opens a document when none is open, and endDocument writes it to its own file or adds it
 * to the single file that finish writes. Callers measure in twips from the top left, the PDF in
 * points from the bottom left.
 */
#include "print/pdf_surface.h"

#include "documents/file_set.h"
#include "documents/settings.h"
#include "documents/settings_records.h"
#include "pdf/checked_file.h"
#include "pdf/font_catalogue.h"
#include "pdf/pdf_writer.h"
#include "support/code_page.h"
#include "support/status.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <future>
#include <system_error>
#include <unordered_map>

namespace lumbra::print {

using output::Color;
using support::PlatformError;

namespace {

// 720 pixels to the inch, as the printer surfaces measure: two twips a pixel,
// so the pen widths the layout asks for (1 and 5 pixels) stay visible.
constexpr int TwipsPerPixel = 2;
// The scales must agree: 20 twips a point over 10 pixels a point gives the 2 twips a pixel above.
constexpr double PixelsPerPoint = 10;
constexpr double TwipsPerPoint = 20;
// Sizes outside this range are refused, as a picture refuses them.
constexpr float MaxFontPoints = 2048;
constexpr float MinFontPoints = 1;
// Fonts and texts kept before a cache starts over.
constexpr std::size_t MaxFontsMeasured = 16;
constexpr std::size_t MaxTextsMeasured = 50000;
// A4 and Letter in points, as the Qt printer took them.
constexpr double A4Width = 595, A4Height = 842, LetterWidth = 612, LetterHeight = 792;

[[noreturn]] void refuse()
{
    throw PlatformError(support::PlatformErrorNumber::InvalidPropertyValue, "Invalid property value");
}

// Red is the lowest byte, then green, then blue, so 0x0000FF gives {1, 0, 0}. Higher bits are
// ignored.
pdf::Rgb toRgb(Color color)
{
    return {static_cast<double>(color & 0xFF) / 255.0, static_cast<double>((color >> 8) & 0xFF) / 255.0,
            static_cast<double>((color >> 16) & 0xFF) / 255.0};
}

// A line metric in 1/64 pixels: to the nearest.
int64_t metric64(int units, int pixelSize, int unitsPerEm)
{
    // For example, 100 units of 1000 to the em at 120 pixels give 768, which is 12 pixels.
    return std::llround(static_cast<double>(units) * pixelSize * 64.0 / unitsPerEm);
}

bool metricLocale()
{
    // The empty name takes the locale from the environment without touching the program's global
    // one. If it cannot be made, the answer is metric.
    locale_t measuring = newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr));
    if (measuring == static_cast<locale_t>(nullptr))
        return true;
    // 1 metric, 2 US customary.
    const char* system = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, measuring);
    const bool metric = system == nullptr || system[0] != 2;
    // The string belongs to the locale, so it has to be read before this.
    freelocale(measuring);
    return metric;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // "/a.pdf" lies in "/", "/tmp/a.pdf" in "/tmp", and a bare "a.pdf" in ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::u32string decode(std::string_view bytes)
{
    return support::DecodeCodePage(bytes, documents::Settings().CodePage);
}

// Equality compares every field, so two fonts that differ only in underline or strike-through have
// separate Measures although their glyphs are the same.
struct FontKey {
    std::string name;
    float size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const FontKey&) const = default;
};

// A piece of text in one face, shaped; clusters index its own characters.
struct Segment {
    std::shared_ptr<pdf::Face> face;
    std::u32string text;
    bool fakeBold = false;
    bool fakeItalic = false;
    std::vector<pdf::ShapedGlyph> glyphs;
    // The sum of the glyph advances in 1/64 pixels; staying in integers until the end avoids
    // rounding at each glyph.
    int64_t width64 = 0;
};

// is_transparent here and std::equal_to<> in the map together let find take a string_view; with
// one of them missing, a lookup would need a std::string.
struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};

// A text as measured and as drawn: the same glyphs.
struct Shaped {
    std::vector<Segment> segments;
    int64_t width64 = 0;
};

} // namespace

// One font as the surface draws it: the face, the pixel size, the line box and
// the widths of the texts measured in it.
struct Measures {
    FontKey key;
    pdf::FaceChoice choice;
    // 12 points at 10 pixels a point, the size a FontKey starts with.
    int pixelSize = 120;
    int64_t ascent64 = 0;
    int64_t descent64 = 0;
    int64_t leading64 = 0;
    int64_t underline64 = 64;
    int64_t thickness64 = 64;
    // By source bytes, looked up without a copy of them.
    std::unordered_map<std::string, std::shared_ptr<const Shaped>, BytesHash, std::equal_to<>> shaped;
};

struct PdfSurface::State {
    Options options;
    pdf::FontCatalogue* fonts = nullptr; // taken on first use: fontconfig may still be starting
    pdf::FontCatalogue& catalogue()
    {
        if (fonts == nullptr)
            fonts = options.fonts != nullptr ? options.fonts : &pdf::FontCatalogue::shared();
        return *fonts;
    }
    double paperWidth = A4Width;
    double paperHeight = A4Height;

    FontKey font;
    Color color = 0;
    int drawWidth = 1;
    float x = 0;
    float y = 0;
    std::vector<std::shared_ptr<Measures>> measures; // most recent last
    // The Measures of font, or null after a font change until measure() is next asked.
    std::shared_ptr<Measures> current;
    int codePage = 0;   // the code page the measured texts were decoded in
    uint64_t style = 0; // grows with every font or colour change

    // Text printed but not yet written. Position, style, font and colour are copied when the run
    // starts, because the surface's own may have changed by the time it is flushed.
    struct Run {
        bool active = false;
        std::vector<std::shared_ptr<const Shaped>> pieces; // the texts and blanks, in order
        float x = 0;                                       // twips: where the run starts
        float y = 0;                                       // twips: the line it is on (top)
        float endX = 0;                                    // twips: where the next joined text must start
        uint64_t style = 0;
        std::shared_ptr<Measures> font;
        Color color = 0;
    } run;

    std::string documentName = "Lumbra";
    std::string pendingPath;  // setOutputPath's, for the next document
    std::string documentFile; // where the current document goes
    std::string lastDocument;
    std::unique_ptr<pdf::DocumentBuilder> document;
    long long documentTime = 0;
    int page = 1;
    std::vector<std::string> cleanedFolders;
    std::vector<std::string> unsyncedFolders; // renamed into, not yet synced
    std::future<void> syncing;                // the folders being synced meanwhile
    std::unique_ptr<pdf::PdfFile> single;     // the one file of every document
    long long singleTime = 0;

    Measures& measure();
    std::vector<Segment> segments(Measures& font, const std::u32string& text);
    const std::shared_ptr<const Shaped>& shape(Measures& font, std::string_view bytes);
    int64_t width64(Measures& font, std::string_view bytes) { return shape(font, bytes)->width64; }
    double lineSpacingTwips(const Measures& font) const
    {
        // A 12 point font without a face has 6144 + 1536 = 7680 in 1/64 pixels, which is 120
        // pixels or 240 twips a line.
        return static_cast<double>(font.ascent64 + font.descent64 + font.leading64) / 64.0 * TwipsPerPixel;
    }
    // Forgets the current Measures and ends the chance to join the pending run. Setting a property
    // to the value it already has counts as a change too.
    void fontChanged()
    {
        current = nullptr;
        ++style;
    }
    void beginDocument();
    bool joinRun(const std::shared_ptr<const Shaped>& shown);
    void flushText();
    // PDF heights grow upwards: on A4, 1440 twips from the top is 842 - 72 = 770 points.
    double pdfY(float twips) const { return paperHeight - twips / TwipsPerPoint; }
    std::string producer() const
    {
        return std::string("Lumbra ") + (options.version.empty() ? documents::ApplicationVersion : options.version);
    }
};

Measures& PdfSurface::State::measure()
{
    if (current != nullptr)
        return *current;
    // A font found here keeps its place in the list, so a full list drops the font that was made
    // first, even if it was used recently. A pending run holds its own pointer to its font and is
    // not affected.
    for (const std::shared_ptr<Measures>& known : measures) {
        if (known->key == font) {
            current = known;
            return *current;
        }
    }
    if (measures.size() >= MaxFontsMeasured)
        measures.erase(measures.begin());
    auto made = std::make_shared<Measures>();
    made->key = font;
    made->choice = catalogue().face(font.name, font.bold, font.italic);
    // 12 points become 120 pixels; the lower bound keeps the size positive for the divisions and
    // metrics that follow.
    made->pixelSize = std::max(1, static_cast<int>(std::lround(font.size * PixelsPerPoint)));
    if (made->choice.face != nullptr) {
        const pdf::FaceMetrics& m = made->choice.face->metrics();
        const pdf::LineBox lines = made->choice.face->lineBox(made->pixelSize);
        made->ascent64 = lines.ascent;
        made->descent64 = lines.descent;
        made->leading64 = lines.leading;
        // Both are at least one pixel, so the underline of a very small font stays visible and
        // clear of the baseline.
        made->underline64 = std::max<int64_t>(64, metric64(m.underlinePosition, made->pixelSize, m.unitsPerEm));
        made->thickness64 = std::max<int64_t>(64, metric64(m.underlineThickness, made->pixelSize, m.unitsPerEm));
    } else {
        // Without a face the line box is still the full pixel size, split four to one, so lines
        // advance normally although segments() finds nothing to draw.
        made->ascent64 = made->pixelSize * 64 * 4 / 5;
        made->descent64 = made->pixelSize * 64 / 5;
    }
    measures.push_back(made);
    current = made;
    return *current;
}

std::vector<Segment> PdfSurface::State::segments(Measures& measured, const std::u32string& text)
{
    std::vector<Segment> pieces;
    const pdf::FaceChoice& choice = measured.choice;
    // No face means no pieces, so such a text has a width of zero.
    if (choice.face == nullptr)
        return pieces;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        std::shared_ptr<pdf::Face> face = choice.face;
        bool fakeBold = choice.fakeBold;
        bool fakeItalic = choice.fakeItalic;
        // Characters the face lacks come from a face that has them; a control
        // character (the bytes Windows-1252 leaves undefined among them) keeps
        // the face's own missing-glyph box.
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (!control && face->glyphFor(c) == 0) {
            std::shared_ptr<pdf::Face> fallback = catalogue().fallbackFor(c, measured.key.bold, measured.key.italic);
            if (fallback != nullptr) {
                face = fallback;
                // Bold and italic are imitated only where the fallback face does not have them
                // itself.
                fakeBold = measured.key.bold && !face->isBold();
                fakeItalic = measured.key.italic && !face->isItalic();
            }
        }
        if (!pieces.empty() && pieces.back().face == face) {
            pieces.back().text += c;
            continue;
        }
        pieces.push_back({face, std::u32string(1, c), fakeBold, fakeItalic, {}, 0});
    }
    // Shaping waits until each piece is complete, since a shaper may combine or reorder
    // neighbouring characters.
    for (Segment& piece : pieces) {
        piece.face->shape(piece.text.data(), piece.text.size(), piece.glyphs);
        // A glyph's cluster is an index into the piece's own text, not into the whole text, and
        // gives the character it came from.
        for (const pdf::ShapedGlyph& glyph : piece.glyphs)
            piece.width64 += piece.face->advance64(glyph, piece.text[glyph.cluster], measured.pixelSize);
    }
    return pieces;
}

// The reference points into the cache and is good only until that entry is cleared; a caller that
// shapes more text needs its own copy of the pointer.
const std::shared_ptr<const Shaped>& PdfSurface::State::shape(Measures& measured, std::string_view bytes)
{
    // The same bytes are other characters in another code page.
    if (documents::Settings().CodePage != codePage) {
        codePage = documents::Settings().CodePage;
        // Every font's texts go, not just this one's, because codePage is kept once for all of
        // them. A pending run keeps its pieces alive through its own pointers.
        for (const std::shared_ptr<Measures>& font : measures)
            font->shaped.clear();
    }
    const auto known = measured.shaped.find(bytes);
    if (known != measured.shaped.end())
        return known->second;
    // A full cache is emptied whole, which spares keeping an order of use.
    if (measured.shaped.size() >= MaxTextsMeasured)
        measured.shaped.clear();
    auto made = std::make_shared<Shaped>();
    made->segments = segments(measured, decode(bytes));
    for (const Segment& piece : made->segments)
        made->width64 += piece.width64;
    return measured.shaped.emplace(std::string(bytes), std::move(made)).first->second;
}

void PdfSurface::State::beginDocument()
{
    // Drawing methods call this each time, so it must do nothing while a document is open.
    if (document != nullptr)
        return;
    if (options.singleFile.empty()) {
        // A slash would lead into another folder: the name "a/b" gives the file "a_b.pdf". The
        // document's title and outline entry keep the name as it was set.
        std::string name = documentName;
        std::replace(name.begin(), name.end(), '/', '_');
        if (name.empty())
            name = "Lumbra";
        documentFile = !pendingPath.empty() ? pendingPath : options.folder + "/" + name + ".pdf";
        const std::string folder = folderOf(documentFile);
        pdf::MakeFolder(folder);
        // Each folder is cleaned once in the surface's life, before its first document is written.
        if (std::find(cleanedFolders.begin(), cleanedFolders.end(), folder) == cleanedFolders.end()) {
            pdf::RemoveStaleTemporaries(folder);
            cleanedFolders.push_back(folder);
        }
    } else {
        documentFile = options.singleFile;
        // The first document creates the file and sets its time; later ones are added to the same
        // object until finish takes it.
        if (single == nullptr) {
            single = std::make_unique<pdf::PdfFile>();
            singleTime = static_cast<long long>(std::time(nullptr));
        }
    }
    // A path set by setOutputPath serves one document, and it is dropped even when the single file
    // took precedence.
    pendingPath.clear();
    // The builder is given the paper of this moment, while pdfY reads the current one, so setPaper
    // belongs before a document starts.
    document = std::make_unique<pdf::DocumentBuilder>(paperWidth, paperHeight);
    document->beginPage();
    // The document's own outline entry, over its procedures.
    document->addBookmark(0, pdf::FromUtf8(documentName), paperHeight);
    documentTime = static_cast<long long>(std::time(nullptr));
    page = 1;
}

bool PdfSurface::State::joinRun(const std::shared_ptr<const Shaped>& shown)
{
    // The heights must be exactly equal, and any font or colour change since the run started rules
    // joining out.
    if (!run.active || run.style != style || run.y != y)
        return false;
    const float gap = x - run.endX;
    // Positions are float sums, so texts that touch may differ by a tiny amount.
    if (std::fabs(gap) < 0.01F) {
        run.pieces.push_back(shown);
        return true;
    }
    // The blanks between two tokens, when the gap is a whole number of them.
    const std::shared_ptr<const Shaped>& blank = shape(measure(), " ");
    const float width = static_cast<float>(blank->width64) / 64.0F * TwipsPerPixel;
    // Also stops the division below when the font has no face and its blank has no width. Text
    // printed further left starts a run of its own.
    if (!(width > 0) || gap < 0)
        return false;
    const float count = std::round(gap / width);
    // With a blank 144 twips wide, a gap of 288 becomes two blanks, while one of 300 is 12 twips
    // off and starts a new run.
    if (count < 1 || count > 16 || std::fabs(gap - count * width) > 0.5F)
        return false;
    // The gap is filled with the font's own blank glyphs, so the words stay in one text operation
    // with spaces between them.
    run.pieces.insert(run.pieces.end(), static_cast<std::size_t>(count), blank);
    run.pieces.push_back(shown);
    return true;
}

void PdfSurface::State::flushText()
{
    if (!run.active)
        return;
    run.active = false;
    Measures& font = *run.font;
    // run.y is the top of the line, and the baseline lies one ascent lower. At y 1440 with an
    // ascent of 6144 that is 46080 + 6144 = 52224, or 816 pixels, 81.6 points below the top edge.
    const double baseline64 = run.y / TwipsPerPixel * 64.0 + static_cast<double>(font.ascent64);
    const double baselineY = paperHeight - baseline64 / 64.0 / PixelsPerPoint;
    const double size = font.pixelSize / PixelsPerPoint;
    const pdf::Rgb color = toRgb(run.color);
    double at64 = run.x / TwipsPerPixel * 64.0;
    const double start64 = at64;
    // One text operation for each stretch of the run in one face.
    std::vector<uint32_t> glyphs;
    const Segment* stretch = nullptr;
    int resource = 0;
    double stretchStart64 = at64;
    // Writes the glyphs gathered so far with the face and flags of their stretch. The null test
    // covers the first call, made before any segment was taken.
    const auto draw = [&] {
        if (stretch != nullptr)
            document->content().text(resource, size, stretchStart64 / 64.0 / PixelsPerPoint, baselineY, color, glyphs,
                                     stretch->fakeBold, stretch->fakeItalic);
        glyphs.clear();
    };
    for (const std::shared_ptr<const Shaped>& piece : run.pieces) {
        for (const Segment& segment : piece->segments) {
            // The comparison goes across pieces, so texts from several print calls share one
            // operation as long as the face and its imitated styles stay the same.
            if (stretch == nullptr || segment.face != stretch->face || segment.fakeBold != stretch->fakeBold ||
                segment.fakeItalic != stretch->fakeItalic) {
                draw();
                stretch = &segment;
                resource = document->font(segment.face);
                stretchStart64 = at64;
            }
            document->useGlyphs(resource, segment.glyphs, segment.text.data(), segment.text.size());
            for (const pdf::ShapedGlyph& glyph : segment.glyphs)
                glyphs.push_back(glyph.glyph);
            // Advances by the same widths that print added to x, so the next stretch and the end
            // of the underline match what was measured.
            at64 += static_cast<double>(segment.width64);
        }
    }
    draw();
    run.pieces.clear();
    // Underline below the baseline, strike-through a third of the ascent above it.
    const auto decoration = [&](double offset64) {
        // A positive offset is below the baseline. The line spans the whole run, blanks and
        // changes of face included.
        const double lineY = paperHeight - (baseline64 + offset64) / 64.0 / PixelsPerPoint;
        document->content().line(start64 / 64.0 / PixelsPerPoint, lineY, at64 / 64.0 / PixelsPerPoint, lineY,
                                 static_cast<double>(font.thickness64) / 64.0 / PixelsPerPoint, color);
    };
    if (font.key.underline)
        decoration(static_cast<double>(font.underline64));
    if (font.key.strike)
        decoration(-static_cast<double>(font.ascent64) / 3.0);
}

PdfSurface::PdfSurface(Options options) : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.options = std::move(options);
    setPaper(s.options.paperWidth, s.options.paperHeight);
    s.font.name = "Courier";
}

void PdfSurface::setPaper(double width, double height)
{
    State& s = *m_state;
    const bool metric = metricLocale();
    // Both sides are needed; one positive value with a zero for the other falls back to the
    // locale's paper.
    const bool given = width > 0 && height > 0;
    s.paperWidth = given ? width : metric ? A4Width : LetterWidth;
    s.paperHeight = given ? height : metric ? A4Height : LetterHeight;
}

// Waits for the disk but does not write the single file: finish has to be called before the
// surface goes.
PdfSurface::~PdfSurface()
{
    syncFolders();
    if (m_state->syncing.valid())
        m_state->syncing.wait();
}

void PdfSurface::syncFolders()
{
    State& s = *m_state;
    // One sync runs at a time, so the earlier one must end before its future is replaced.
    if (s.syncing.valid())
        s.syncing.wait();
    if (s.unsyncedFolders.empty())
        return;
    // The list moves into the lambda, so the other thread shares nothing with the state.
    const auto sync = [folders = std::move(s.unsyncedFolders)] {
        for (const std::string& folder : folders)
            pdf::SyncFolder(folder);
    };
    // A moved-from vector may hold anything, so it is emptied explicitly before folders are added
    // again.
    s.unsyncedFolders.clear();
    // What the program does until the surface goes overlaps the wait for the disk.
    try {
        s.syncing = std::async(std::launch::async, sync);
    } catch (const std::system_error&) {
        // No thread could be started, so the folders are synced here and the caller waits.
        sync();
    }
}

void PdfSurface::setOutputPath(const std::string& finalPath)
{
    m_state->pendingPath = finalPath;
}

void PdfSurface::finish()
{
    State& s = *m_state;
    if (s.single == nullptr)
        return;
    // Taking the file out of the state makes a second call do nothing, and a later document starts
    // a new file.
    std::unique_ptr<pdf::PdfFile> file = std::move(s.single);
    if (file->pageCount() == 0)
        return;
    pdf::DocumentInfo info;
    std::string title = documents::FileNameOnly(s.options.singleFile);
    // "report.pdf" is titled "report"; a name that is only ".pdf" is kept, so the title is not
    // empty.
    if (title.size() > 4 && title.compare(title.size() - 4, 4, ".pdf") == 0)
        title.resize(title.size() - 4);
    info.title = title;
    info.producer = s.producer();
    info.created = s.singleTime;
    const std::string bytes = file->finish(info);
    pdf::MakeFolder(folderOf(s.options.singleFile));
    pdf::WriteFileWhole(s.options.singleFile, bytes);
}

double PdfSurface::paperWidth() const
{
    return m_state->paperWidth;
}

double PdfSurface::paperHeight() const
{
    return m_state->paperHeight;
}

float PdfSurface::textWidth(std::string_view text)
{
    State& s = *m_state;
    Measures& font = s.measure();
    // The widest line counts. Only "\r\n" ends a line, and a text that ends with it has an empty
    // last line of width zero.
    int64_t widest = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        widest =
            std::max(widest, s.width64(font, text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }
    return static_cast<float>(static_cast<double>(widest) / 64.0 * TwipsPerPixel);
}

float PdfSurface::textHeight(std::string_view text)
{
    State& s = *m_state;
    std::size_t lines = 1;
    // Two line ends make three lines, and an empty text is still one line high.
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return static_cast<float>(static_cast<double>(lines) * s.lineSpacingTwips(s.measure()));
}

void PdfSurface::print(std::string_view text, bool lineEnd)
{
    State& s = *m_state;
    Measures& font = s.measure();
    // An empty text opens no document; with lineEnd it just moves to the next line.
    if (!text.empty()) {
        s.beginDocument();
        // A copy of the pointer, not a reference: joinRun may shape a blank, and a full cache is
        // cleared for that.
        const std::shared_ptr<const Shaped> shown = s.shape(font, text);
        if (!s.joinRun(shown)) {
            s.flushText();
            s.run.active = true;
            s.run.pieces.assign(1, shown);
            s.run.x = s.x;
            s.run.y = s.y;
            s.run.style = s.style;
            s.run.font = s.current;
            s.run.color = s.color;
        }
        // Moves on whether the text joined or started a run; endX then records where a directly
        // following text would begin.
        s.x += static_cast<float>(static_cast<double>(shown->width64) / 64.0 * TwipsPerPixel);
        s.run.endX = s.x;
    }
    if (lineEnd) {
        s.flushText();
        s.x = 0;
        s.y += static_cast<float>(s.lineSpacingTwips(font));
    }
}

float PdfSurface::currentX() const
{
    return m_state->x;
}

float PdfSurface::currentY() const
{
    return m_state->y;
}

void PdfSurface::setCurrentX(float x)
{
    m_state->x = x;
}

void PdfSurface::setCurrentY(float y)
{
    m_state->y = y;
}

void PdfSurface::line(float x1, float y1, float x2, float y2, Color color)
{
    State& s = *m_state;
    s.beginDocument();
    s.flushText();
    // The pen width is in pixels, so a width of 5 is drawn half a point thick.
    s.document->content().line(x1 / TwipsPerPoint, s.pdfY(y1), x2 / TwipsPerPoint, s.pdfY(y2),
                               s.drawWidth / PixelsPerPoint, toRgb(color));
}

void PdfSurface::box(float x1, float y1, float x2, float y2, Color color)
{
    State& s = *m_state;
    s.beginDocument();
    s.flushText();
    // The corners may come in either order. The larger y is lower on the paper and therefore gives
    // the PDF's bottom edge.
    const double left = std::min(x1, x2) / TwipsPerPoint;
    const double bottom = s.pdfY(std::max(y1, y2));
    s.document->content().fill(left, bottom, std::fabs(x2 - x1) / TwipsPerPoint, std::fabs(y2 - y1) / TwipsPerPoint,
                               toRgb(color));
}

int PdfSurface::drawWidth() const
{
    return m_state->drawWidth;
}

void PdfSurface::setDrawWidth(int pixels)
{
    if (pixels < 1 || pixels > 32767)
        refuse();
    m_state->drawWidth = pixels;
}

std::string PdfSurface::fontName() const
{
    // Answers with the family the catalogue found, so it can differ from the name that was set.
    // Asking may build the font's Measures, though the method is const.
    const Measures& font = m_state->measure();
    return font.choice.family.empty() ? m_state->font.name : font.choice.family;
}

void PdfSurface::setFontName(const std::string& name)
{
    // Blanks around the name are cut and a blank name is refused. Whether such a font exists is
    // not tested here; measure() resolves the name later.
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        refuse();
    m_state->font.name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    m_state->fontChanged();
}

float PdfSurface::fontSize() const
{
    return m_state->font.size;
}

void PdfSurface::setFontSize(float points)
{
    // The first test is negated so that a NaN, for which every comparison is false, is refused as
    // well.
    if (!(points >= MinFontPoints) || points > MaxFontPoints)
        refuse();
    m_state->font.size = points;
    m_state->fontChanged();
}

bool PdfSurface::fontBold() const
{
    return m_state->font.bold;
}

void PdfSurface::setFontBold(bool on)
{
    m_state->font.bold = on;
    m_state->fontChanged();
}

bool PdfSurface::fontItalic() const
{
    return m_state->font.italic;
}

void PdfSurface::setFontItalic(bool on)
{
    m_state->font.italic = on;
    m_state->fontChanged();
}

bool PdfSurface::fontStrikeThru() const
{
    return m_state->font.strike;
}

void PdfSurface::setFontStrikeThru(bool on)
{
    m_state->font.strike = on;
    m_state->fontChanged();
}

bool PdfSurface::fontUnderline() const
{
    return m_state->font.underline;
}

void PdfSurface::setFontUnderline(bool on)
{
    m_state->font.underline = on;
    m_state->fontChanged();
}

Color PdfSurface::foreColor() const
{
    return m_state->color;
}

void PdfSurface::setForeColor(Color color)
{
    // Colour does not change any width, so the Measures stay and only the style grows.
    m_state->color = color;
    ++m_state->style;
}

void PdfSurface::newPage()
{
    State& s = *m_state;
    // With no document open this starts one, so the call leaves a blank page 1 and continues on
    // page 2. The flush must come before beginPage, or the pending text would land on the new
    // page.
    s.beginDocument();
    s.flushText();
    s.document->beginPage();
    ++s.page;
    s.x = s.y = 0;
}

void PdfSurface::endDocument()
{
    State& s = *m_state;
    s.x = s.y = 0;
    // Cleared first, so documentPath answers "" when there was nothing to write.
    s.lastDocument.clear();
    if (s.document == nullptr) {
        s.pendingPath.clear();
        s.page = 1;
        return;
    }
    s.flushText();
    // Taken out of the state before the writing, so a failed write leaves no open document behind.
    // The flush above still needs it in place.
    std::unique_ptr<pdf::DocumentBuilder> document = std::move(s.document);
    s.page = 1;
    if (s.single != nullptr) {
        s.single->add(*document);
        // The path is reported now, but the file itself is written only by finish.
        s.lastDocument = s.options.singleFile;
        return;
    }
    pdf::PdfFile file;
    file.add(*document);
    document.reset();
    pdf::DocumentInfo info;
    info.title = s.documentName;
    info.producer = s.producer();
    info.created = s.documentTime;
    pdf::WriteFileWhole(s.documentFile, file.finish(info), false);
    const std::string folder = folderOf(s.documentFile);
    // A folder is noted once however many documents go there; syncFolders deals with it later.
    if (std::find(s.unsyncedFolders.begin(), s.unsyncedFolders.end(), folder) == s.unsyncedFolders.end())
        s.unsyncedFolders.push_back(folder);
    s.lastDocument = s.documentFile;
}

void PdfSurface::abortDocument()
{
    State& s = *m_state;
    s.x = s.y = 0;
    s.page = 1;
    s.lastDocument.clear();
    s.pendingPath.clear();
    // The run is dropped without being drawn, since its document is going too. Documents already
    // added to the single file stay in it.
    s.run.active = false;
    s.run.pieces.clear();
    s.document.reset();
}

std::string PdfSurface::documentPath() const
{
    return m_state->lastDocument;
}

int PdfSurface::page() const
{
    return m_state->page;
}

void PdfSurface::setDocumentName(const std::string& name)
{
    // Read when a document starts, for its file name and outline entry, and again when it ends,
    // for its title. It should therefore stay the same in between.
    m_state->documentName = name;
}

int PdfSurface::twipsPerPixelX() const
{
    return TwipsPerPixel;
}

int PdfSurface::twipsPerPixelY() const
{
    return TwipsPerPixel;
}

float PdfSurface::scaleWidth() const
{
    // Rounded to whole pixels before the change to twips: 595 points are 5950 pixels, or 11900
    // twips.
    return static_cast<float>(std::lround(m_state->paperWidth * PixelsPerPoint) * TwipsPerPixel);
}

float PdfSurface::scaleHeight() const
{
    return static_cast<float>(std::lround(m_state->paperHeight * PixelsPerPoint) * TwipsPerPixel);
}

std::vector<std::string> PdfSurface::fonts() const
{
    return m_state->catalogue().families();
}

void PdfSurface::setPageKind(output::PageKind kind)
{
    State& s = *m_state;
    s.beginDocument();
    const bool contents = kind == output::PageKind::Contents;
    // Contents pages are numbered in small roman numerals and the others in decimal ones.
    s.document->setFront(contents, contents ? pdf::LabelStyle::LowerRoman : pdf::LabelStyle::Decimal);
}

void PdfSurface::addBookmark(int level, std::string_view title, float y)
{
    State& s = *m_state;
    s.beginDocument();
    // Level 0 is the document's own entry from beginDocument, so everything else is kept at 1 or
    // deeper.
    s.document->addBookmark(std::max(1, level), decode(title), s.pdfY(y));
}

void PdfSurface::addLink(float x1, float y1, float x2, float y2, int page, float y)
{
    State& s = *m_state;
    s.beginDocument();
    // Callers count pages from 1 and the builder from 0. The last y is the height on the target
    // page, not on this one.
    s.document->addLink(x1 / TwipsPerPoint, s.pdfY(y1), x2 / TwipsPerPoint, s.pdfY(y2), page - 1, s.pdfY(y));
}

} // namespace lumbra::print
