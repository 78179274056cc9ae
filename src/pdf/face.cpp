/*
 * Opens one font file in both FreeType and HarfBuzz over the same bytes, works out its metrics
 * once, and then answers glyph, advance, shaping and subset requests in font units. A Type 1 twin
 * can be attached later; lineBox and advance64 then ask it first and fall back on the face's own
 * figures. These two and stemLean are const, yet they set the pixel size of a FreeType face, so
 * calls on one Face must not overlap. Face objects share one FreeType library, while each twin has
 * its own because it is read on another thread.
 */
#include "pdf/face.h"

#include "support/status.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lumbra::pdf {

namespace {

// Started on first use and kept until the process ends. If the start throws, the static stays
// unset and the next call tries again.
FT_Library library()
{
    static FT_Library shared = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            throw support::PlatformError(support::PlatformErrorNumber::Printer, "FreeType could not be started");
        return made;
    }();
    return shared;
}

// Per-character advances: kerning and ligatures would make a text narrower
// than its tokens measured one by one.
const std::vector<hb_feature_t>& plainFeatures()
{
    static const std::vector<hb_feature_t> features = [] {
        std::vector<hb_feature_t> list;
        // The leading minus turns a feature off, for the whole text.
        for (const char* name : {"-kern", "-liga", "-clig", "-dlig"}) {
            hb_feature_t feature{};
            if (hb_feature_from_string(name, -1, &feature))
                list.push_back(feature);
        }
        return list;
    }();
    return features;
}

// OS/2 fsSelection: use the typographic ascender, descender and line gap.
constexpr unsigned UseTypoMetrics = 0x80;

} // namespace

// Filled by the reading thread; the other side touches library and face only after waiting on
// done. It lives on the heap, so the pointer given to the thread stays valid.
struct Type1Twin::Reading {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::future<void> done;
};

Type1Twin::Type1Twin(const std::string& path) : m_reading(std::make_unique<Reading>())
{
    Reading* reading = m_reading.get();
    // The path is captured by copy because the caller's string may be gone before the thread has
    // opened the file.
    const auto read = [reading, path] {
        if (FT_Init_FreeType(&reading->library) != 0) {
            reading->library = nullptr;
            return;
        }
        if (FT_New_Face(reading->library, path.c_str(), 0, &reading->face) != 0)
            reading->face = nullptr;
    };
    try {
        reading->done = std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        // done then stays invalid, which tells face() and the destructor that there is nothing to
        // wait for.
        read(); // no thread to be had: read it here
    }
}

Type1Twin::~Type1Twin()
{
    // The thread writes into Reading, so it must have finished before the library and the memory
    // are released.
    if (m_reading->done.valid())
        m_reading->done.wait();
    if (m_reading->library != nullptr)
        FT_Done_FreeType(m_reading->library); // and its face
}

void* Type1Twin::face()
{
    // get() leaves the future invalid, so only the first call waits and later ones return the face
    // at once.
    if (m_reading->done.valid())
        m_reading->done.get();
    return m_reading->face;
}

struct Face::Handles {
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* font = nullptr;
    FT_Face ft = nullptr;
    std::shared_ptr<Type1Twin> twin; // the Type 1 twin whose line box is used

    // Blocks until the twin's file has been read; null when there is no twin or it could not be
    // read.
    FT_Face lines() const { return twin != nullptr ? static_cast<FT_Face>(twin->face()) : nullptr; }

    // The order matters: FreeType reads the font from the blob's memory without copying it, so the
    // blob is released after the face.
    ~Handles()
    {
        twin.reset();
        if (font != nullptr)
            hb_font_destroy(font);
        if (hbFace != nullptr)
            hb_face_destroy(hbFace);
        if (ft != nullptr)
            FT_Done_Face(ft);
        if (blob != nullptr)
            hb_blob_destroy(blob);
    }
};

Face::Face(const std::string& path, int index) : m_handles(std::make_unique<Handles>()), m_path(path), m_index(index)
{
    Handles& h = *m_handles;
    h.blob = hb_blob_create_from_file_or_fail(path.c_str());
    unsigned length = 0;
    const char* bytes = h.blob != nullptr ? hb_blob_get_data(h.blob, &length) : nullptr;
    if (bytes == nullptr || length == 0 ||
        FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(bytes), static_cast<FT_Long>(length), index,
                           &h.ft) != 0) {
        // m_handles is already built at this point, so its destructor frees the blob when the
        // constructor throws.
        throw support::PlatformError(support::PlatformErrorNumber::Printer, path + ": not a usable font file");
    }
    h.hbFace = hb_face_create(h.blob, static_cast<unsigned>(index));
    h.font = hb_font_create(h.hbFace);
    // With the scale equal to the units per em, HarfBuzz reports advances in font units. The lower
    // limit keeps later divisions by unitsPerEm away from zero, which FreeType reports for a face
    // without scalable outlines.
    const int upem = std::max<int>(16, h.ft->units_per_EM);
    hb_font_set_scale(h.font, upem, upem);

    const char* format = FT_Get_Font_Format(h.ft);
    m_cff = format != nullptr && std::strcmp(format, "CFF") == 0;
    const char* name = FT_Get_Postscript_Name(h.ft);
    if (name != nullptr) {
        m_postScriptName = name;
    } else {
        // A face whose name table gives none: its family and style.
        m_postScriptName = h.ft->family_name != nullptr ? h.ft->family_name : "Font";
        if (h.ft->style_name != nullptr)
            m_postScriptName += std::string("-") + h.ft->style_name;
        m_postScriptName.erase(std::remove(m_postScriptName.begin(), m_postScriptName.end(), ' '),
                               m_postScriptName.end());
    }
    // The name has to work as a PDF name, so delimiters, blanks and bytes outside printable ASCII
    // become dashes: "Foo/Bar" turns into "Foo-Bar".
    for (char& c : m_postScriptName)
        if (c <= ' ' || c > '~' || std::strchr("()<>[]{}/%#", c) != nullptr)
            c = '-';

    FaceMetrics& m = m_metrics;
    m.unitsPerEm = upem;
    // FreeType's own figures come first and stand wherever the tables below give nothing better.
    // Its descender is negative below the baseline, hence the changed sign.
    m.ascent = h.ft->ascender;
    m.descent = -h.ft->descender;
    // The height covers ascent, descent and gap: with 1050, 800 and -200 the leading is 1050 - 800
    // - 200 = 50.
    m.leading = h.ft->height - h.ft->ascender + h.ft->descender;
    m.xMin = static_cast<int>(h.ft->bbox.xMin);
    m.yMin = static_cast<int>(h.ft->bbox.yMin);
    m.xMax = static_cast<int>(h.ft->bbox.xMax);
    m.yMax = static_cast<int>(h.ft->bbox.yMax);
    m.fixedPitch = FT_IS_FIXED_WIDTH(h.ft);
    m.underlinePosition = -h.ft->underline_position;
    m.underlineThickness = std::max<int>(1, h.ft->underline_thickness);
    // Stands in until an OS/2 table supplies a real capital height.
    m.capHeight = m.ascent;
    // hhea's line box; OS/2's typographic one where the face asks for it, else
    // its Windows ascent and descent: as a printer's font engine takes them.
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(h.ft, FT_SFNT_HHEA));
    // A table with both values zero counts as absent, since it would give lines no height.
    const bool hheaUsable = hhea != nullptr && !(hhea->Ascender == 0 && hhea->Descender == 0);
    if (hheaUsable) {
        m.ascent = hhea->Ascender;
        m.descent = -hhea->Descender;
        m.leading = hhea->Line_Gap;
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(h.ft, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (os2 != nullptr && os2->version != 0xFFFF) {
        // When the flag is set but both typographic values are zero, neither branch applies and
        // the line box found so far stays.
        if ((os2->fsSelection & UseTypoMetrics) != 0 && !(os2->sTypoAscender == 0 && os2->sTypoDescender == 0)) {
            m.ascent = os2->sTypoAscender;
            // Accepts a descender stored with either sign.
            m.descent = std::abs(os2->sTypoDescender);
            m.leading = os2->sTypoLineGap;
        } else if ((os2->fsSelection & UseTypoMetrics) == 0 && !(os2->usWinAscent == 0 && os2->usWinDescent == 0)) {
            // The Windows ascent and descent, with hhea's line gap: a face whose
            // Windows values are broken measures far too tall and is not offered
            // as a printer's default.
            m.ascent = os2->usWinAscent;
            // Already positive in the table, unlike the descenders of hhea.
            m.descent = os2->usWinDescent;
            if (!hheaUsable)
                m.leading = 0;
        }
        m.weightClass = os2->usWeightClass;
        // The field exists from table version 2 on.
        if (os2->version >= 2 && os2->sCapHeight > 0)
            m.capHeight = os2->sCapHeight;
    }
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(h.ft, FT_SFNT_POST));
    // The angle is a 16.16 fixed-point number: -786432 stands for -12 degrees.
    if (post != nullptr)
        m.italicAngle = static_cast<double>(post->italicAngle) / 65536.0;
}

// Defined here because unique_ptr needs the complete Handles type to delete it.
Face::~Face() = default;

bool Face::isBold() const
{
    // Either sign is enough: the file's bold flag, or a weight class of 600 and above.
    return (m_handles->ft->style_flags & FT_STYLE_FLAG_BOLD) != 0 || m_metrics.weightClass >= 600;
}

bool Face::isItalic() const
{
    return (m_handles->ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

uint32_t Face::glyphFor(char32_t c) const
{
    // Looks only at the character map, without shaping, so substitutions play no part.
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(m_handles->font, c, &glyph))
        return 0;
    return glyph;
}

int32_t Face::advance(uint32_t glyph) const
{
    return hb_font_get_glyph_h_advance(m_handles->font, glyph);
}

void Face::shape(const char32_t* text, std::size_t length, std::vector<ShapedGlyph>& out) const
{
    out.clear();
    if (length == 0)
        return;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text), static_cast<int>(length), 0,
                        static_cast<int>(length));
    // Direction is fixed to left to right whatever the script, so glyphs come out in the order in
    // which they are placed across the line.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    const std::vector<hb_feature_t>& features = plainFeatures();
    hb_shape(m_handles->font, buffer, features.data(), static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(count);
    // After shaping, codepoint holds a glyph id, no longer a character. The cluster is an index
    // into text, because the characters were added from offset 0.
    for (unsigned i = 0; i < count; ++i)
        out.push_back({infos[i].codepoint, positions[i].x_advance, infos[i].cluster});
    hb_buffer_destroy(buffer);
}

std::string Face::subset(const std::set<uint32_t>& glyphs) const
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (input == nullptr)
        throw support::PlatformError(support::PlatformErrorNumber::Printer, m_path + ": the font could not be subset");
    hb_set_t* keep = hb_subset_input_glyph_set(input);
    // Glyph 0 is what glyphFor returns for a character the face lacks, so it stays in even if the
    // caller did not list it.
    hb_set_add(keep, 0);
    for (uint32_t glyph : glyphs)
        hb_set_add(keep, glyph);
    // Glyph ids stay, so the page streams can name glyphs before the subset is made;
    // names, layout and hinting tables a PDF viewer never reads are dropped.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "kern", "morx", "DSIG", "BASE", "JSTF", "MATH", "vhea", "vmtx"})
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
    hb_face_t* cut = hb_subset_or_fail(m_handles->hbFace, input);
    // Released before the check, so the throw below does not leak it.
    hb_subset_input_destroy(input);
    if (cut == nullptr)
        throw support::PlatformError(support::PlatformErrorNumber::Printer, m_path + ": the font could not be subset");
    hb_blob_t* blob = hb_face_reference_blob(cut);
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(blob, &length);
    // Copies the bytes out, as they belong to the blob released next.
    std::string program(bytes != nullptr ? bytes : "", length);
    hb_blob_destroy(blob);
    hb_face_destroy(cut);
    return program;
}

LineBox Face::lineBox(int pixelSize) const
{
    FT_Face lines = m_handles->lines();
    if (lines != nullptr && FT_Set_Pixel_Sizes(lines, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
        // FreeType gives these in 1/64 pixels already; the leading is the part of the height
        // beyond ascent and descent.
        const FT_Size_Metrics& size = lines->size->metrics;
        return {size.ascender, -size.descender, size.height - size.ascender + size.descender};
    }
    const auto scaled = [&](int units) {
        // An ascent of 905 at 2048 units per em and 100 pixels gives 905 * 100 * 64 / 2048 =
        // 2828.125, rounded to 2828, about 44.2 pixels.
        return std::llround(static_cast<double>(units) * pixelSize * 64.0 / m_metrics.unitsPerEm);
    };
    return {scaled(m_metrics.ascent), scaled(m_metrics.descent), scaled(m_metrics.leading)};
}

void Face::measureLinesLike(std::shared_ptr<Type1Twin> twin)
{
    // The first twin stays. m_twinAdvances does not record which twin a value came from, so a
    // replacement would leave wrong advances in it.
    if (m_handles->twin == nullptr)
        m_handles->twin = std::move(twin);
}

int64_t Face::advance64(const ShapedGlyph& glyph, char32_t c, int pixelSize) const
{
    FT_Face twin = m_handles->lines();
    if (twin != nullptr) {
        // Size in the upper 32 bits and character in the lower 32, so two different pairs never
        // share a key.
        const uint64_t key = static_cast<uint64_t>(pixelSize) << 32 | c;
        const auto known = m_twinAdvances.find(key);
        if (known != m_twinAdvances.end())
            return known->second;
        // Index 0 means that the twin lacks the character; the face's own advance is then used,
        // and that result is not cached.
        const FT_UInt index = FT_Get_Char_Index(twin, c);
        if (index != 0 && FT_Set_Pixel_Sizes(twin, 0, static_cast<FT_UInt>(pixelSize)) == 0 &&
            FT_Load_Glyph(twin, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            // From 16.16 pixels to 1/64 pixels, dropping the rest: 10.5 pixels are 688128, and
            // shifted by 10 they are 672.
            const int64_t advance = twin->glyph->linearHoriAdvance >> 10;
            m_twinAdvances.emplace(key, advance);
            return advance;
        }
    }
    // Rounds to 1/65536 first and only then cuts down. An advance of 1229 at 2048 units per em and
    // 100 pixels gives 3932800, then 3840; rounding straight to 1/64 would give 3841.
    return std::llround(static_cast<double>(glyph.advance) * pixelSize * 65536.0 / m_metrics.unitsPerEm) >> 10;
}

// Draws an 'l' 200 pixels high and compares the middle of its ink at two heights. When the glyph
// is missing, cannot be drawn or is too small to judge, the result is 0, the same as for an
// upright face.
double Face::stemLean() const
{
    FT_Face ft = m_handles->ft;
    const FT_UInt glyph = FT_Get_Char_Index(ft, 'l');
    if (glyph == 0 || FT_Set_Pixel_Sizes(ft, 0, 200) != 0 ||
        FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) != 0)
        return 0;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    const int rows = static_cast<int>(bitmap.rows);
    if (rows < 10 || bitmap.buffer == nullptr)
        return 0;
    // The ink's centre in a row, from the top; -1 for an empty row.
    const auto centreAt = [&](double fraction) {
        const int row = static_cast<int>(fraction * rows);
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        int first = -1, last = -1;
        for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
            // A one-bit row holds its leftmost pixel in the highest bit: x = 10 is bit 5 of byte
            // 1. In other modes a pixel counts as ink from 128 up.
            const bool ink =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((line[x / 8] >> (7 - x % 8)) & 1) != 0 : line[x] > 127;
            if (ink) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return first < 0 ? -1.0 : (first + last) / 2.0;
    };
    // Both rows keep clear of the ends of the stem, where serifs or a curved foot would shift the
    // centre.
    const double upper = centreAt(0.35);
    const double lower = centreAt(0.65);
    if (upper < 0 || lower < 0)
        return 0;
    // The rows lie 0.3 of the height apart. With 150 rows and centres at 40 and 31 the lean is 9 /
    // 45 = 0.2; a positive value leans to the right.
    return (upper - lower) / (0.3 * rows);
}

} // namespace lumbra::pdf
