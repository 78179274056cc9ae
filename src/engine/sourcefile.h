// An input file read record by record. The bytes are kept as they are
// (Windows-1252, never decoded); a record ends at CR LF, at LF alone or at CR
// alone, so files whose line ends were changed on the way read the same.
//
// A file opened by name is read as its records are asked for, in pieces, so
// a reader that stops at its limits never takes in more than it needs. Every
// byte read stays, so the file can be read again from its start without
// reading the source a second time (a pipe can be read only once).
#pragma once

#include "support/status.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace lumbra::engine {

enum class LineEnding { None, CrLf, Lf, Cr };

// The bytes of a line ending ("" for None).
const char* lineEndingText(LineEnding ending);

// A file that cannot be opened or read: number and text as the program tells
// them apart (53 file not found, 57 device input/output error, 75 path/file
// access error) and the system's own reason ("Permission denied").
struct SourceFileError : support::PlatformError {
    SourceFileError(int number, std::string text, std::string reason)
        : PlatformError(number, std::move(text)), reason(std::move(reason))
    {
    }
    std::string reason;
};

class SourceFile {
public:
    static constexpr size_t NoLimit = std::numeric_limits<size_t>::max();

    SourceFile() = default; // an empty file, at its end at once
    SourceFile(SourceFile&& other) noexcept;
    SourceFile& operator=(SourceFile&& other) noexcept;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    ~SourceFile();

    static SourceFile fromBytes(std::string bytes, std::string name = {});
    // Opens a regular file; anything else (a directory, a pipe, a device) is
    // refused. Throws SourceFileError: 53 file not found, 75 path/file access
    // error (also for what is not a regular file), 57 device input/output error.
    static SourceFile open(const std::string& path);
    // Standard input, whatever it is, read once.
    static SourceFile openStandardInput(std::string name);

    const std::string& name() const { return m_name; }
    // Every byte read so far: the whole source once reading has reached its end.
    const std::string& bytes() const { return m_bytes; }
    bool atEnd() const { return m_position >= m_bytes.size() && m_fd < 0 && m_error == 0; }
    // The next record without its line end; valid until the next call. A record
    // longer than maxLength comes back as its first maxLength + 1 bytes, and the
    // next call goes on inside it. Throws SourceFileError (57) when the source
    // cannot be read.
    std::string_view readLine(size_t maxLength = NoLimit);
    // Back to the first record, without reading the source again.
    void rewind() { m_position = 0; }
    // Reads the rest of the source, so that bytes() holds all of it; the
    // position stays. Throws SourceFileError (57) when the source cannot be read.
    void readToEnd();

    // The ending of the first line (None for an empty file or a single line without one).
    LineEnding firstLineEnding() const;
    // False when the last line of a non-empty file has no line end.
    bool finalLineEnded() const;

    // Reading stopped at a record that could not be read; the rest is skipped.
    bool stoppedEarly() const { return m_stoppedEarly; }
    void stopReading();

    // The file's size as far as it is known (regular files: from the start).
    size_t size() const { return m_size > m_bytes.size() ? m_size : m_bytes.size(); }
    size_t position() const { return m_position; }

private:
    // Appends the next piece of the source; false at its end or after an error (kept in m_error).
    bool readMore();
    // Reads ahead so that atEnd() is exact: a byte after the position, or the source's end.
    void lookAhead();
    [[noreturn]] void throwReadError();
    void closeSource();

    std::string m_name;
    std::string m_bytes; // every byte read so far
    size_t m_position = 0;
    size_t m_size = 0; // the size the system gave when opening
    int m_fd = -1;     // open while the source has more to give
    int m_error = 0;   // errno of a failed read not yet reported
    bool m_stoppedEarly = false;
};

} // namespace lumbra::engine
