// Between the reader and the parse-unit reader only.
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <string>
#include <utility>

namespace lumbra::engine {

enum class ReadResult { Read, EndOfFile, Failed };

// A record that cannot be taken into the store, with the detail for the message.
struct ReadFailure {
    std::string detail;
};

// Empties a token in place, keeping its string buffers (no zero-filling of a new value).
inline void resetToken(Token& token)
{
    token.Class = 0;
    token.Detail = 0;
    token.Continued = 0;
    token.IsKeyWord = false;
    token.Text.clear();
    token.pKeyWord = 0;
    token.LeadingSpace.clear();
}

// Moves `from` into the empty `to`, leaving `from` empty.
inline void takeToken(Token& to, Token& from)
{
    to.Class = from.Class;
    to.Detail = from.Detail;
    to.Continued = from.Continued;
    to.IsKeyWord = from.IsKeyWord;
    to.pKeyWord = from.pKeyWord;
    // Moved, not swapped: a swap of two short strings copies through a third.
    to.Text = std::move(from.Text);
    to.LeadingSpace = std::move(from.LeadingSpace);
    from.Text.clear();
    from.LeadingSpace.clear();
    from.Class = 0;
    from.Detail = 0;
    from.Continued = 0;
    from.IsKeyWord = false;
    from.pKeyWord = 0;
}

// ReadRecordExtractTokens without leaning on the shared Status.
ReadResult readRecord(SourceFile& file, SourceStore& store);
// Shows the reading error, stores "???InvalidRecord???" and stops the file.
void substituteFailedRecord(SourceFile& file, SourceStore& store, const std::string& detail);

} // namespace lumbra::engine
