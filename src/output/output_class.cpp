/*
 * Sorts engine tokens into the few elements that carry their own font and colour.
 * DetermineOutputClass checks the range, makes room in the caller's array and fills it by
 * classify(), which looks at one token at a time.
 */
#include "output/output_class.h"

#include "support/status.h"

namespace lumbra::output {

namespace {

documents::OutputElement classify(const engine::Token& token)
{
    namespace Class = engine::TokenClass;
    namespace Detail = engine::TokenDetail;
    // Tested first, so a keyword counts as one whatever its Class says.
    if (token.IsKeyWord || token.Class == Class::Operator || token.Class == Class::Separator)
        return documents::KeyWords;
    if (token.Class == Class::Identifier)
        return documents::Identifiers;
    if (token.Class == Class::Literal)
        return documents::Literals;
    if (token.Class == Class::Special &&
        (token.Detail == Detail::LabelReference || token.Detail == Detail::LabelDefinition))
        return documents::Identifiers;
    return documents::Comments;
}

} // namespace

void DetermineOutputClass(const std::vector<engine::Token>& tokens, OutputClassArray& outputClass, int32_t first,
                          int32_t last)
{
    // An empty range passes: first 0 with last -1 returns below without touching the array.
    if (first < 0 || last >= static_cast<int32_t>(tokens.size()))
        support::RaiseStatus(support::StatusInvalidArgument, 34);
    if (first > last)
        return;
    // Grows but never shrinks: with 3 elements and last 9 it becomes 10 long.
    if (outputClass.size() <= static_cast<size_t>(last))
        outputClass.resize(static_cast<size_t>(last) + 1, documents::Comments);
    for (int32_t t = first; t <= last; ++t)
        outputClass[static_cast<size_t>(t)] = classify(tokens[static_cast<size_t>(t)]);
}

} // namespace lumbra::output
