/*
 * Holds the fixed table of dialects and answers questions about it by scanning the rows in order,
 * so that lookup, validity check and code list all follow from the same table and a new row needs
 * no other change here.
 */
#include "engine/dialect.h"

#include "engine/store.h"

#include <array>

namespace lumbra::engine {

namespace {

// Rows are filled by position, so their values must keep the field order of Dialect. The last
// row's TokenLimit of 0 lifts the limit that MaxTokens sets in the other two.
constexpr std::array<Dialect, 3> Table{{
    {"3", "VB 3.0", "a form's first line VERSION 2.00; a file no other rule claims", "", "3", false, false, MaxTokens,
     false, DirectiveStyle::Indent},
    {"4", "VB 4.0", "VERSION 4.00, VERSION 1.0 CLASS or Attribute VB_Name as the first line",
     "Private, Public, Property, With, BeginProperty, named arguments (:=), the new types", "4", true, false, MaxTokens,
     false, DirectiveStyle::Indent},
    {"6", "VB5/VB6/VBA",
     "VERSION 5.00 as the first line; Attribute VB_GlobalNameSpace or VB_PredeclaredId; Persistable or "
     "MTSTransactionMode in a class header; a project whose first line is Type=; else PtrSafe, LongPtr, "
     "#If VBA7, Enum, Friend or Implements",
     "Enum blocks, Friend procedures, #If groups of alternative procedure heads, labels and Attribute lines at "
     "column 0, user controls, property pages and designers, no token limit",
     "46", true, true, 0, true, DirectiveStyle::Indent},
}};

} // namespace

std::span<const Dialect> Dialects()
{
    return Table;
}

const Dialect* FindDialect(std::string_view code)
{
    // The pointer returned leads into static storage, so callers may keep it and need not free it.
    for (const Dialect& dialect : Table) {
        if (dialect.Code == code)
            return &dialect;
    }
    return nullptr;
}

bool IsDialectCode(std::string_view code)
{
    return FindDialect(code) != nullptr;
}

std::string DialectCodeList(std::string_view separator)
{
    std::string list;
    for (const Dialect& dialect : Table) {
        if (!list.empty())
            list += separator;
        list += dialect.Code;
    }
    return list;
}

} // namespace lumbra::engine
