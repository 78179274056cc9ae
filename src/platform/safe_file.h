// Reading and replacing a settings file without waiting on special files,
// without half-written results and without losing another program's change:
// the file-system half of ProfileFile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumbra::platform {

// Writes all size bytes to fd, going on after a short write or an interrupted
// one; false with errno set when a write failed (EIO when it wrote nothing).
bool writeAll(int fd, const char* data, std::size_t size);

// The bytes of the regular file at path (a link is followed); false with the
// reason otherwise. A FIFO or device is never opened for reading, so it cannot
// make the program wait.
bool readRegularFile(const std::string& path, std::string& bytes, std::string& problem);

// The file a write to path changes: path itself (also when it does not exist
// yet), or the regular file a link at path points to. Nothing, with the
// reason, for anything else.
std::optional<std::string> writeTarget(const std::string& path, std::string& problem);

// The exclusive lock of one file's read-change-write: an flock on NAME.lock
// beside it, removed again when released. Where that cannot be made (a folder
// the user may not write), the file itself is locked: it is then rewritten in
// place, so its inode stays the one locked.
class FileLock {
public:
    // Waits at most timeoutMilliseconds for another holder.
    FileLock(const std::string& target, int timeoutMilliseconds);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool taken() const { return m_taken; }
    const std::string& path() const { return m_path; }

private:
    bool open(const std::string& target);
    // The locked file is still the one the path names (its holder may have removed it).
    bool stillAtPath() const;
    void closeFile();

    std::string m_path;
    int m_fd = -1;
    bool m_ownsFile = false; // the lock file, not the target, is held
    bool m_taken = false;
};

// The temporary files a write killed before its rename left beside target:
// ".NAME." and six letters or digits, as mkstemp makes them.
std::vector<std::filesystem::path> leftoverTemporaries(const std::string& target);

// Replaces the regular file at path (or the regular file a link at path points
// to) with bytes: a temporary file in the same folder, flushed to disk, then
// renamed over the old one, keeping its mode and owner. Where the folder allows
// no new file, or the file has other hard links, or its owner cannot be kept,
// the file is rewritten in place instead, after the room for it was reserved.
// On failure (also for an existing file marked read-only, and for anything
// that is not a regular file) the old file is left as it was, false is
// returned and problem, when given, says why.
bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string* problem = nullptr);

} // namespace lumbra::platform
