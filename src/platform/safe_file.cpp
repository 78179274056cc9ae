/*
 * Reads, locks and replaces small files so that a reader finds either the old or the new content
 * wherever a rename is possible. replaceFileAtomically resolves the path with writeTarget, writes
 * a temporary file beside the target and renames it, or falls back to writeInPlace where a rename
 * is refused or would lose something. It takes no FileLock itself, so a caller that reads, changes
 * and writes must hold one around all three steps. Failures come back as a reason in words.
 */
#include "platform/safe_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbra::platform {

namespace fs = std::filesystem;

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// Rewrites the file in place: the room is reserved first, so that a full disk
// fails before any old byte is overwritten.
bool writeInPlace(const std::string& target, const std::string& bytes, const struct stat& old, std::string& problem)
{
    // Opened without O_TRUNC, so the old bytes are still there if reserving the room fails.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = reasonOf(errno);
        return false;
    }
    const auto size = static_cast<off_t>(bytes.size());
    if (size > old.st_size) {
        // Only the growth is reserved: from 100 to 160 bytes, 60 bytes at offset 100. The call
        // returns its error instead of setting errno, and a failure cuts the file back to its old
        // size.
        const int reserved = ::posix_fallocate(fd, old.st_size, size - old.st_size);
        if (reserved != 0) {
            ::ftruncate(fd, old.st_size);
            ::close(fd);
            problem = reasonOf(reserved);
            return false;
        }
    }
    // The cut comes after the write and removes the old tail when the new content is shorter: 40
    // bytes over 100 would otherwise leave 60 stale ones.
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
    // Kept because close may change errno before the reason is read.
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        problem = reasonOf(written ? errno : error);
        return false;
    }
    return true;
}

} // namespace

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A write of nothing sets no errno, and callers turn errno into the reason they
            // report.
            if (wrote == 0)
                errno = EIO;
            return false;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

bool readRegularFile(const std::string& path, std::string& bytes, std::string& problem)
{
    bytes.clear();
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer. The type
    // is then checked on the descriptor, so the file checked is the very one that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = reasonOf(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = "it is not a regular file";
        return false;
    }
    // The size is only a hint for the allocation; the loop reads to the end of the file, even if
    // it has grown since.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            problem = reasonOf(errno);
            ::close(fd);
            // A read that fails midway hands back no partial content.
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

std::optional<std::string> writeTarget(const std::string& path, std::string& problem)
{
    struct stat entry {};
    // lstat looks at the link itself, where stat would follow it and hide that there is one.
    if (::lstat(path.c_str(), &entry) != 0) {
        if (errno == ENOENT)
            return path; // a new file
        problem = reasonOf(errno);
        return std::nullopt;
    }
    if (S_ISLNK(entry.st_mode)) {
        std::error_code error;
        // Follows the whole chain of links, so a later rename replaces the final file and the
        // links stay in place.
        const fs::path target = fs::canonical(path, error);
        struct stat info {};
        if (error || ::stat(target.c_str(), &info) != 0) {
            problem = "it is a link to a file that does not exist";
            return std::nullopt;
        }
        if (!S_ISREG(info.st_mode)) {
            problem = "it is a link to something that is not a regular file";
            return std::nullopt;
        }
        return target.string();
    }
    if (!S_ISREG(entry.st_mode)) {
        problem = "it is not a regular file";
        return std::nullopt;
    }
    return path;
}

FileLock::FileLock(const std::string& target, int timeoutMilliseconds) : m_path(target + ".lock")
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // Tries at least once, even with a timeout of 0, then again about every 2 milliseconds until
    // the deadline. On a timeout m_taken stays false, and callers learn of it through taken().
    for (;;) {
        if (m_fd < 0 && !open(target))
            return;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            // Without this check two programs could both believe they hold the lock, one on the
            // removed file and one on a new file of the same name. The target itself is not
            // removed on release, so it needs no check.
            if (!m_ownsFile || stillAtPath())
                break;
            // The holder removed the file while this one waited on it: open the path again.
            closeFile();
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            closeFile();
            m_taken = true; // no locks on this file system: go on without one
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            closeFile();
            return;
        }
        ::usleep(2000);
    }
    m_taken = true;
}

FileLock::~FileLock()
{
    // Removed while still locked, so a waiter that gets the old file next finds it gone from the
    // path and opens again. After a timeout m_fd is -1, and the other holder's lock file is left
    // alone.
    if (m_fd >= 0 && m_ownsFile)
        ::unlink(m_path.c_str());
    closeFile();
}

bool FileLock::open(const std::string& target)
{
    // Read access is all flock needs, so a lock file another user left can still be used.
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    // Must be set before the fallback below: it is what keeps the destructor from deleting the
    // target when that is the file locked.
    m_ownsFile = m_fd >= 0;
    if (m_fd < 0)
        m_fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        m_taken = true; // neither exists nor can be made: the write fails on its own
    return m_fd >= 0;
}

bool FileLock::stillAtPath() const
{
    struct stat held {};
    struct stat named {};
    // Inode numbers are unique only within one file system, so the device is compared as well.
    return ::fstat(m_fd, &held) == 0 && ::stat(m_path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
           held.st_dev == named.st_dev;
}

void FileLock::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::vector<fs::path> leftoverTemporaries(const std::string& target)
{
    const fs::path file(target);
    // For "app.ini" the prefix is ".app.ini.", 9 characters, so ".app.ini.k3Xz9Q" with its 15
    // fits. The pattern in replaceFileAtomically must keep the same form.
    const std::string prefix = std::string(".").append(file.filename().string()).append(".");
    std::vector<fs::path> found;
    std::error_code error;
    // A folder that cannot be read ends the search, and what was found until then is returned.
    for (fs::directory_iterator it(file.has_parent_path() ? file.parent_path() : fs::path("."), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        std::error_code kind;
        // is_regular_file follows links, so links are ruled out separately.
        if (it->is_regular_file(kind) && !it->is_symlink(kind))
            found.push_back(it->path());
    }
    return found;
}

bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string* problem)
{
    std::string reason;
    // The lambda gives the many early returns one exit, where the reason is passed on if the
    // caller asked for it.
    const bool replaced = [&] {
        const auto found = writeTarget(path, reason);
        if (!found)
            return false;
        const std::string& target = *found;
        // A file the user made read-only stays as it is, as the Windows profile functions leave it.
        // The marks decide as well as access(): root may write anything.
        struct stat old {};
        const bool exists = ::stat(target.c_str(), &old) == 0;
        if (exists && (::access(target.c_str(), W_OK) != 0 || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
            reason = "it is marked read-only";
            return false;
        }
        // A rename would part the file from its other names.
        if (exists && old.st_nlink > 1)
            return writeInPlace(target, bytes, old, reason);

        const fs::path file(target);
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        // The temporary file must be in the target's own folder, because a rename cannot cross
        // file systems.
        std::string pattern = (folder / std::string(".").append(file.filename().string()).append(".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            if (exists && (errno == EACCES || errno == EPERM || errno == EROFS))
                return writeInPlace(target, bytes, old, reason); // a folder the user may not write
            reason = reasonOf(errno);
            return false;
        }
        if (exists) {
            // The owner is set before the mode because changing the owner can clear the set-user
            // and set-group bits.
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
                ::close(fd);
                ::unlink(pattern.c_str());
                return writeInPlace(target, bytes, old, reason); // the owner could not be kept
            }
            ::fchmod(fd, old.st_mode & 07777);
        } else {
            // umask can be read only by setting it, so it is put back at once. mkstemp makes the
            // file private to its owner; with a mask of 022 a new file ends up as 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }

        // The content must reach the disk before the rename, or a crash could leave the name on an
        // incomplete file.
        const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
        const int error = errno;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed || ::rename(pattern.c_str(), target.c_str()) != 0) {
            reason = reasonOf(written && closed ? errno : error);
            ::unlink(pattern.c_str());
            return false;
        }
        // Make the rename itself durable; a failure here leaves a complete file either way.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }();
    if (!replaced && problem)
        *problem = reason;
    return replaced;
}

} // namespace lumbra::platform
