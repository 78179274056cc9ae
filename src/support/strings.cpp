/*
 * Splits text into delimited pieces, words and quoted strings, and searches it for characters, on
 * one shared state object. StbInit sets the white space characters first; the splitting calls
 * raise StatusNotInitialized before that. StbExtractString does the splitting with lookup tables
 * for the delimiters and option bits, and leaves in the piece where to go on: a caller copies Rest
 * to Start and calls again until Delim comes back empty. The word and quote calls are built on it.
 * Changing the white space raises a version number, which makes tables cached before it stale.
 */
#include "support/strings.h"

#include "support/logging.h"
#include "support/status.h"

namespace lumbra::support {

StbShared Stb;

namespace {

void requireInit()
{
    if (!Stb.Initialized)
        RaiseStatus(StatusNotInitialized);
}

void logWhiteSpace()
{
    if (!Log.LogTracePackage)
        return;
    std::string line = "WhiteSpaceCharacters";
    for (unsigned char c : Stb.WhiteSpaceCharacters)
        line += " <" + n(c) + ">";
    LobWrite(line);
}

// The tables for this call's delimiters and flags, from the cache or built now.
const StbShared::CharSets& charSets(std::string_view delimiters, int32_t flags)
{
    // Other option bits do not affect the tables, so they are masked off and calls that differ
    // there share a slot.
    const int32_t relevant = flags & (StbDelimitAtWhiteSpace | StbTrimWhiteSpace);
    const auto fits = [&](const StbShared::CharSets& sets) {
        // An unused slot has flags -1, which no masked value (0 to 3) equals, so it cannot match,
        // even for empty delimiters.
        return sets.flags == relevant && sets.whiteSpaceVersion == Stb.whiteSpaceVersion &&
               sets.delimiters.size() == delimiters.size() &&
               std::char_traits<char>::compare(sets.delimiters.data(), delimiters.data(), delimiters.size()) == 0;
    };
    // A walk asks for the same delimiters many times over: the last tables found are tried first.
    if (fits(Stb.cache[Stb.lastSlot]))
        return Stb.cache[Stb.lastSlot];
    for (size_t slot = 0; slot < Stb.cache.size(); ++slot) {
        if (fits(Stb.cache[slot])) {
            Stb.lastSlot = slot;
            return Stb.cache[slot];
        }
    }
    // No slot fits: the slots are overwritten in turn, 0, 1, 2, 3, then 0 again. The reference
    // returned holds these tables until its slot is rebuilt, so it is for the current call and not
    // for keeping.
    Stb.lastSlot = Stb.nextSlot;
    StbShared::CharSets& sets = Stb.cache[Stb.nextSlot];
    Stb.nextSlot = (Stb.nextSlot + 1) % Stb.cache.size();
    sets.delimiters.assign(delimiters);
    sets.flags = relevant;
    sets.whiteSpaceVersion = Stb.whiteSpaceVersion;
    sets.isDelimiter.fill(false);
    sets.isWhiteSpace.fill(false);
    // The unsigned type keeps bytes above 127 from becoming negative indexes.
    for (unsigned char c : delimiters)
        sets.isDelimiter[c] = true;
    for (unsigned char c : Stb.WhiteSpaceCharacters) {
        if (relevant & StbDelimitAtWhiteSpace)
            sets.isDelimiter[c] = true;
        if (relevant & StbTrimWhiteSpace)
            sets.isWhiteSpace[c] = true;
    }
    return sets;
}

} // namespace

void StbInit()
{
    if (Stb.Initialized) {
        Status = StatusAlreadyInitialized;
        return;
    }
    TraceScope trace(Log.LogTracePackage, "StbInit");
    Stb.Initialized = true;
    LobWrite("strings.cpp -- string pieces and words");
    LobWrite("strings.h -- StbPiece, StbDelimitAtWhiteSpace, StbTrimWhiteSpace");
    Stb.WhiteSpaceCharacters = std::string(" \r\n\t");
    ++Stb.whiteSpaceVersion;
    logWhiteSpace();
}

void StbEnd()
{
    Stb = StbShared{};
}

void StbInitPiece(StbPiece& piece)
{
    piece = StbPiece{};
}

void StbInitPieces(std::vector<StbPiece>& pieces, int16_t from, int16_t to)
{
    requireInit();
    if (from > to || from < 0 || to >= static_cast<int32_t>(pieces.size()))
        RaiseStatus(StatusInvalidArgument, 23);
    // The counter is wider than the bounds: a 16-bit one could not pass 32767 to end the loop.
    for (int32_t i = from; i <= to; ++i)
        StbInitPiece(pieces[static_cast<size_t>(i)]);
}

// With "," as delimiter and the default flags, " ab , c" from Start 1 gives Piece "ab", one blank
// on either side, Delim ",", Where 2 and Rest 6. Going on from 6 gives "c", an empty Delim and
// Rest 8.
void StbExtractString(std::string_view text, StbPiece& piece, std::string_view delimiters)
{
    requireInit();
    if (piece.Start < 1)
        RaiseStatus(StatusInvalidArgument, 2);
    if (delimiters.empty() && !(piece.FlagsIn & StbDelimitAtWhiteSpace))
        RaiseStatus(StatusInvalidArgument, 3);
    const StbShared::CharSets& sets = charSets(delimiters, piece.FlagsIn);
    const auto at = [&](int32_t pos) { return static_cast<unsigned char>(text[static_cast<size_t>(pos - 1)]); };
    const int32_t len = static_cast<int32_t>(text.size());
    int32_t pos = piece.Start;

    piece.WhiteSpaceOnLeft.clear();
    if (piece.FlagsIn & StbTrimWhiteSpace) {
        const int32_t from = pos;
        // Left trimming comes before the delimiter search, so where blanks also delimit, a run of
        // them before a word yields no empty pieces.
        while (pos <= len && sets.isWhiteSpace[at(pos)])
            ++pos;
        if (pos > from)
            piece.WhiteSpaceOnLeft.assign(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(pos - from)));
    }
    int32_t delimAt = 0;
    for (int32_t p = pos; p <= len; ++p) {
        if (sets.isDelimiter[at(p)]) {
            delimAt = p;
            break;
        }
    }
    int32_t length = 0;
    if (delimAt != 0) {
        length = delimAt - pos;
        piece.Delim.assign(1, static_cast<char>(at(delimAt)));
        piece.Rest = delimAt + 1;
    } else {
        length = pos <= len ? len - pos + 1 : 0;
        piece.Delim.clear();
        piece.Rest = len + 1;
    }
    piece.Where = length > 0 ? pos : piece.Rest;
    piece.WhiteSpaceOnRight.clear();
    if (length > 0) {
        int32_t end = pos + length - 1; // last character of the piece
        // Without StbTrimWhiteSpace the table is all false and nothing is cut.
        while (end >= pos && sets.isWhiteSpace[at(end)])
            --end;
        if (end < pos + length - 1)
            piece.WhiteSpaceOnRight.assign(
                text.substr(static_cast<size_t>(end), static_cast<size_t>(pos + length - 1 - end)));
        length = end - pos + 1;
    }
    if (length > 0)
        piece.Piece.assign(text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(length)));
    else
        piece.Piece.clear();
    piece.FlagsOut = 0;
}

// The blank is passed as a delimiter of its own, so it ends a word even after StbSetWhiteSpace has
// dropped it from the white space.
void StbExtractWord(std::string_view text, std::string& word, StbPiece& piece)
{
    piece.FlagsIn = StbDelimitAtWhiteSpace | StbTrimWhiteSpace;
    StbExtractString(text, piece, " ");
    word = piece.Piece;
}

void StbExtractAllWords(std::string_view text, std::vector<std::string>& words)
{
    requireInit();
    StbPiece piece;
    words.assign(2, std::string());
    StbExtractWord(text, words[1], piece);
    // The delimiter, not the word, decides whether to go on, so "a b " gives "a", "b" and a last
    // empty word.
    while (!piece.Delim.empty()) {
        piece.Start = piece.Rest;
        words.emplace_back();
        StbExtractWord(text, words.back(), piece);
    }
}

void StbExtractQuoted(std::string_view text, StbPiece& piece)
{
    requireInit();
    if (piece.Start < 1 || piece.Delim.size() != 1)
        RaiseStatus(StatusInvalidArgument, 3);
    const char quote = piece.Delim[0];
    const std::string_view quoteText(&quote, 1);
    StbPiece work;
    work.Start = piece.Start;
    for (;;) {
        StbExtractString(text, work, quoteText);
        // The work piece has the default flags and is trimmed, but blanks inside quotes are
        // content, so both sides are put back.
        piece.Piece += work.WhiteSpaceOnLeft;
        piece.Piece += work.Piece;
        piece.Piece += work.WhiteSpaceOnRight;
        if (work.Rest > static_cast<int32_t>(text.size()) || text[static_cast<size_t>(work.Rest - 1)] != quote)
            break;
        // A doubled quote does not end the content and stays doubled: with ' as the quote, "a''b'
        // x" from position 1 gives "a''b" and Rest 6.
        piece.Piece.append(2, quote);
        work.Start = work.Rest + 1;
    }
    // The text ran out before a closing quote. Rest keeps its old value, although Piece has
    // already grown.
    if (work.Delim != quoteText) {
        Status = StatusInvalidData;
        Reason = 1;
        return;
    }
    piece.Rest = work.Rest;
}

void StbGetWhiteSpace(std::string& characters)
{
    characters = Stb.WhiteSpaceCharacters;
}

void StbSetWhiteSpace(std::string_view characters)
{
    requireInit();
    if (characters.empty())
        RaiseStatus(StatusInvalidArgument, 1);
    Stb.WhiteSpaceCharacters.assign(characters);
    ++Stb.whiteSpaceVersion;
    logWhiteSpace();
}

int32_t StbLastInStr(int16_t where, std::string_view hayStack, std::string_view needle)
{
    requireInit();
    if (where < 0)
        RaiseStatus(StatusInvalidArgument, 1);
    const int32_t len = static_cast<int32_t>(hayStack.size());
    if (where == 0 || where > len)
        return 0;
    if (needle.empty())
        return where;
    // Starts at the last place where needle still fits and walks back: "ab" in "abcab" is tried
    // first at 5 - 2 + 1 = 4 and found there. A needle longer than the text starts below where, so
    // the result is 0.
    for (int32_t pos = len - static_cast<int32_t>(needle.size()) + 1; pos >= where; --pos) {
        if (hayStack.substr(static_cast<size_t>(pos - 1), needle.size()) == needle)
            return pos;
    }
    return 0;
}

int32_t StbNotInStr(int16_t where, std::string_view hayStack, std::string_view needle)
{
    requireInit();
    if (where < 1)
        RaiseStatus(StatusInvalidArgument, 1);
    const int32_t len = static_cast<int32_t>(hayStack.size());
    if (where > len)
        return 0;
    if (needle.empty())
        return where;
    // The needle is a few characters (white space): compared in a loop rather than searched with a call per character.
    const auto inNeedle = [needle](char c) {
        for (const char n : needle) {
            if (n == c)
                return true;
        }
        return false;
    };
    for (int32_t pos = where; pos <= len; ++pos) {
        if (!inNeedle(hayStack[static_cast<size_t>(pos - 1)]))
            return pos;
    }
    return 0;
}

} // namespace lumbra::support
