// The command-line modes that need no window: --text (each file re-indented to
// standard output), --help and --version. They run before anything creates a
// GUI application, so they work without a display.
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <array>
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
// command line is wrong. "-" and /dev/stdin name standard input.
int RunTextMode(const std::vector<std::string>& args, const std::string& programDirectory, std::ostream& out,
                std::ostream& err);

// What --text does with one source file: reads it whole into the store (made
// afresh) in dialect "3" or "4" and writes it re-indented, line by line, to
// out. Returns false when reading stopped at a record that could not be read
// (shown as a message): out then holds the records before it. The engine must
// be initialised.
bool ReindentSource(SourceFile& file, const std::string& dialect, SourceStore& store, std::ostream& out);

// The re-indented text of source bytes read in dialect "3" or "4", as --text
// writes it. The engine must be initialised. Returns false when reading
// stopped at a record that could not be read (shown as a message): the text
// then holds the records before it.
bool ReindentText(std::string bytes, const std::string& dialect, std::string& text);

// The text of one file re-indented, as --text writes it; used by the tests and
// the benchmarks. Reading errors are reported on err; returns false after one.
bool WriteReindented(const std::string& path, const std::string& dialectChoice, std::ostream& out, std::ostream& err);

}  // namespace lumbra::engine
