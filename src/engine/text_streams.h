// The standard streams of the modes without a window: standard output written
// with the system's own calls, and message boxes that become lines on
// standard error.
#pragma once

#include "platform/services.h"

#include <array>
#include <cstddef>
#include <iosfwd>
#include <streambuf>

namespace lumbra::engine {

// Standard output for these modes: written with the system's own calls, so that
// a write that fails keeps the reason (a full disk, a file-size limit).
// After the first failure nothing more is written.
class OutputFile : public std::streambuf {
public:
    explicit OutputFile(int fd);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int error() const { return m_error; } // errno of the failed write, 0 while none failed

protected:
    int sync() override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

private:
    bool writeAll(const char* data, size_t size);

    int m_fd;
    int m_error = 0;
    std::array<char, size_t{64} * 1024> m_buffer{};
};

// Message boxes of a run without a window: the text goes to err and the box
// takes the answer that does not wait or repeat (Cancel rather than Retry).
class StreamMessages : public platform::MessageService {
public:
    explicit StreamMessages(std::ostream& err) : m_err(err) {}
    platform::MessageAnswer show(const platform::MessageRequest& request) override;

private:
    std::ostream& m_err;
};

// Installs a message service for the run and puts the previous one back.
class ScopedMessages {
public:
    explicit ScopedMessages(platform::MessageService* service);
    ~ScopedMessages();
    ScopedMessages(const ScopedMessages&) = delete;
    ScopedMessages& operator=(const ScopedMessages&) = delete;

private:
    platform::MessageService* m_previous;
};

} // namespace lumbra::engine
