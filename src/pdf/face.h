// One font face: its file measured with FreeType, shaped and subset with
// HarfBuzz. Everything is in font units; the surface scales.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumbra::pdf {

struct FaceMetrics {
    int unitsPerEm = 1000;
    // The line box as a printer measures it: hhea, or OS/2's typographic
    // values where the face asks for them (positive ascent and descent).
    int ascent = 800;
    int descent = 200;
    int leading = 0;
    // For the font descriptor.
    int capHeight = 700;
    int xMin = 0, yMin = -200, xMax = 1000, yMax = 800;
    double italicAngle = 0;
    int weightClass = 400;
    bool fixedPitch = false;
    // Below the baseline (positive) and thickness of an underline.
    int underlinePosition = 100;
    int underlineThickness = 50;
};

// A line box at a pixel size, in 1/64 pixels.
struct LineBox {
    int64_t ascent = 0;
    int64_t descent = 0;
    int64_t leading = 0;
};

// A face's Type 1 twin, read on a thread of its own (with its own FreeType
// library) from the moment it is asked for, so that the files of a family are
// read side by side; the first use waits for it.
class Type1Twin {
public:
    explicit Type1Twin(const std::string& path);
    ~Type1Twin();
    Type1Twin(const Type1Twin&) = delete;
    Type1Twin& operator=(const Type1Twin&) = delete;
    // The FreeType face of the file (an FT_Face); null when it cannot be read.
    void* face();

private:
    struct Reading;
    std::unique_ptr<Reading> m_reading;
};

struct ShapedGlyph {
    uint32_t glyph = 0;
    int32_t advance = 0;  // font units
    uint32_t cluster = 0; // index of the first character it draws
};

class Face {
public:
    // Throws support::PlatformError 482 when the file cannot be read as a font.
    Face(const std::string& path, int index);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    const std::string& path() const { return m_path; }
    int index() const { return m_index; }
    const FaceMetrics& metrics() const { return m_metrics; }
    const std::string& postScriptName() const { return m_postScriptName; }
    // CFF outlines (embedded as OpenType), else TrueType.
    bool isCff() const { return m_cff; }
    // The face's style as its file claims it.
    bool isBold() const;
    bool isItalic() const;

    // The face's glyph for a character; 0 where it has none.
    uint32_t glyphFor(char32_t c) const;
    int32_t advance(uint32_t glyph) const;
    // Shapes the text without kerning or ligatures: each character keeps its
    // own advance, so a text measures as its pieces together.
    void shape(const char32_t* text, std::size_t length, std::vector<ShapedGlyph>& out) const;
    // The face cut down to the glyphs (glyph ids kept): a font program to embed.
    std::string subset(const std::set<uint32_t>& glyphs) const;
    // The slant of the plain 'l' stem, rise over run: about 0 for an upright face.
    double stemLean() const;

    // The line box at a pixel size: the metrics above to the nearest 1/64
    // pixel, or those of the Type 1 twin.
    LineBox lineBox(int pixelSize) const;
    // A family installed both as OpenType and as Type 1 is measured by a
    // printer's font engine from its Type 1 file, whose line box is its glyphs'
    // bounding box in whole pixels: lines are measured as that file measures them.
    void measureLinesLike(std::shared_ptr<Type1Twin> twin);
    // A shaped glyph's advance at a pixel size in 1/64 pixels, as a printer's
    // font engine measures it (to 1/65536, then down to 1/64), from the Type 1
    // twin for the character c where there is one.
    int64_t advance64(const ShapedGlyph& glyph, char32_t c, int pixelSize) const;

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::string m_path;
    int m_index = 0;
    FaceMetrics m_metrics;
    std::string m_postScriptName;
    bool m_cff = false;
    mutable std::map<uint64_t, int64_t> m_twinAdvances; // by pixel size and character
};

} // namespace lumbra::pdf
