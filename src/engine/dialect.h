// The dialects the engine reads: one row each, found by its code ("3", "4",
// "6"). Everything that differs between dialects is read from the row, so a
// new dialect is a row here and its keyword entries in BASICLAN.KEY.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumbra::engine {

// Where #If, #ElseIf, #Else and #End If stand.
enum class DirectiveStyle {
    Indent,  // like If: the lines between them one level deeper
    Column0, // at column 0; the lines between them keep their level
};

struct Dialect {
    std::string_view Code;         // as in --dialect=, [Dialect] Default and the keyword file
    std::string_view Name;         // shown in the Dialect dialog
    std::string_view Recognised;   // how a file of this dialect is recognised
    std::string_view Adds;         // what the dialect adds to the one before
    std::string_view KeyWordCodes; // keyword entries of these codes (and "*") belong to it
    bool NamedArguments = false;   // ":=" is one token
    bool LaterLanguage = false;    // Enum, Friend, #If head groups, labels and Attribute at column 0,
                                   // form definitions ending at the first Attribute line
    int32_t TokenLimit = 0;        // the most tokens a file may hold; 0 = no limit
    bool IndentCase = false;       // default: the lines of each Case one level below the Select
    DirectiveStyle Directives = DirectiveStyle::Indent; // default
};

// Every dialect, oldest first.
std::span<const Dialect> Dialects();
// The row of a code; nullptr when none has it.
const Dialect* FindDialect(std::string_view code);
bool IsDialectCode(std::string_view code);
// "3|4|6", for messages and usage lines.
std::string DialectCodeList(std::string_view separator = "|");

} // namespace lumbra::engine
