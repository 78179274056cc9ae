// The source store: the records (physical lines), tokens and statements of the
// one file that is open, each a growable array indexed from 1. Element 0 of
// each array is an empty element that is never filled, so the element before
// the first can always be read. The store holds a prefix of the file that
// grows one parse unit at a time; the last record after the end of the file
// is an empty end-of-file record (FirstToken = LastToken = 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumbra::engine {

namespace TokenClass {
inline constexpr int16_t Unclassified = 0; // also every keyword: see Token::IsKeyWord
inline constexpr int16_t Identifier = 1;
inline constexpr int16_t Invalid = 2; // the substitute for a record that could not be read
inline constexpr int16_t Literal = 3;
inline constexpr int16_t Operator = 4;
inline constexpr int16_t Special = 5;
inline constexpr int16_t Separator = 6;
} // namespace TokenClass

// Kinds within a class; the same value means different things in different classes.
namespace TokenDetail {
inline constexpr int32_t Name = 8;               // Identifier
inline constexpr int32_t Date = 1;               // Literal
inline constexpr int32_t Number = 2;             // Literal
inline constexpr int32_t String = 3;             // Literal
inline constexpr int32_t Punctuation = 6;        // Operator
inline constexpr int32_t Comment = 1;            // Special
inline constexpr int32_t BlankRecord = 3;        // Special
inline constexpr int32_t LabelDefinition = 4;    // Special: a label or a line number
inline constexpr int32_t LabelReference = 5;     // Special: the target of a jump
inline constexpr int32_t LabelColon = 1;         // Separator: the ":" after a label
inline constexpr int32_t StatementSeparator = 2; // Separator
} // namespace TokenDetail

namespace StatementClass {
inline constexpr int16_t Ordinary = 0;
inline constexpr int16_t CommentStatement = 1;
inline constexpr int16_t BlankStatement = 3;
inline constexpr int16_t ProcedureEnd = 4;
inline constexpr int16_t ProcedureStart = 5;
} // namespace StatementClass

namespace StatementFlags {
inline constexpr int32_t ProcedureHead = 1;       // where a procedure's listing begins, leading comments included
inline constexpr int32_t FormDefinition = 2;      // inside the form-definition block at the head of a form file
inline constexpr int32_t Indent = 4;              // the lines after this statement go one level deeper
inline constexpr int32_t KeepLeadingComments = 8; // the verb keyword carries that flag
inline constexpr int32_t Label = 16;              // begins with a label or a line number
inline constexpr int32_t Outdent = 32;            // this statement goes one level out
} // namespace StatementFlags

// Token::Continued bit: the record ended with a continuation mark after this token.
inline constexpr int32_t ContinuedBit = 1;

struct Record {
    int32_t FirstStatement = 0; // first statement that begins in this record; 0 = none
    int32_t FirstToken = 0;     // the record's first token
    int16_t Indent = 0;         // indentation level, in levels (not columns)
    int16_t TiedTo = 0;         // the code record a leading comment belongs with; 0 = not tied
    int32_t LastStatement = 0;  // last statement that ends in this record; 0 = none
    int32_t LastToken = 0;      // the record's last token
    std::string TrailingSpace;  // the blanks after the line's last token, kept as they are
};

struct Statement {
    int16_t Class = 0; // StatementClass
    int32_t FirstToken = 0;
    int32_t Flags = 0;           // StatementFlags bits
    int32_t LastSignificant = 0; // last token that is neither Special nor Separator; 0 = none
    int32_t LastToken = 0;       // a ":" that ends the statement belongs to it
    int32_t Verb = 0;            // the verb's token; 0 = no verb
};

// The strings come first so the small fields pack into one word (80 bytes a token).
struct Token {
    std::string Text;         // exactly as in the source (raw Windows-1252 bytes)
    std::string LeadingSpace; // white space before the token; for the first, the record's own indentation
    int32_t Detail = 0;       // TokenDetail
    int32_t Continued = 0;    // ContinuedBit on the last token of a record ending in " _"
    int16_t Class = 0;        // TokenClass
    int16_t pKeyWord = 0;     // index in KeyWords; an assignment's "=" holds LET's; 0 = none
    bool IsKeyWord = false;   // found in the keyword table of the file's dialect
};

// Records are counted in 16 bits: a file holds at most 32,766 lines. Tokens and
// statements are counted in 32 bits; a dialect may still limit the tokens of a
// file to MaxTokens (Dialect::TokenLimit).
inline constexpr int32_t MaxTokens = 32766;
inline constexpr int32_t MaxRecordLength = 2048;
inline constexpr int32_t RecordGrowth = 3000;
inline constexpr int32_t StatementGrowth = 3000;
inline constexpr int32_t TokenGrowth = 10922;

// The arrays belong to the caller; the engine's operations fill them. Each
// vector's size is its capacity + 1 (indices 0 to capacity).
struct SourceStore {
    std::vector<Record> Records;
    int16_t RecordCount = 0; // the last record in use, the end-of-file record included
    std::vector<Statement> Statements;
    int32_t StatementCount = 0;
    std::vector<Token> Tokens;
    int32_t TokenCount = 0;
};

// Resets the store for a new file of the dialect (a Dialect code) and selects that
// dialect's keyword table.
void BabInitFile(SourceStore& store, const std::string& dialect);

void BabInitToken(Token& token);
// Reset elements first..last; a bad range fails with StatusInvalidArgument,
// Reason 23, and resets nothing.
void BabInitRecords(std::vector<Record>& records, int32_t first, int32_t last);
void BabInitStatements(std::vector<Statement>& statements, int32_t first, int32_t last);
void BabInitTokens(std::vector<Token>& tokens, int32_t first, int32_t last);

// Make room for element `index`, growing by `step` with new elements empty.
void growRecords(std::vector<Record>& records, int32_t index, int32_t step);
void growStatements(std::vector<Statement>& statements, int32_t index);

// True for the empty record after the last line read.
inline bool isEndOfFileRecord(const Record& record)
{
    return record.FirstToken == 0 && record.LastToken == 0;
}

} // namespace lumbra::engine
