// The command-line modes that need no window: --text (each file re-indented to
// standard output), --help and --version. They run before anything creates a
// GUI application, so they work without a display.
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

namespace lumbra::engine {

// True when the arguments (without the program name) ask for one of these modes.
bool IsTextModeCommand(const std::vector<std::string>& args);

// Standard output for these modes: written with the system's own calls, so that
// a write that fails keeps the reason (a full disk, a file-size limit).
// After the first failure nothing more is written.
class OutputFile : public std::streambuf {
public:
    explicit OutputFile(int fd);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int error() const { return m_error; }  // errno of the failed write, 0 while none failed

protected:
    int sync() override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

private:
    bool writeAll(const char* data, size_t size);

    int m_fd;
    int m_error = 0;
    std::array<char, 64 * 1024> m_buffer{};
};

// Runs the mode the arguments ask for. The keyword file is looked for from
// programDirectory (FindKeyWordFile). Returns the exit status: 0 done, 1 a file
// could not be read or out could not be written (the reason is on err), 2 the
// command line is wrong. "-" and /dev/stdin name standard input. With --check
// or --in-place the status is TextCheckStatus's (engine/text_check.h).
int RunTextMode(const std::vector<std::string>& args, const std::string& programDirectory, std::ostream& out,
                std::ostream& err);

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

}  // namespace lumbra::engine
