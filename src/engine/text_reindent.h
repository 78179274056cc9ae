// Re-indenting for --text: one source file, or each member of a project, read
// whole and written line by line with the indentation recomputed.
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace lumbra::engine {

// The file named on the command line, opened once; "-" and /dev/stdin are
// standard input. Nothing when it cannot be opened (the reason is on err).
std::optional<SourceFile> OpenTextSource(const std::string& path, std::ostream& err);

// Dialect of a file: the forced one, else what the file says, else "3"; in a
// project of the later language (laterProject) "6" where the file's header is
// one VB4 writes too. Empty when the file is refused (binary or unreadable;
// the reason has been shown).
std::string TextDialect(SourceFile& file, const std::string& forced, bool laterProject = false);

// A project file (.MAK, .VBP) or group (.VBG) by its name: --text reads its members instead.
bool IsProjectFileName(const std::string& path);

// What --text does with one source file: reads it whole into the store (made
// afresh) in the dialect (a code of engine::Dialects()) and writes it re-indented, line by line, to
// out. Returns false when reading stopped at a record that could not be read
// (shown as a message): out then holds the records before it. The engine must
// be initialised.
bool ReindentSource(SourceFile& file, const std::string& dialect, SourceStore& store, std::ostream& out);

// The re-indented text of source bytes read in the dialect, as --text
// writes it. The engine must be initialised. Returns false when reading
// stopped at a record that could not be read (shown as a message): the text
// then holds the records before it.
bool ReindentText(std::string bytes, const std::string& dialect, std::string& text);

// The text of one file re-indented, as --text writes it; used by the tests and
// the benchmarks. Reading errors are reported on err; returns false after one.
bool WriteReindented(const std::string& path, const std::string& dialectChoice, std::ostream& out, std::ostream& err);

// Runs one named file's work with messages going to err. An internal error or
// a platform error stopping it is reported on err as "lmbr: PATH: ..." and
// gives false; otherwise the work's own result.
bool GuardTextFile(const std::string& path, std::ostream& err, const std::function<bool()>& work);

} // namespace lumbra::engine
