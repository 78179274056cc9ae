// Whether a command line prints without windows. Kept apart from the headless
// run itself: lmbr decides before it loads the printing module, with nothing
// but the settings file and (when asked) the print system.
#pragma once

#include "support/command_line.h"

namespace lumbra::print {

// Whether this command line prints without windows: --pdf, or files to print
// (without --open) when the printer is the built-in PDF printer (the one chosen
// in the settings file, the one LUMBRA_WININI's device names, or the system has
// no default queue).
bool PrintsWithoutWindows(const support::PrintCommandLine& line);

} // namespace lumbra::print
