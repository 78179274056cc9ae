#include "engine/sourcefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbra::engine {

namespace {

constexpr size_t ReadPiece = size_t{64} * 1024;
// Room made at opening for a regular file's bytes, so that they are read in
// one piece and never moved; a larger file grows piece by piece from there.
constexpr size_t LargestReservation = size_t{8} * 1024 * 1024;

LineEnding endingAt(const std::string& bytes, size_t pos)
{
    if (pos >= bytes.size())
        return LineEnding::None;
    if (bytes[pos] == '\r')
        return pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? LineEnding::CrLf : LineEnding::Cr;
    return bytes[pos] == '\n' ? LineEnding::Lf : LineEnding::None;
}

// The first CR or LF at or after pos; npos when none. Searched with memchr a
// window at a time, so that a file without one of the two is not searched to
// its end for every line.
size_t findLineEnd(const std::string& bytes, size_t pos)
{
    constexpr size_t Window = 256;
    const char* data = bytes.data();
    while (pos < bytes.size()) {
        const size_t size = std::min(Window, bytes.size() - pos);
        const auto* lf = static_cast<const char*>(std::memchr(data + pos, '\n', size));
        const size_t limit = lf != nullptr ? static_cast<size_t>(lf - data) - pos : size;
        if (const auto* cr = static_cast<const char*>(std::memchr(data + pos, '\r', limit)))
            return static_cast<size_t>(cr - data);
        if (lf != nullptr)
            return static_cast<size_t>(lf - data);
        pos += size;
    }
    return std::string::npos;
}

SourceFileError fileError(int error, std::string reason = {})
{
    namespace E = support::PlatformErrorNumber;
    if (reason.empty())
        reason = std::strerror(error);
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {E::FileNotFound, "File not found", std::move(reason)};
    case EIO:
        return {E::DeviceIO, "Device I/O error", std::move(reason)};
    default:
        return {E::PathFileAccess, "Path/File access error", std::move(reason)};
    }
}

} // namespace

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

SourceFile::SourceFile(SourceFile&& other) noexcept
    : m_name(std::move(other.m_name)), m_bytes(std::move(other.m_bytes)), m_position(other.m_position),
      m_size(other.m_size), m_fd(std::exchange(other.m_fd, -1)), m_error(std::exchange(other.m_error, 0)),
      m_stoppedEarly(other.m_stoppedEarly)
{
    other.m_position = 0;
}

SourceFile& SourceFile::operator=(SourceFile&& other) noexcept
{
    if (this != &other) {
        closeSource();
        m_name = std::move(other.m_name);
        m_bytes = std::move(other.m_bytes);
        m_position = std::exchange(other.m_position, 0);
        m_size = other.m_size;
        m_fd = std::exchange(other.m_fd, -1);
        m_error = std::exchange(other.m_error, 0);
        m_stoppedEarly = other.m_stoppedEarly;
    }
    return *this;
}

SourceFile::~SourceFile()
{
    closeSource();
}

SourceFile SourceFile::fromBytes(std::string bytes, std::string name)
{
    SourceFile file;
    file.m_name = std::move(name);
    file.m_bytes = std::move(bytes);
    return file;
}

SourceFile SourceFile::open(const std::string& path)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer before it could be refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw fileError(errno);
    struct stat st {};
    const int statError = ::fstat(fd, &st) != 0 ? errno : 0;
    if (statError != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (statError != 0 || S_ISDIR(st.st_mode))
            throw fileError(statError != 0 ? statError : EISDIR);
        throw fileError(EACCES, "Not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SourceFile file;
    file.m_name = path;
    file.m_fd = fd;
    file.m_size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    // One byte more than the size, for the read that finds the end.
    file.m_bytes.reserve(std::min(file.m_size, LargestReservation) + 1);
    file.lookAhead();
    if (file.m_error != 0)
        file.throwReadError();
    return file;
}

SourceFile SourceFile::openStandardInput(std::string name)
{
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throw fileError(errno);
    SourceFile file;
    file.m_name = std::move(name);
    file.m_fd = fd;
    file.lookAhead();
    if (file.m_error != 0)
        file.throwReadError();
    return file;
}

bool SourceFile::readMore()
{
    if (m_fd < 0)
        return false;
    const size_t before = m_bytes.size();
    // The room reserved at opening is filled first, and the read that finds
    // the end takes what is left of it: the bytes are never moved to grow.
    const size_t room = m_bytes.capacity() - before;
    const size_t piece = m_size > 0 && before >= m_size && room > 0 ? room : std::max(ReadPiece, room);
    m_bytes.resize(before + piece);
    ssize_t got = 0;
    do
        got = ::read(m_fd, m_bytes.data() + before, piece);
    while (got < 0 && errno == EINTR);
    m_bytes.resize(before + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got > 0)
        return true;
    if (got < 0)
        m_error = errno;
    closeSource();
    return false;
}

void SourceFile::lookAhead()
{
    while (m_position >= m_bytes.size() && readMore()) {
    }
}

void SourceFile::throwReadError()
{
    const int error = std::exchange(m_error, 0);
    closeSource();
    SourceFileError failure = fileError(error);
    if (failure.number == support::PlatformErrorNumber::FileNotFound)
        failure = fileError(EIO, failure.reason); // a read that fails is a device error, whatever errno says
    throw failure;
}

void SourceFile::closeSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::string_view SourceFile::readLine(size_t maxLength)
{
    if (m_error != 0 && m_position >= m_bytes.size())
        throwReadError();
    if (atEnd())
        return {};
    const size_t start = m_position;
    size_t scan = start;
    size_t end = std::string::npos;
    for (;;) {
        end = findLineEnd(m_bytes, scan);
        // A CR at the end of what was read may yet be followed by its LF.
        if (end != std::string::npos && !(m_bytes[end] == '\r' && end + 1 == m_bytes.size() && m_fd >= 0))
            break;
        if (end == std::string::npos && m_bytes.size() - start > maxLength) {
            m_position = start + maxLength + 1;
            return std::string_view(m_bytes).substr(start, maxLength + 1);
        }
        scan = end == std::string::npos ? m_bytes.size() : end;
        if (!readMore()) {
            if (m_error != 0)
                throwReadError();
            end = findLineEnd(m_bytes, scan);
            break;
        }
    }
    if (end == std::string::npos)
        end = m_bytes.size();
    if (end - start > maxLength)
        end = start + maxLength + 1;
    const LineEnding ending = endingAt(m_bytes, end);
    m_position = end + (ending == LineEnding::CrLf ? 2 : ending == LineEnding::None ? 0 : 1);
    lookAhead();
    return std::string_view(m_bytes).substr(start, end - start);
}

void SourceFile::readToEnd()
{
    while (readMore()) {
    }
    if (m_error != 0)
        throwReadError();
}

LineEnding SourceFile::firstLineEnding() const
{
    const size_t end = findLineEnd(m_bytes, 0);
    return end == std::string::npos ? LineEnding::None : endingAt(m_bytes, end);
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
    m_error = 0;
    closeSource();
}

} // namespace lumbra::engine
