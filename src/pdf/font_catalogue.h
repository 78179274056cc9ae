// The faces the PDF printer can print, found with fontconfig: the family list
// the Fonts dialog shows, the face for a family and style, the family drawn
// for a name that is not installed, and faces for characters a face lacks.
// Only outline faces a PDF can embed (TrueType and CFF) are offered.
#pragma once

#include "pdf/face.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumbra::pdf {

struct FaceChoice {
    std::shared_ptr<Face> face; // null when no face at all is installed
    std::string family;         // the family that face belongs to
    // The family has no face of the style: the writer thickens or slants.
    bool fakeBold = false;
    bool fakeItalic = false;
};

class FontCatalogue {
public:
    FontCatalogue();
    ~FontCatalogue();
    FontCatalogue(const FontCatalogue&) = delete;
    FontCatalogue& operator=(const FontCatalogue&) = delete;

    // The one catalogue of the process, made on first use.
    static FontCatalogue& shared();
    // Begins fontconfig's start-up (its configuration files and caches) on a
    // thread of its own, so that it overlaps what the program does before its
    // first font; the first catalogue waits for it.
    static void prepare();

    // Every family, sorted without regard to case.
    const std::vector<std::string>& families();
    // The installed family of that name (any case); empty when there is none.
    std::string installedFamily(const std::string& name);
    // The family drawn for a name: itself when installed, else what fontconfig
    // matches for it as a monospaced face ("Courier" -> "Nimbus Mono PS").
    std::string substituteFor(const std::string& name);
    // The face for a family (or its substitute) in a style: the family's own
    // bold or italic face where it has one.
    FaceChoice face(const std::string& name, bool bold, bool italic);
    // False for a family that would spoil a listing: one whose plain style is
    // slanted, that has a single style only, or whose lines are far taller
    // than its size.
    bool printsCleanly(const std::string& name);
    // A face that has the character, close to the style; null when none has it.
    std::shared_ptr<Face> fallbackFor(char32_t c, bool bold, bool italic);

private:
    struct FaceFile {
        std::string path;
        int index = 0;
        int weight = 0;
        int slant = 0;
    };
    std::shared_ptr<Face> open(const FaceFile& file);
    const std::vector<FaceFile>& facesOf(const std::string& family);

    std::vector<std::string> m_families;
    bool m_listed = false;
    std::map<std::string, std::vector<FaceFile>> m_faces;                // by family
    std::map<std::string, std::vector<FaceFile>> m_type1Faces;           // by family: the Type 1 files
    std::map<std::pair<std::string, int>, std::shared_ptr<Face>> m_open; // by file and index
    // The Type 1 twins of a family by style (weight, slant), all begun when
    // the family's first face is asked for.
    std::map<std::string, std::map<std::pair<int, int>, std::shared_ptr<Type1Twin>>> m_twins;
    std::map<std::string, std::string> m_substitutes;
    std::map<std::string, bool> m_clean;
    std::map<std::pair<char32_t, int>, std::shared_ptr<Face>> m_fallbacks;
    std::map<int, std::vector<std::shared_ptr<Face>>> m_fallbackOrder; // by style, first found first
};

} // namespace lumbra::pdf
