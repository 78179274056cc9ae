// The command-line modes that need no window: --text (each file re-indented to
// standard output), --help and --version. They run before anything creates a
// GUI application, so they work without a display. Here the command line (the
// help text, the options); the re-indenting is in text_reindent.h, the
// standard streams of these modes in text_streams.h.
#pragma once

#include "engine/text_reindent.h"
#include "engine/text_streams.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace lumbra::engine {

// True when the arguments (without the program name) ask for one of these modes.
bool IsTextModeCommand(const std::vector<std::string>& args);

// Runs the mode the arguments ask for. The keyword file is looked for from
// programDirectory (FindKeyWordFile). Returns the exit status: 0 done, 1 a file
// could not be read or out could not be written (the reason is on err), 2 the
// command line is wrong. "-" and /dev/stdin name standard input. With --check
// or --in-place the status is TextCheckStatus's (engine/text_check.h).
int RunTextMode(const std::vector<std::string>& args, const std::string& programDirectory, std::ostream& out,
                std::ostream& err);

} // namespace lumbra::engine
