/*
 * Replaces a target file by way of a temporary file beside it, and clears away such temporaries
 * when the process that made them is gone. Writing runs in a fixed order: create, write, fsync,
 * close, rename; the first error is kept and leads to one cleanup point. The temporary's name
 * carries the process id, and temporaryOwner parses exactly what TemporaryNameFor builds, so the
 * two must change together.
 */
#include "pdf/checked_file.h"

#include "support/status.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumbra::pdf {

namespace {

constexpr const char* TemporarySuffix = ".part";
// Names tried before giving up when other files hold them.
constexpr int MaxAttempts = 100;

[[noreturn]] void fail(const std::string& file, int error)
{
    throw support::PlatformError(support::PlatformErrorNumber::Printer, file + ": " + std::strerror(error));
}

// "/out/A.pdf" gives "/out", "/A.pdf" gives "/" and "A.pdf" gives ".", so the result can be opened
// as a folder in each case.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes all of data; false with errno set on failure.
bool writeAll(int fd, std::string_view data)
{
    const char* at = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0) {
            // A signal came before any byte was written, so the same range is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // Without progress the loop would not end; a zero count becomes an error, with errno set
        // for the caller.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The process id of a temporary file name of ours, or -1.
long temporaryOwner(const std::string& name)
{
    const std::size_t suffixLength = std::strlen(TemporarySuffix);
    if (name.size() <= suffixLength || name.compare(name.size() - suffixLength, suffixLength, TemporarySuffix) != 0)
        return -1;
    const std::string stem = name.substr(0, name.size() - suffixLength);
    const std::size_t dash = stem.find_last_of('-');
    // The search runs backwards from the dash, so dots in the target's own name do no harm:
    // "A.BAS.pdf.4711-0.part" yields 4711.
    const std::size_t dot = stem.find_last_of('.', dash == std::string::npos ? std::string::npos : dash);
    if (dash == std::string::npos || dot == std::string::npos || dot + 1 >= dash || dash + 1 >= stem.size())
        return -1;
    const std::string pid = stem.substr(dot + 1, dash - dot - 1);
    const std::string attempt = stem.substr(dash + 1);
    // Nine digits at most keep the number within a 32-bit long, so stol cannot throw.
    if (pid.find_first_not_of("0123456789") != std::string::npos ||
        attempt.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9)
        return -1;
    return std::stol(pid);
}

} // namespace

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot sync a folder; the rename has been made either way.
    (void)::fsync(fd);
    ::close(fd);
}

std::string TemporaryNameFor(const std::string& path, long processId, int attempt)
{
    return path + "." + std::to_string(processId) + "-" + std::to_string(attempt) + TemporarySuffix;
}

void WriteFileWhole(const std::string& path, std::string_view data, bool syncFolder)
{
    const long pid = static_cast<long>(::getpid());
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < MaxAttempts && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path, pid, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // A name already in use is the one error that another attempt number can cure.
        if (fd < 0 && errno != EEXIST)
            fail(path, errno);
    }
    if (fd < 0)
        fail(path, EEXIST);
    int error = 0;
    // The data must be on disk before the rename, or a power failure could leave the final name on
    // an incomplete file.
    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed even after a failed write; an error here counts only if nothing
    // failed earlier.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        // Uses the saved error, since unlink may have changed errno.
        fail(path, error);
    }
    if (syncFolder)
        SyncFolder(folderOf(path));
}

int RemoveStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long owner = temporaryOwner(name);
        // To kill, 0 or a negative id means a group of processes. Our own id is skipped because
        // its temporaries may still be in use.
        if (owner <= 0 || owner == static_cast<long>(::getpid()))
            continue;
        // A process that is gone (not one we may merely not signal) left it behind.
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH)
            continue;
        const std::string file = folder + "/" + name;
        struct stat info {};
        // lstat looks at the entry itself, so a link is removed rather than its target, and a
        // folder is left alone.
        if (::lstat(file.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
            ::unlink(file.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

void MakeFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            fail(folder, ENOTDIR);
        return;
    }
    if (errno != ENOENT)
        fail(folder, errno);
    const std::size_t slash = folder.find_last_of('/');
    // Parents are made first, by recursion, down to the nearest one that exists. A name directly
    // under the root has no parent to make.
    if (slash != std::string::npos && slash > 0)
        MakeFolder(folder.substr(0, slash));
    // Another process may have made the folder since the stat. A trailing slash also ends here:
    // for "out/" the recursion has already made "out".
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        fail(folder, errno);
}

} // namespace lumbra::pdf
