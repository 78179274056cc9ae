// The keyword table: BASICLAN.KEY holds every keyword of both dialects with
// its flags; BabInit loads it once, BuildKeyWordsForDialect picks the words of
// one dialect into KeyWords (in the file's strictly ascending byte order,
// which the loader checks), where SearchForKeyWord finds a word through a hash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbra::engine {

struct KeyWord {
    char Class = 0;                   // "-" or C, E, M, D, B, O, P, V, X; only V (verb) matters to the analysis
    bool ClassOverride = false;       // a verb right after it is accepted; as a verb itself it may be replaced
    std::string Dialect;              // "*" or the dialect codes it belongs to ("34")
    bool Indent = false;              // a statement with this verb opens a block
    bool KeepLeadingComments = false; // the statement gets the KeepLeadingComments flag
    bool Outdent = false;             // a statement with this verb closes a block
    bool ScanForVerb = false;         // a verb right after it is accepted
    std::string KeyWord;              // upper case
};

// The keyword file's name: BASICLAN.KEY in the program's directory, or in an
// installed layout ../share/lumbra/BASICLAN.KEY beside it. When neither
// exists, the name in the program's directory (for the message).
std::string FindKeyWordFile(const std::string& programDirectory);

// Initialises the engine once: string pieces, then the keyword file (found
// from the program directory of platform::services()), then dialect "4".
// A missing or malformed file is shown, Status is set and ApplicationError
// raised; the engine then stays uninitialised.
void BabInit();
void BabInit(const std::string& keyWordFile);
// Back to the state before BabInit (a clean end, and tests).
void BabEnd();
bool BabIsInitialized();

// Reads a keyword file into AllKeyWords (replacing it). Errors as for BabInit.
void BabLoadKeyWords(const std::string& keyWordFile);

void BuildKeyWordsForDialect(const std::string& dialect);
// The index of word (any case) in KeyWords; 0 when absent.
int16_t SearchForKeyWord(std::string_view word);

} // namespace lumbra::engine
