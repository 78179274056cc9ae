// lmbr --text --check and --text --in-place: each file's re-indented text is
// compared with the file as it stands and, for --in-place, written over it.
// A project file is never compared or rewritten itself; its members are.
#pragma once

#include <iosfwd>
#include <string>

namespace lumbra::engine {

enum class TextCheckMode { Check, InPlace };

// What the files of one run gave, for the exit status.
struct TextCheckTally {
    bool Changed = false;  // a file's text differs from its re-indented text (--in-place: was rewritten)
    bool Failed = false;   // a file could not be read whole, or could not be rewritten
};

// Checks or rewrites the file named on the command line (for a project, each
// of its members) in the forced dialect, or the detected one when empty. The
// engine must be initialised. --check names each file that would change on
// err; a file that could not be read whole, or whose reading reported an
// error, is never rewritten.
void CheckReindented(const std::string& path, const std::string& dialectChoice, TextCheckMode mode,
                     TextCheckTally& tally, std::ostream& err);

// The run's exit status. --check: 0 nothing would change, 1 some file would,
// 2 some file could not be checked. --in-place: 0 done, 1 some file could not
// be read or rewritten.
int TextCheckStatus(TextCheckMode mode, const TextCheckTally& tally);

// Writes text over the file at path through a temporary file in the same folder
// and a rename, so that the file is either as it was or wholly new; the new file
// keeps the old one's mode, and a symbolic link keeps pointing at it. A file
// without write permission is refused. False (the reason on err) when it
// could not: the file is then untouched.
bool ReplaceFileText(const std::string& path, const std::string& text, std::ostream& err);

}  // namespace lumbra::engine
