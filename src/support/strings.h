// String pieces: the one way the program splits text. A caller says where to
// start and which characters end a piece; the call returns the piece, the
// delimiter that ended it, where scanning goes on and the white space it
// stripped. Positions are 1-based; characters are single bytes (0..255).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbra::support {

// FlagsIn bits.
inline constexpr int32_t StbDelimitAtWhiteSpace = 1; // white space also ends a piece
inline constexpr int32_t StbTrimWhiteSpace = 2;      // strip white space around the piece

// The caller owns one of these per walk through a text; it carries the state from call to call.
struct StbPiece {
    std::string Delim;                   // the character that ended the piece; empty at the end of the text
    int32_t FlagsIn = StbTrimWhiteSpace; // option bits above
    int32_t FlagsOut = 0;                // always 0: no result flags are defined
    std::string Piece;                   // the piece's text
    int32_t Rest = 0;                    // where the next piece starts: after Delim, or length + 1
    int32_t Start = 1;                   // where scanning starts (at least 1)
    int32_t Where = 0;                   // first character of the piece; Rest when the piece is empty
    std::string WhiteSpaceOnLeft;        // white space skipped before the piece
    std::string WhiteSpaceOnRight;       // white space cut from the end of the piece
};

// Module state. The delimiter tables are kept for the few delimiter texts a
// caller alternates between, so a walk pays for building a table only once.
struct StbShared {
    struct CharSets {
        std::string delimiters;               // the delimiter text the sets were built for
        int32_t flags = -1;                   // the two option bits they were built for
        uint32_t whiteSpaceVersion = 0;       // WhiteSpaceCharacters generation they were built for
        std::array<bool, 256> isDelimiter{};  // characters that end a piece
        std::array<bool, 256> isWhiteSpace{}; // characters trimmed around a piece
    };
    bool Initialized = false;
    std::string WhiteSpaceCharacters; // blank, CR, LF, tab unless changed
    uint32_t whiteSpaceVersion = 1;   // bumped on every StbSetWhiteSpace
    std::array<CharSets, 4> cache;    // recently used delimiter tables
    size_t nextSlot = 0;              // the cache slot replaced next
    size_t lastSlot = 0;              // the cache slot found last: looked at first
};
extern StbShared Stb;

void StbInit();
// Back to the state before StbInit (for tests and for a clean end).
void StbEnd();

void StbInitPiece(StbPiece& piece);
// Resets pieces[from..to]; a bad range fails with StatusInvalidArgument, Reason 23.
void StbInitPieces(std::vector<StbPiece>& pieces, int16_t from, int16_t to);

void StbExtractString(std::string_view text, StbPiece& piece, std::string_view delimiters);
void StbExtractWord(std::string_view text, std::string& word, StbPiece& piece);
// Every blank-separated word, from index 1 (element 0 stays empty); at least one word.
void StbExtractAllWords(std::string_view text, std::vector<std::string>& words);
// piece.Delim holds the quote, piece.Start the position after the opening quote; the
// content is appended to piece.Piece. No closing quote: Status = StatusInvalidData,
// Reason = 1, without an error.
void StbExtractQuoted(std::string_view text, StbPiece& piece);

void StbGetWhiteSpace(std::string& characters);
void StbSetWhiteSpace(std::string_view characters);

// Last occurrence of needle starting at or after where; 0 when none.
int32_t StbLastInStr(int16_t where, std::string_view hayStack, std::string_view needle);
// First position at or after where whose character is not in needle; 0 when none.
int32_t StbNotInStr(int16_t where, std::string_view hayStack, std::string_view needle);

} // namespace lumbra::support
