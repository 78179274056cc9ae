#include "engine/store.h"

#include "engine/keywords.h"
#include "engine/state.h"
#include "support/logging.h"
#include "support/status.h"

#include <algorithm>

namespace lumbra::engine {

using support::RaiseStatus;

namespace {

void requireInit()
{
    if (!Bab.Initialized)
        RaiseStatus(support::StatusNotInitialized);
}

template <typename T> void resetRange(std::vector<T>& items, int32_t first, int32_t last)
{
    requireInit();
    if (first > last || first < 0 || last >= static_cast<int32_t>(items.size()))
        RaiseStatus(support::StatusInvalidArgument, 23);
    for (int32_t i = first; i <= last; ++i)
        items[static_cast<size_t>(i)] = T{};
}

} // namespace

void BabInitFile(SourceStore& store, const std::string& dialect)
{
    support::TraceScope trace(support::Log.LogTracePackage, "BabInitFile");
    requireInit();
    BuildKeyWordsForDialect(dialect);
    // assign() discards the old contents and leaves every element empty.
    store.Records.assign(RecordGrowth + 1, Record{});
    store.Statements.assign(StatementGrowth + 1, Statement{});
    // Tokens past TokenCount (and the substitute slot after it) are always
    // empty, so a store read before is emptied only as far as it was filled:
    // emptying all its slots costs more than reading a small file.
    const size_t filled =
        std::min(store.Tokens.size(), static_cast<size_t>(std::max<int32_t>(store.TokenCount, 0)) + 2);
    for (size_t t = 0; t < filled; ++t)
        store.Tokens[t] = Token{};
    // Room for the most tokens a file holds first, so that neither the empty
    // tokens made now nor growing later moves a token.
    store.Tokens.reserve(MaxTokens + 2);
    store.Tokens.resize(TokenGrowth + 1);
    store.RecordCount = 0;
    store.StatementCount = 0;
    store.TokenCount = 0;
    Bab.File = FileAnalysis{};
}

void BabInitToken(Token& token)
{
    requireInit();
    token = Token{};
}

void BabInitRecords(std::vector<Record>& records, int32_t first, int32_t last)
{
    resetRange(records, first, last);
}

void BabInitStatements(std::vector<Statement>& statements, int32_t first, int32_t last)
{
    resetRange(statements, first, last);
}

void BabInitTokens(std::vector<Token>& tokens, int32_t first, int32_t last)
{
    resetRange(tokens, first, last);
}

void growRecords(std::vector<Record>& records, int32_t index, int32_t step)
{
    while (static_cast<int32_t>(records.size()) <= index)
        records.resize(records.size() + static_cast<size_t>(step));
}

void growStatements(std::vector<Statement>& statements, int32_t index)
{
    while (static_cast<int32_t>(statements.size()) <= index)
        statements.resize(statements.size() + StatementGrowth);
}

} // namespace lumbra::engine
