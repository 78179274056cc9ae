#include "platform/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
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
    const std::string text = trimmed(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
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

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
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

std::size_t ProfileText::findSection(const std::string& section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionOf(m_lines[i]);
        if (name && equalNoCase(*name, section))
            return i;
    }
    return std::string::npos;
}

std::optional<std::string> ProfileText::find(const std::string& section, const std::string& key) const
{
    const std::size_t header = findSection(section);
    if (header == std::string::npos)
        return std::nullopt;
    for (std::size_t i = header + 1; i < m_lines.size() && !sectionOf(m_lines[i]); ++i) {
        const auto name = keyOf(m_lines[i]);
        if (name && equalNoCase(*name, key)) {
            const std::string& line = m_lines[i];
            return trimmed(line.substr(line.find('=') + 1));
        }
    }
    return std::nullopt;
}

void ProfileText::set(const std::string& section, const std::string& key, const std::string& value)
{
    // A line break inside a value would start a line of its own: it becomes a blank.
    std::string line = key + "=" + value;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const std::size_t header = findSection(section);
    if (header == std::string::npos) {
        if (!m_lines.empty() && !trimmed(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + section + "]");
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
    entry.text = now.exists ? ProfileText(readWholeFile(path)) : ProfileText();
    return entry.text;
}

std::string ProfileFile::getPrivateProfileString(const std::string& section, const std::string& key,
                                                 const std::string& defaultValue, const std::string& file)
{
    const auto value = load(resolveProfilePath(file)).find(section, key);
    return value ? *value : defaultValue;
}

bool ProfileFile::writePrivateProfileString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& file)
{
    const std::string path = resolveProfilePath(file);
    if (file.find('/') == std::string::npos) {
        std::error_code error;
        fs::create_directories(settingsFolder(), error);
        if (error)
            return false;
    }
    const ProfileText& current = load(path);
    const bool existed = m_cache[path].stamp.exists;
    ProfileText text = current;
    text.set(section, key, value);
    const std::string bytes = text.bytes();
    // Start-up writes back many keys that already hold their value: leave the file alone then.
    if (existed && bytes == current.bytes())
        return true;
    if (!replaceFileAtomically(path, bytes))
        return false;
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

bool replaceFileAtomically(const std::string& path, const std::string& bytes)
{
    std::error_code error;
    fs::path target(path);
    if (fs::is_symlink(target, error)) {
        // Replace the file the link points to, keeping the link.
        target = fs::canonical(target, error);
        if (error)
            return false;
    }
    // A file the user made read-only stays as it is, as the Windows profile functions leave it.
    // The marks decide as well as access(): root may write anything.
    struct stat current{};
    if (::stat(target.c_str(), &current) == 0 &&
        (::access(target.c_str(), W_OK) != 0 || (current.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
        return false;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;

    struct stat old{};
    if (::stat(target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(pattern.c_str(), target.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace lumbra::platform
