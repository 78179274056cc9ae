// The element that draws each token.
#pragma once

#include "documents/settings_records.h"
#include "engine/store.h"

#include <cstdint>
#include <vector>

namespace lumbra::output {

// One element per token, indexed like the store's Tokens; owned by the caller.
using OutputClassArray = std::vector<documents::OutputElement>;

// For every token from first to last (store indices), its element: keywords,
// operators and separators KeyWords; identifiers and labels Identifiers;
// literals Literals; everything else Comments. The array grows to hold `last`.
void DetermineOutputClass(const std::vector<engine::Token>& tokens, OutputClassArray& outputClass, int32_t first,
                          int32_t last);

} // namespace lumbra::output
