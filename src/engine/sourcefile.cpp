#include "engine/sourcefile.h"

#include "support/status.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lumbra::engine {

namespace {

LineEnding endingAt(const std::string& bytes, size_t pos)
{
    if (pos >= bytes.size())
        return LineEnding::None;
    if (bytes[pos] == '\r')
        return pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? LineEnding::CrLf : LineEnding::Cr;
    return bytes[pos] == '\n' ? LineEnding::Lf : LineEnding::None;
}

// The first CR or LF at or after pos; npos when none.
size_t findLineEnd(const std::string& bytes, size_t pos)
{
    for (; pos < bytes.size(); ++pos) {
        if (bytes[pos] == '\r' || bytes[pos] == '\n')
            return pos;
    }
    return std::string::npos;
}

support::PlatformError openError(int error)
{
    namespace E = support::PlatformErrorNumber;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {E::FileNotFound, "File not found"};
    case EIO:
        return {E::DeviceIO, "Device I/O error"};
    default:
        return {E::PathFileAccess, "Path/File access error"};
    }
}

}  // namespace

const char* lineEndingText(LineEnding ending)
{
    switch (ending) {
    case LineEnding::CrLf:
        return "\r\n";
    case LineEnding::Lf:
        return "\n";
    case LineEnding::Cr:
        return "\r";
    case LineEnding::None:
        break;
    }
    return "";
}

SourceFile SourceFile::fromBytes(std::string bytes, std::string name)
{
    SourceFile file;
    file.m_name = std::move(name);
    file.m_bytes = std::move(bytes);
    const size_t end = findLineEnd(file.m_bytes, 0);
    if (end != std::string::npos)
        file.m_firstLineEnding = endingAt(file.m_bytes, end);
    return file;
}

SourceFile SourceFile::open(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw openError(EISDIR);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw openError(errno);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw openError(EIO);
    return fromBytes(std::move(bytes), path);
}

std::string_view SourceFile::readLine()
{
    if (atEnd())
        return {};
    const size_t start = m_position;
    size_t end = findLineEnd(m_bytes, start);
    if (end == std::string::npos)
        end = m_bytes.size();
    const LineEnding ending = endingAt(m_bytes, end);
    m_position = end + (ending == LineEnding::CrLf ? 2 : ending == LineEnding::None ? 0 : 1);
    return std::string_view(m_bytes).substr(start, end - start);
}

bool SourceFile::finalLineEnded() const
{
    if (m_bytes.empty())
        return true;
    const char last = m_bytes.back();
    return last == '\n' || last == '\r';
}

void SourceFile::stopReading()
{
    m_stoppedEarly = true;
    m_position = m_bytes.size();
}

}  // namespace lumbra::engine
