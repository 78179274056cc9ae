#include "print/cups_private_folder.h"

#include "support/status.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumbra::print {

namespace {

// The folders the signal handler removes: fixed storage, since a handler may
// not allocate. A slot is in use while its first byte is not 0.
constexpr int SlotCount = 8;
constexpr std::size_t SlotLength = 4096;
char g_folders[SlotCount][SlotLength];
std::atomic<bool> g_used[SlotCount];

// The signals that end a process by default, and SIGABRT: a library that gives
// up (Qt when the display goes) aborts.
const int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT};
constexpr int HandledCount = sizeof HandledSignals / sizeof HandledSignals[0];
struct sigaction g_previous[HandledCount];
std::atomic<bool> g_installed{false};

// Unlinks every file in the folder with system calls only (async-signal-safe:
// opendir and readdir may allocate).
void removeFiles(const char* folder)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    alignas(struct dirent64) char buffer[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (long offset = 0; offset < got;) {
            // getdents64 fills the buffer with records laid out as glibc's dirent64.
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + offset);
            const bool dots = entry->d_name[0] == '.' &&
                              (entry->d_name[1] == '\0' || (entry->d_name[1] == '.' && entry->d_name[2] == '\0'));
            if (!dots)
                ::unlinkat(fd, entry->d_name, 0);
            offset += entry->d_reclen;
        }
    }
    ::close(fd);
}

void removeFolders()
{
    for (int i = 0; i < SlotCount; ++i) {
        if (g_used[i].exchange(false)) {
            removeFiles(g_folders[i]);
            ::rmdir(g_folders[i]);
        }
    }
}

void onSignal(int signal)
{
    removeFolders();
    // Then whatever was there before: another handler, or the default end.
    for (int i = 0; i < HandledCount; ++i)
        if (HandledSignals[i] == signal)
            ::sigaction(signal, &g_previous[i], nullptr);
    ::raise(signal);
}

void installHandler()
{
    if (g_installed.exchange(true))
        return;
    // exit() without the objects' destructors (a library ending the program) too.
    std::atexit(removeFolders);
    for (int i = 0; i < HandledCount; ++i) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(HandledSignals[i], &action, &g_previous[i]);
    }
}

} // namespace

PrivateFolder::PrivateFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/lumbra-print-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw support::PlatformError(support::PlatformErrorNumber::Printer,
                                     pattern +
                                         ": the folder for the print job could not be made: " + std::strerror(errno));
    m_path = pattern;
    installHandler();
    for (int i = 0; i < SlotCount && m_slot < 0; ++i) {
        bool expected = false;
        if (m_path.size() < SlotLength && !g_used[i].load()) {
            std::memcpy(g_folders[i], m_path.c_str(), m_path.size() + 1);
            if (g_used[i].compare_exchange_strong(expected, true))
                m_slot = i;
        }
    }
}

PrivateFolder::~PrivateFolder()
{
    if (m_slot >= 0)
        g_used[m_slot].store(false);
    removeFiles(m_path.c_str());
    ::rmdir(m_path.c_str());
}

void PrivateFolder::empty() const
{
    removeFiles(m_path.c_str());
}

} // namespace lumbra::print
