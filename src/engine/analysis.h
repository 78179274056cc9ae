// Statement analysis and indentation: one parse unit (the comment records
// above a line of code, the line and its continuation records) at a time.
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <cstdint>

namespace lumbra::engine {

// Reads and analyses one parse unit. At the end of the file already:
// Status = StatusEndOfFile. A reading error leaves Status = StatusInvalidData
// (the reader has shown it) with everything read before kept.
void BabParseRecord(SourceFile& file, SourceStore& store);

// Reads the whole file into the store, unit by unit, without yielding.
// Returns false when reading stopped early at a record that could not be read.
// Status is 0 afterwards unless reading failed.
bool BabParseFile(SourceFile& file, SourceStore& store);

// Appends one statement starting at token i (on return the first token after it);
// last is the last token read so far.
void AnalyzeStatement(SourceStore& store, int32_t& i, int32_t last);
void ScanForLabelReferences(int16_t keyWordIndex, const Statement& statement, SourceStore& store);
// Lowers level once for every loop variable after the first (Next I, J).
void OutdentMultipleNext(int16_t& level, const Statement& statement, const SourceStore& store);

} // namespace lumbra::engine
