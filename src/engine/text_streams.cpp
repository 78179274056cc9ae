/*
 * Gives runs without a window their output and messages. Output bytes collect in a buffer that is
 * written out when it fills, on a flush or at destruction; the errno of the first failed write is
 * kept and blocks later writes. Message boxes become lines on the error stream, answered at once,
 * while a ScopedMessages object swaps the global message service for its lifetime.
 */
#include "engine/text_streams.h"

#include "platform/safe_file.h"
#include "platform/services.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace lumbra::engine {

platform::MessageAnswer StreamMessages::show(const platform::MessageRequest& request)
{
    std::string text = request.text;
    // The erase leaves "\n" at `at`, so the search resumes one past it: "a\r\nb" becomes "a\nb".
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
        text.erase(at, 1);
    m_err << "lmbr: " << text << '\n';
    switch (request.buttons) {
    case platform::MessageButtons::RetryCancel:
    case platform::MessageButtons::OkCancel:
        return platform::MessageAnswer::Cancel;
    case platform::MessageButtons::YesNo:
    case platform::MessageButtons::YesNoCancel:
        return platform::MessageAnswer::No;
    case platform::MessageButtons::Ok:
        break;
    }
    return platform::MessageAnswer::Ok;
}

ScopedMessages::ScopedMessages(platform::MessageService* service) : m_previous(platform::services().messages)
{
    platform::services().messages = service;
}

ScopedMessages::~ScopedMessages()
{
    platform::services().messages = m_previous;
}

OutputFile::OutputFile(int fd) : m_fd(fd)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

OutputFile::~OutputFile()
{
    OutputFile::sync();
}

bool OutputFile::writeAll(const char* data, size_t size)
{
    if (m_error == 0 && !platform::writeAll(m_fd, data, size))
        m_error = errno;
    return m_error == 0;
}

int OutputFile::sync()
{
    const bool ok = writeAll(pbase(), static_cast<size_t>(pptr() - pbase()));
    // Emptied after a failure too: the pending bytes are dropped, not retried.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return ok ? 0 : -1;
}

OutputFile::int_type OutputFile::overflow(int_type c)
{
    if (sync() != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize OutputFile::xsputn(const char* data, std::streamsize size)
{
    // With 65,000 of 65,536 bytes used, 600 more exceed the 536 left: the buffer goes out first to
    // keep the order, then the data directly.
    if (size > epptr() - pptr()) {
        if (sync() != 0 || !writeAll(data, static_cast<size_t>(size)))
            return 0;
        return size;
    }
    std::memcpy(pptr(), data, static_cast<size_t>(size));
    pbump(static_cast<int>(size));
    return size;
}

} // namespace lumbra::engine
