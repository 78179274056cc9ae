// An input file read record by record. The bytes are kept as they are
// (Windows-1252, never decoded); a record ends at CR LF, at LF alone or at CR
// alone, so files whose line ends were changed on the way read the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbra::engine {

enum class LineEnding { None, CrLf, Lf, Cr };

// The bytes of a line ending ("" for None).
const char* lineEndingText(LineEnding ending);

class SourceFile {
public:
    SourceFile() = default;  // an empty file, at its end at once
    static SourceFile fromBytes(std::string bytes, std::string name = {});
    // Reads the whole file. Throws support::PlatformError: 53 file not found,
    // 75 path/file access error, 57 device input/output error.
    static SourceFile open(const std::string& path);

    const std::string& name() const { return m_name; }
    bool atEnd() const { return m_position >= m_bytes.size(); }
    // The next record without its line end; valid until the file is destroyed.
    std::string_view readLine();

    // The ending of the first line (None for an empty file or a single line without one).
    LineEnding firstLineEnding() const { return m_firstLineEnding; }
    // False when the last line of a non-empty file has no line end.
    bool finalLineEnded() const;

    // Reading stopped at a record that could not be read; the rest is skipped.
    bool stoppedEarly() const { return m_stoppedEarly; }
    void stopReading();

    size_t size() const { return m_bytes.size(); }
    size_t position() const { return m_position; }

private:
    std::string m_name;
    std::string m_bytes;
    size_t m_position = 0;
    LineEnding m_firstLineEnding = LineEnding::None;
    bool m_stoppedEarly = false;
};

}  // namespace lumbra::engine
