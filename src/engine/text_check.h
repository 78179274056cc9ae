// lmbr --text --check and --text --in-place: each file's re-indented text is
// compared with the file as it stands and, for --in-place, written over it.
// A project file is never compared or rewritten, nor is a project file that a
// project lists among its members; the project's other members are.
#pragma once

#include <iosfwd>
#include <string>

namespace lumbra::engine {

enum class TextCheckMode { Check, InPlace };

// What the files of one run gave, for the exit status.
struct TextCheckTally {
    bool Changed = false; // a file's text differs from its re-indented text (--in-place: was rewritten)
    bool Failed = false;  // a file could not be read whole, or could not be rewritten
};

// Checks or rewrites the file named on the command line (for a project, each
// of its members) in the forced dialect, or the detected one when empty. The
// engine must be initialised. --check names each file that would change on
// err; a file that could not be read whole, whose reading reported an error,
// or that holds binary data anywhere (a NUL byte, a control byte text does
// not hold) is never rewritten. --in-place replaces a file through a rename,
// or rewrites it in place where it has other hard links
// (platform::replaceFileAtomically).
void CheckReindented(const std::string& path, const std::string& dialectChoice, TextCheckMode mode,
                     TextCheckTally& tally, std::ostream& err);

// The run's exit status. --check: 0 nothing would change, 1 some file would,
// 2 some file could not be checked. --in-place: 0 done, 1 some file could not
// be read or rewritten.
int TextCheckStatus(TextCheckMode mode, const TextCheckTally& tally);

} // namespace lumbra::engine
