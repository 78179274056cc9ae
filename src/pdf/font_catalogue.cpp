/*
 * Lists the installed fonts once through fontconfig, then picks faces for names, styles and single
 * characters, keeping its answers in member maps. A request by name goes through substituteFor()
 * to an installed family, through facesOf() and closest() to one file, and through open() to a
 * shared Face. Type 1 files go into a map of their own: they are not offered, but a chosen face
 * may take its line measures from one. The maps are filled without a lock, so calls on one
 * catalogue must not overlap.
 */
#include "pdf/font_catalogue.h"

#include "support/status.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <future>
#include <system_error>

namespace lumbra::pdf {

namespace {

const FcChar8* fc(const char* text)
{
    return reinterpret_cast<const FcChar8*>(text);
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A pattern without a format is refused, while one without the outline property passes: only an
// explicit "not an outline" rules it out.
bool embeddable(FcPattern* pattern)
{
    FcChar8* format = nullptr;
    if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch)
        return false;
    const char* text = reinterpret_cast<const char*>(format);
    FcBool outline = FcFalse;
    if (FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline)
        return false;
    return std::strcmp(text, "TrueType") == 0 || std::strcmp(text, "CFF") == 0;
}

std::string familyOf(FcPattern* pattern)
{
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return reinterpret_cast<const char*>(family);
}

// Pick the face closest to the style: slant first, then weight.
template <typename File> const File* closest(const std::vector<File>& faces, bool bold, bool italic)
{
    const int wantWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const File* best = nullptr;
    long bestScore = 0;
    for (const File& face : faces) {
        const bool slanted = face.slant != FC_SLANT_ROMAN;
        // A wrong slant outweighs the weight difference, and oblique costs 1 so that a true italic
        // of equal weight wins. For bold upright (200), a demibold face (180) scores 200, a
        // regular one (80) scores 1200 and a bold italic one 100000. On a tie the earlier face
        // stays, which is why the lists are sorted.
        long score = (slanted != italic ? 100000 : 0) + std::abs(face.weight - wantWeight) * 10 +
                     (face.slant == FC_SLANT_OBLIQUE ? 1 : 0);
        if (best == nullptr || score < bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    return best;
}

// Holds the one future that prepare() fills and the constructor empties. As a local static it
// exists before either of them uses it, whatever the order of static initialisation.
std::future<void>& startup()
{
    static std::future<void> started;
    return started;
}

} // namespace

void FontCatalogue::prepare()
{
    std::future<void>& started = startup();
    if (started.valid())
        return;
    try {
        // The launch policy forces a real thread; the default one may put the work off until
        // get(). The future has to be kept, because destroying one made by std::async waits for
        // its task.
        started = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the catalogue starts fontconfig itself.
    }
}

FontCatalogue::FontCatalogue()
{
    // get() waits for the thread and leaves the future invalid, so it is called once per start.
    if (std::future<void>& started = startup(); started.valid())
        started.get();
    // Does the whole start-up when prepare() was not called or found no thread; otherwise the
    // configuration is already loaded and this returns at once.
    FcInit();
}

FontCatalogue::~FontCatalogue() = default;

FontCatalogue& FontCatalogue::shared()
{
    static FontCatalogue catalogue;
    return catalogue;
}

const std::vector<std::string>& FontCatalogue::families()
{
    if (m_listed)
        return m_families;
    // Set before the search, so an empty result is also final and the list is built once per
    // catalogue. Fonts installed later are not seen.
    m_listed = true;
    // An empty pattern matches every font. The results carry only the properties named in the
    // object set, so a property read below must be named there too.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_OUTLINE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            const std::string family = familyOf(font);
            FcChar8* file = nullptr;
            if (family.empty() || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcChar8* format = nullptr;
            // Type 1 is tested before embeddable(), which would refuse it, so that these files can
            // be kept as twins.
            const bool type1 = FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                               std::strcmp(reinterpret_cast<const char*>(format), "Type 1") == 0;
            if (!type1 && !embeddable(font))
                continue;
            FaceFile face;
            // Copied, because the string belongs to the font set destroyed below.
            face.path = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
            // The getters leave the variable alone when a property is missing. The default must be
            // set here, as the weight 0 of a new FaceFile would mean thin, not regular.
            face.weight = FC_WEIGHT_REGULAR;
            face.slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(font, FC_WEIGHT, 0, &face.weight);
            FcPatternGetInteger(font, FC_SLANT, 0, &face.slant);
            if (type1) {
                m_type1Faces[lower(family)].push_back(face);
                continue;
            }
            std::vector<FaceFile>& faces = m_faces[lower(family)];
            // Names that differ only in case share one key. The first spelling met becomes the
            // listed name, and a family with Type 1 files only never gets into the list.
            if (faces.empty())
                m_families.push_back(family);
            faces.push_back(face);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(m_families.begin(), m_families.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    // Files listed in a stable order, so that a choice among equals never changes.
    for (auto& [family, faces] : m_faces)
        std::sort(faces.begin(), faces.end(), [](const FaceFile& a, const FaceFile& b) {
            return a.path != b.path ? a.path < b.path : a.index < b.index;
        });
    return m_families;
}

const std::vector<FontCatalogue::FaceFile>& FontCatalogue::facesOf(const std::string& family)
{
    // Fills m_faces on first use; without it the lookup would find nothing.
    families();
    static const std::vector<FaceFile> none;
    const auto found = m_faces.find(lower(family));
    return found != m_faces.end() ? found->second : none;
}

std::string FontCatalogue::installedFamily(const std::string& name)
{
    // "Nimbus Mono PS [urw]": a family named with its foundry, as Qt names families found twice.
    std::string wanted = lower(name);
    // "Nimbus Mono PS [urw]" is cut to "nimbus mono ps". A name without the closing bracket at its
    // end is compared whole.
    const std::size_t bracket = wanted.find(" [");
    if (bracket != std::string::npos && wanted.back() == ']')
        wanted.erase(bracket);
    for (const std::string& family : families())
        if (lower(family) == wanted)
            return family;
    return {};
}

std::string FontCatalogue::substituteFor(const std::string& name)
{
    std::string installed = installedFamily(name);
    if (!installed.empty())
        return installed;
    // Keyed by the name as spelled, so "Courier" and "courier" are each searched once.
    const auto known = m_substitutes.find(name);
    if (known != m_substitutes.end())
        return known->second;
    std::string result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, fc(name.c_str()));
    // As a printer draws an unknown Courier: with a monospaced face.
    FcPatternAddString(pattern, FC_FAMILY, fc("monospace"));
    // Both substitutions must come before FcFontSort: the first applies the user's configuration
    // rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome = FcResultNoMatch;
    // Untrimmed, so that fonts adding no new characters stay in the list; the nearest ones may
    // turn out not to be embeddable.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &outcome);
    if (sorted != nullptr) {
        // Nearest first. installedFamily() turns the name into the listed spelling and gives an
        // empty string for a family that is not listed, so the loop then goes on.
        for (int i = 0; i < sorted->nfont && result.empty(); ++i) {
            FcPattern* font = sorted->fonts[i];
            if (embeddable(font))
                result = installedFamily(familyOf(font));
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    // With no match at all, the first family in the sorted list serves. The result stays empty
    // only when no family is listed, and that is remembered too.
    if (result.empty() && !families().empty())
        result = families().front();
    m_substitutes[name] = result;
    return result;
}

// One Face per file and index, shared by all callers. DocumentBuilder::font() tells fonts apart by
// the Face pointer, so a second object for the same file would be embedded twice. When the
// constructor throws, nothing is stored and the next request tries again.
std::shared_ptr<Face> FontCatalogue::open(const FaceFile& file)
{
    const auto key = std::make_pair(file.path, file.index);
    const auto known = m_open.find(key);
    if (known != m_open.end())
        return known->second;
    std::shared_ptr<Face> face = std::make_shared<Face>(file.path, file.index);
    m_open[key] = face;
    return face;
}

FaceChoice FontCatalogue::face(const std::string& name, bool bold, bool italic)
{
    FaceChoice choice;
    choice.family = substituteFor(name);
    const FaceFile* file = closest(facesOf(choice.family), bold, italic);
    if (file == nullptr)
        return choice;
    choice.face = open(*file);
    const auto twinFiles = m_type1Faces.find(lower(choice.family));
    if (twinFiles != m_type1Faces.end()) {
        // try_emplace reports whether the family is new here, so its twins are created once. Of
        // several files with the same weight and slant, the first is kept.
        auto [twins, first] = m_twins.try_emplace(twinFiles->first);
        if (first) {
            // The family's other styles are read meanwhile, each on a thread.
            for (const FaceFile& twin : twinFiles->second) {
                std::shared_ptr<Type1Twin>& slot = twins->second[{twin.weight, twin.slant}];
                if (slot == nullptr)
                    slot = std::make_shared<Type1Twin>(twin.path);
            }
        }
        // Only a twin of exactly the same weight and slant lends its measures; otherwise the face
        // keeps its own.
        const auto twin = twins->second.find({file->weight, file->slant});
        if (twin != twins->second.end())
            choice.face->measureLinesLike(twin->second);
    }
    // Demibold (180) and heavier count as bold, so a medium face (100) is thickened. An oblique
    // face already leans and is not slanted again.
    choice.fakeBold = bold && file->weight < FC_WEIGHT_DEMIBOLD;
    choice.fakeItalic = italic && file->slant == FC_SLANT_ROMAN;
    return choice;
}

bool FontCatalogue::printsCleanly(const std::string& name)
{
    const std::string family = substituteFor(name);
    // Keyed by the resolved family, so all names that lead to one family share a verdict.
    const auto known = m_clean.find(family);
    if (known != m_clean.end())
        return known->second;
    bool clean = false;
    const std::vector<FaceFile>& faces = facesOf(family);
    bool styles = false;
    // True once a face differs from the first in weight or slant. An empty list leaves it false,
    // and front() is never reached.
    for (const FaceFile& face : faces)
        styles = styles || face.weight != faces.front().weight || face.slant != faces.front().slant;
    if (styles) {
        const FaceChoice plain = face(family, false, false);
        if (plain.face != nullptr) {
            // With 1000 units per em, a line of 800 + 200 + 200 = 1200 units passes, and the limit
            // is 2000.
            const FaceMetrics& m = plain.face->metrics();
            // Lines far taller than the size, or a plain style that leans.
            clean = m.ascent + m.descent + m.leading <= 2 * m.unitsPerEm && plain.face->stemLean() < 0.08;
        }
    }
    m_clean[family] = clean;
    return clean;
}

std::shared_ptr<Face> FontCatalogue::fallbackFor(char32_t c, bool bold, bool italic)
{
    // Bold is bit 0 and italic bit 1, giving 0 to 3; each style has its own answers and its own
    // list of earlier faces.
    const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
    const auto key = std::make_pair(c, style);
    const auto known = m_fallbacks.find(key);
    if (known != m_fallbacks.end())
        return known->second;
    // A face already found for another character serves as fontconfig would
    // (the same script's face), without a search per character.
    for (const std::shared_ptr<Face>& earlier : m_fallbackOrder[style]) {
        if (earlier->glyphFor(c) != 0) {
            m_fallbacks[key] = earlier;
            return earlier;
        }
    }
    std::shared_ptr<Face> found;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &outcome);
    if (sorted != nullptr) {
        for (int i = 0; i < sorted->nfont && found == nullptr; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            // The character set fontconfig reports is a cheap first test; the glyph lookup after
            // opening the file decides.
            if (!embeddable(font) || FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, static_cast<FcChar32>(c)) ||
                FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            // Weight and slant stay unset, since open() reads only the path and index.
            FaceFile face;
            face.path = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
            try {
                std::shared_ptr<Face> opened = open(face);
                if (opened->glyphFor(c) != 0)
                    found = opened;
            } catch (const support::PlatformError&) {
                // A broken file is passed over.
            }
        }
        FcFontSetDestroy(sorted);
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    // A null result is stored as well, so a character no font has is searched for once per style.
    m_fallbacks[key] = found;
    // Cannot add a face twice: one already in the list would have answered in the loop above.
    if (found != nullptr)
        m_fallbackOrder[style].push_back(found);
    return found;
}

} // namespace lumbra::pdf
