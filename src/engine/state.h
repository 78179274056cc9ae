// The engine's own state, reached through Bab: the keyword tables, which live
// as long as the program, and the per-file analysis state, which is reset when
// a file's first parse unit is read.
#pragma once

#include "engine/dialect.h"
#include "engine/keywords.h"
#include "engine/store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumbra::engine {

// Where the analysis stands between two parse units of one file.
struct FileAnalysis {
    int16_t IndentLevel = 0;       // the level the next unit's records get
    bool AtFileHead = true;        // still reading the file's VERSION header lines
    bool InFormDefinition = false; // inside the form-definition block (the tokenizer reads it too)
    bool IndentBodies = false;     // IndentProcedureBodies as it was when the file's first unit was read
    bool InProcedureBody = false;  // between a procedure's head and its end
    int32_t recordCounter = 0;     // records appended so far (restarts when RecordCount is 0)
    // Taken from the dialect and the options when the file's first unit is read.
    bool LaterLanguage = false; // the rules of Dialect::LaterLanguage
    bool IndentCase = false;    // Case lines one level below their Select
    DirectiveStyle Directives = DirectiveStyle::Indent;
    // The #If groups open at this point (LaterLanguage): the level before each
    // #If, and whether a procedure head stands in one of its branches.
    struct DirectiveGroup {
        int16_t Level = 0;
        bool Heads = false;
    };
    std::vector<DirectiveGroup> Groups;
    bool AlternativeHead = false; // the unit just analysed is a second head of such a group
};

struct BabShared {
    bool Initialized = false;
    std::vector<KeyWord> AllKeyWords; // [0] is the sentinel; file order
    int16_t AllKeyWordCount = 0;
    std::vector<KeyWord> KeyWords; // the current dialect's words, [0] the sentinel
    int16_t KeyWordCount = 0;
    std::string CurrentDialect;                 // empty before the first build
    const Dialect* CurrentDialectRow = nullptr; // its row; nullptr before the first build
    int16_t LetKeyWord = 0;                     // index of LET in KeyWords; 0 when the dialect has none
    // Open-addressing hash of KeyWords (index, 0 = empty slot; size a power of two,
    // at most a quarter full): every word of every record is looked up, and most
    // are not keywords, so a miss must be cheap.
    std::vector<int16_t> KeyWordSlots;
    bool FixUpTrapsEnabled = false; // show and raise internal errors instead of repairing them quietly
    // Procedure bodies one level deeper; set by the caller before a file's
    // first unit is read (the reading driver from the settings, --text from
    // --indent-bodies) and taken for the whole file.
    bool IndentProcedureBodies = false;
    // The options of the later language, set by the caller like
    // IndentProcedureBodies; unset means the dialect's default.
    std::optional<bool> IndentCase;
    std::optional<DirectiveStyle> Directives;
    int TextIndentAmount = 4; // blanks per level in what --text writes
    FileAnalysis File;
    std::vector<Token> Scratch; // the record being split, from index 1
};
extern BabShared Bab;

} // namespace lumbra::engine
