// Between the reader and the parse-unit reader only.
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <string>

namespace lumbra::engine {

enum class ReadResult { Read, EndOfFile, Failed };

// A record that cannot be taken into the store, with the detail for the message.
struct ReadFailure {
    std::string detail;
};

// ReadRecordExtractTokens without leaning on the shared Status.
ReadResult readRecord(SourceFile& file, SourceStore& store);
// Shows the reading error, stores "???InvalidRecord???" and stops the file.
void substituteFailedRecord(SourceFile& file, SourceStore& store, const std::string& detail);

}  // namespace lumbra::engine
