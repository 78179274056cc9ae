// The command-line modes that need no window: --text (each file re-indented to
// standard output), --help and --version. They run before anything creates a
// GUI application, so they work without a display.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lumbra::engine {

// True when the arguments (without the program name) ask for one of these modes.
bool IsTextModeCommand(const std::vector<std::string>& args);

// Runs the mode the arguments ask for. The keyword file is looked for from
// programDirectory (FindKeyWordFile). Returns the exit status: 0 done, 1 a file
// could not be read (the reason is on err), 2 the command line is wrong.
int RunTextMode(const std::vector<std::string>& args, const std::string& programDirectory, std::ostream& out,
                std::ostream& err);

// The re-indented text of source bytes read in dialect "3" or "4", as --text
// writes it. The engine must be initialised. Returns false when reading
// stopped at a record that could not be read (shown as a message): the text
// then holds the records before it.
bool ReindentText(std::string bytes, const std::string& dialect, std::string& text);

// The text of one file re-indented, as --text writes it; used by the tests and
// the benchmarks. Reading errors are reported on err; returns false after one.
bool WriteReindented(const std::string& path, const std::string& dialectChoice, std::ostream& out, std::ostream& err);

}  // namespace lumbra::engine
