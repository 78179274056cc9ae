// The record reader and tokenizer: one physical line becomes one record and
// its tokens in the store. Joining each token's LeadingSpace and Text gives
// the record back (white space at its end, an all-blank record's white space
// and the continuation mark aside).
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <string_view>
#include <vector>

namespace lumbra::engine {

// Reads one record and appends it with its tokens; at the end of the file also
// appends the end-of-file record. At the end already: Status = StatusEndOfFile.
// A record that cannot be read (over 2048 bytes, too many tokens) is shown in a
// message box, stored as the one token "???InvalidRecord???" and followed by the
// end-of-file record; Status = StatusInvalidData and the file is marked
// stoppedEarly(). Everything read before stays.
void ReadRecordExtractTokens(SourceFile& file, SourceStore& store);

// Splits a record into raw tokens scratch[1..count]; scratch grows as needed.
// Its elements from 1 up must be empty on entry; slots past count are left empty.
void ExtractTokens(std::string_view text, std::vector<Token>& scratch, int32_t& count);
// Classifies the raw tokens, merges compound operators, removes the continuation mark.
void AnalyzeTokens(std::vector<Token>& scratch, int32_t& count);

} // namespace lumbra::engine
