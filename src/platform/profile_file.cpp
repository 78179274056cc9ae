#include "platform/profile_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbra::platform {

namespace fs = std::filesystem;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// The section named by a "[name]" line; nothing for any other line.
std::optional<std::string> sectionOf(const std::string& line)
{
    // Most lines are keys: they are told apart without a copy.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '[')
        return std::nullopt;
    const std::string text = trimmed(line);
    const std::size_t close = text.find(']');
    return trimmed(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// The key of a "key=value" line; nothing for comments and lines without "=".
std::optional<std::string> keyOf(const std::string& line)
{
    const std::string text = trimmed(line);
    if (text.empty() || text.front() == ';' || text.front() == '[')
        return std::nullopt;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    return trimmed(text.substr(0, equals));
}

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// The bytes of the regular file at path (a link is followed). A FIFO or device
// is never opened for reading, so it cannot make the program wait.
bool readRegularFile(const std::string& path, std::string& bytes, std::string& problem)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = reasonOf(errno);
        return false;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = "it is not a regular file";
        return false;
    }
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
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The file a write to path changes: path itself, or the regular file a link at
// path points to. Nothing (with the reason) for anything else.
std::optional<std::string> writeTarget(const std::string& path, std::string& problem)
{
    struct stat entry{};
    if (::lstat(path.c_str(), &entry) != 0) {
        if (errno == ENOENT)
            return path;  // a new file
        problem = reasonOf(errno);
        return std::nullopt;
    }
    if (S_ISLNK(entry.st_mode)) {
        std::error_code error;
        const fs::path target = fs::canonical(path, error);
        struct stat info{};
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

// The exclusive lock of one file's read-change-write: an flock on NAME.lock
// beside it, removed again when released. Where that cannot be made (a folder
// the user may not write), the file itself is locked: it is then rewritten in
// place, so its inode stays the one locked.
class FileLock {
public:
    FileLock(const std::string& target, int timeoutMilliseconds) : m_path(target + ".lock")
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        for (;;) {
            if (m_fd < 0 && !open(target))
                return;
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                if (!m_ownsFile || stillAtPath())
                    break;
                // The holder removed the file while this one waited on it: open the path again.
                closeFile();
                continue;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                closeFile();
                m_taken = true;  // no locks on this file system: go on without one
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
    ~FileLock()
    {
        if (m_fd >= 0 && m_ownsFile)
            ::unlink(m_path.c_str());
        closeFile();
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool taken() const { return m_taken; }
    const std::string& path() const { return m_path; }

private:
    bool open(const std::string& target)
    {
        // Read access is all flock needs, so a lock file another user left can still be used.
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        m_ownsFile = m_fd >= 0;
        if (m_fd < 0)
            m_fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            m_taken = true;  // neither exists nor can be made: the write fails on its own
        return m_fd >= 0;
    }
    bool stillAtPath() const
    {
        struct stat held{};
        struct stat named{};
        return ::fstat(m_fd, &held) == 0 && ::stat(m_path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
               held.st_dev == named.st_dev;
    }
    void closeFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    std::string m_path;
    int m_fd = -1;
    bool m_ownsFile = false;
    bool m_taken = false;
};

// The temporary files a write killed before its rename left beside target:
// ".NAME." and six letters or digits, as mkstemp makes them.
std::vector<fs::path> leftoverTemporaries(const std::string& target)
{
    const fs::path file(target);
    const std::string prefix = std::string(".").append(file.filename().string()).append(".");
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(file.has_parent_path() ? file.parent_path() : fs::path("."), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        std::error_code kind;
        if (it->is_regular_file(kind) && !it->is_symlink(kind))
            found.push_back(it->path());
    }
    return found;
}

// Rewrites the file in place: the room is reserved first, so that a full disk
// fails before any old byte is overwritten.
bool writeInPlace(const std::string& target, const std::string& bytes, const struct stat& old, std::string& problem)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = reasonOf(errno);
        return false;
    }
    const auto size = static_cast<off_t>(bytes.size());
    if (size > old.st_size) {
        const int reserved = ::posix_fallocate(fd, old.st_size, size - old.st_size);
        if (reserved != 0) {
            ::ftruncate(fd, old.st_size);
            ::close(fd);
            problem = reasonOf(reserved);
            return false;
        }
    }
    const bool written = writeAll(fd, bytes) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        problem = reasonOf(written ? errno : error);
        return false;
    }
    return true;
}

}  // namespace

std::string settingsFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.config";
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return std::string(entry->pw_dir) + "/.config";
    return ".config";
}

std::string resolveProfilePath(const std::string& file)
{
    if (file.find('/') != std::string::npos)
        return file;
    return settingsFolder() + "/" + file;
}

ProfileText::ProfileText(const std::string& bytes)
{
    std::size_t at = 0;
    // An editor's UTF-8 mark would otherwise become part of the first line.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_byteOrderMark = true;
        at = 3;
    }
    while (at < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            m_lines.push_back(bytes.substr(at));
            break;
        }
        m_lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
        if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n')
            ++at;
    }
}

std::string ProfileText::sectionName(const std::string& section)
{
    std::string name = trimmed(section);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == ']' || c == '\r' || c == '\n'; }, '_');
    return name;
}

std::size_t ProfileText::findSection(const std::string& section) const
{
    const std::string wanted = sectionName(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionOf(m_lines[i]);
        if (name && equalNoCase(*name, wanted))
            return i;
    }
    return std::string::npos;
}

std::size_t ProfileText::findKey(const std::string& section, const std::string& key) const
{
    const std::size_t header = findSection(section);
    if (header == std::string::npos)
        return std::string::npos;
    for (std::size_t i = header + 1; i < m_lines.size() && !sectionOf(m_lines[i]); ++i) {
        const auto name = keyOf(m_lines[i]);
        if (name && equalNoCase(*name, key))
            return i;
    }
    return std::string::npos;
}

std::optional<std::string> ProfileText::find(const std::string& section, const std::string& key) const
{
    const std::size_t at = findKey(section, key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::string& line = m_lines[at];
    return trimmed(line.substr(line.find('=') + 1));
}

bool ProfileText::holds(const std::string& section, const std::string& key, const std::string& value) const
{
    const std::size_t at = findKey(section, key);
    return at != std::string::npos && m_lines[at] == lineOf(key, value);
}

std::string ProfileText::lineOf(const std::string& key, const std::string& value)
{
    // A line break inside a value would start a line of its own: it becomes a blank.
    std::string line = key + "=" + value;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

void ProfileText::set(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = lineOf(key, value);
    const std::size_t header = findSection(section);
    if (header == std::string::npos) {
        if (!m_lines.empty() && !trimmed(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back(std::string("[").append(sectionName(section)).append("]"));
        m_lines.push_back(line);
        return;
    }
    std::size_t lastContent = header;  // the new key goes after it, before blank lines
    std::size_t i = header + 1;
    for (; i < m_lines.size() && !sectionOf(m_lines[i]); ++i) {
        const auto name = keyOf(m_lines[i]);
        if (name && equalNoCase(*name, key)) {
            m_lines[i] = line;
            return;
        }
        if (!trimmed(m_lines[i]).empty())
            lastContent = i;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), line);
}

std::string ProfileText::bytes() const
{
    std::string out;
    if (m_byteOrderMark)
        out = "\xEF\xBB\xBF";
    for (const std::string& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

ProfileFile::Stamp ProfileFile::stampOf(const std::string& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, static_cast<int64_t>(info.st_size),
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<uint64_t>(info.st_ino)};
}

const ProfileText& ProfileFile::load(const std::string& path)
{
    const Stamp now = stampOf(path);
    auto found = m_cache.find(path);
    if (found != m_cache.end() && found->second.stamp == now)
        return found->second.text;
    Cached& entry = m_cache[path];
    entry.stamp = now;
    entry.text = ProfileText();
    if (now.exists) {
        std::string bytes;
        std::string problem;
        if (readRegularFile(path, bytes, problem))
            entry.text = ProfileText(bytes);
        else
            m_unreadable.emplace(path, problem);
    }
    if (const auto pending = m_pending.find(path); pending != m_pending.end())
        for (const Change& change : pending->second.changes)
            entry.text.set(change.section, change.key, change.value);
    return entry.text;
}

const ProfileText& ProfileFile::loadPrivate(const std::string& path)
{
    if (std::find(m_cleaned.begin(), m_cleaned.end(), path) == m_cleaned.end()) {
        m_cleaned.push_back(path);
        std::string problem;
        if (const auto target = writeTarget(path, problem); target && !leftoverTemporaries(*target).empty()) {
            // Under the lock: a running write's temporary file is not left over.
            const FileLock lock(*target, m_lockTimeout);
            if (lock.taken())
                for (const fs::path& leftover : leftoverTemporaries(*target))
                    ::unlink(leftover.c_str());
        }
    }
    return load(path);
}

void ProfileFile::forget()
{
    m_cache.clear();
    m_unreadable.clear();
    m_cleaned.clear();
}

std::string ProfileFile::getPrivateProfileString(const std::string& section, const std::string& key,
                                                 const std::string& defaultValue, const std::string& file)
{
    const auto value = loadPrivate(resolveProfilePath(file)).find(section, key);
    return value ? *value : defaultValue;
}

std::string ProfileFile::readProblem(const std::string& file)
{
    const std::string path = resolveProfilePath(file);
    loadPrivate(path);
    const auto found = m_unreadable.find(path);
    return found == m_unreadable.end() ? std::string() : found->second;
}

bool ProfileFile::writePrivateProfileString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& file)
{
    const std::string path = resolveProfilePath(file);
    const ProfileText& current = loadPrivate(path);
    if (const auto found = m_unreadable.find(path); found != m_unreadable.end()) {
        m_writeProblem = "it could not be read (" + found->second + ")";
        return false;
    }
    // Start-up writes back many keys that already hold their value: leave the file alone then.
    if (m_cache[path].stamp.exists && current.holds(section, key, value))
        return true;
    Pending& pending = m_pending[path];
    pending.inSettingsFolder = file.find('/') == std::string::npos;
    pending.changes.push_back({section, key, value});
    m_cache[path].text.set(section, key, value);
    if (m_writeDepth > 0)
        return true;
    ++m_writeDepth;
    return endWrites();
}

void ProfileFile::beginWrites()
{
    ++m_writeDepth;
}

bool ProfileFile::endWrites()
{
    if (m_writeDepth == 0 || --m_writeDepth > 0)
        return true;
    bool allMade = true;
    std::map<std::string, Pending> pending;
    pending.swap(m_pending);
    for (const auto& [path, writes] : pending) {
        if (!flush(path, writes)) {
            allMade = false;
            m_cache.erase(path);  // the next read shows the file as it stayed
        }
    }
    return allMade;
}

bool ProfileFile::flush(const std::string& path, const Pending& pending)
{
    if (pending.inSettingsFolder) {
        std::error_code error;
        fs::create_directories(settingsFolder(), error);
        if (error) {
            m_writeProblem = error.message();
            return false;
        }
    }
    const auto target = writeTarget(path, m_writeProblem);
    if (!target)
        return false;
    const FileLock lock(*target, m_lockTimeout);
    if (!lock.taken()) {
        m_writeProblem = "another program holds its lock " + lock.path();
        return false;
    }
    // Read again under the lock: another program may have written since.
    std::string old;
    const bool existed = stampOf(*target).exists;
    if (existed && !readRegularFile(*target, old, m_writeProblem)) {
        m_unreadable.emplace(path, m_writeProblem);
        return false;
    }
    ProfileText text(old);
    for (const Change& change : pending.changes)
        text.set(change.section, change.key, change.value);
    const std::string bytes = text.bytes();
    // Start-up writes back many keys that already hold their value: leave the file alone then.
    if (!existed || bytes != old) {
        if (!replaceFileAtomically(*target, bytes, &m_writeProblem))
            return false;
        ++m_filesWritten;
    }
    Cached& entry = m_cache[path];
    entry.stamp = stampOf(path);
    entry.text = std::move(text);
    return true;
}

std::string ProfileFile::getProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue)
{
    const char* winIni = std::getenv(WinIniVariable);
    std::optional<std::string> value;
    if (winIni && winIni[0] != '\0')
        value = load(winIni).find(section, key);
    else
        value = systemProfileString(section, key);
    return value ? *value : defaultValue;
}

std::optional<std::string> ProfileFile::systemProfileString(const std::string&, const std::string&)
{
    return std::nullopt;
}

bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string* problem)
{
    std::string reason;
    const bool replaced = [&] {
        const auto found = writeTarget(path, reason);
        if (!found)
            return false;
        const std::string& target = *found;
        // A file the user made read-only stays as it is, as the Windows profile functions leave it.
        // The marks decide as well as access(): root may write anything.
        struct stat old{};
        const bool exists = ::stat(target.c_str(), &old) == 0;
        if (exists &&
            (::access(target.c_str(), W_OK) != 0 || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
            reason = "it is marked read-only";
            return false;
        }
        // A rename would part the file from its other names.
        if (exists && old.st_nlink > 1)
            return writeInPlace(target, bytes, old, reason);

        const fs::path file(target);
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        std::string pattern = (folder / std::string(".").append(file.filename().string()).append(".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            if (exists && (errno == EACCES || errno == EPERM || errno == EROFS))
                return writeInPlace(target, bytes, old, reason);  // a folder the user may not write
            reason = reasonOf(errno);
            return false;
        }
        if (exists) {
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
                ::close(fd);
                ::unlink(pattern.c_str());
                return writeInPlace(target, bytes, old, reason);  // the owner could not be kept
            }
            ::fchmod(fd, old.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }

        const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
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

}  // namespace lumbra::platform
