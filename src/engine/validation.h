// Source-file validation: the first non-blank line of a file tells whether it
// is Basic source saved as text and, when it says so, which dialect.
#pragma once

#include "engine/sourcefile.h"

#include <string>
#include <vector>

namespace lumbra::engine {

// Dialect "3", "4" or "?" (not determined). Outcome in Status / Reason:
// 0 = Basic source; StatusInvalidData, Reason 1 = text whose first word is not
// recognised; StatusInvalidData, Reason 2 = not a text file (already shown);
// StatusIOError = could not be read (already shown).
void BabValidateFile(const std::string& fileName, std::string& dialect);

// The same check on a file already open, which is then back at its start: the
// source is read once (a pipe cannot be opened a second time).
void ValidateOpenedFile(SourceFile& file, std::string& dialect);

// "The following error occurred processing " FILE "." and the error's text,
// with the system's reason when it tells more ("Permission denied").
std::string FileErrorMessage(const std::string& fileName, const support::PlatformError& error);

// Checks files[1..] (element 0 is not used); every refused name becomes empty.
// With canOverride the user may keep a file whose first word is not recognised.
// Status and Reason are 0 afterwards.
void ValidateVBSourceFile(std::vector<std::string>& files, bool canOverride);

} // namespace lumbra::engine
