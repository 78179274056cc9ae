/*
 * Reads and writes INI-style settings files, keeping comments, blank lines and unknown keys in
 * place. ProfileText holds one file as a list of lines and edits single lines; ProfileFile caches
 * such texts by path and reloads one when the file's stamp changes. A write changes the cached
 * text at once and is also queued, then the outermost endWrites has flush replay the queue onto a
 * fresh read of the file under a lock. A path that could not be read refuses later writes until
 * forget() clears that mark, so settings that were not seen are not overwritten.
 */
#include "platform/profile_file.h"

#include "platform/ascii.h"
#include "platform/safe_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbra::platform {

namespace fs = std::filesystem;

namespace {

// The section named by a "[name]" line; nothing for any other line.
std::optional<std::string> sectionOf(const std::string& line)
{
    // Most lines are keys: they are told apart without a copy.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '[')
        return std::nullopt;
    const std::string_view text = trimmed(line);
    // A header without "]" still counts, its name running to the end of the line; text after "]"
    // is ignored, so "[ Fonts ] x" gives "Fonts".
    const std::size_t close = text.find(']');
    return std::string(trimmed(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
}

// The key of a "key=value" line; nothing for comments and lines without "=".
std::optional<std::string> keyOf(const std::string& line)
{
    const std::string_view text = trimmed(line);
    if (text.empty() || text.front() == ';' || text.front() == '[')
        return std::nullopt;
    // The first "=" ends the key, so a value may contain more of them: "a=b=c" has key "a" and
    // value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return std::string(trimmed(text.substr(0, equals)));
}

} // namespace

std::string settingsFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over, since it would make the settings depend on the
    // working folder.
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
    // A name with a slash is used as given; a bare name belongs to the settings folder.
    // writePrivateProfileString applies the same test to decide whether that folder may be
    // created.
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
    // CR LF, a lone CR and a lone LF each end one line. A break at the very end adds no empty
    // line, so "a\r\n" gives one line and bytes() can end each line without the file growing.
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

// Replaces characters that would end a header early, so "a]b" becomes "a_b". Searching and writing
// both go through here; otherwise a section written under such a name would not be found again and
// each write would add another.
std::string ProfileText::sectionName(const std::string& section)
{
    std::string name(trimmed(section));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == ']' || c == '\r' || c == '\n'; }, '_');
    return name;
}

std::size_t ProfileText::findSection(const std::string& section) const
{
    const std::string wanted = sectionName(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionOf(m_lines[i]);
        if (name && equalsIgnoringCase(*name, wanted))
            return i;
    }
    return std::string::npos;
}

// Only the first section of that name is searched, up to the next header, and the first matching
// key wins. Duplicates further down are not seen, and set picks the same line.
std::size_t ProfileText::findKey(const std::string& section, const std::string& key) const
{
    const std::size_t header = findSection(section);
    if (header == std::string::npos)
        return std::string::npos;
    for (std::size_t i = header + 1; i < m_lines.size() && !sectionOf(m_lines[i]); ++i) {
        const auto name = keyOf(m_lines[i]);
        if (name && equalsIgnoringCase(*name, key))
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
    return std::string(trimmed(std::string_view(line).substr(line.find('=') + 1)));
}

// Compares the whole line, more strictly than find does: "Key = 1" has the value "1" but does not
// hold it, so writing "1" still rewrites the line as "Key=1".
bool ProfileText::holds(const std::string& section, const std::string& key, const std::string& value) const
{
    const std::size_t at = findKey(section, key);
    return at != std::string::npos && m_lines[at] == lineOf(key, value);
}

std::string ProfileText::lineOf(const std::string& key, const std::string& value)
{
    // A line break inside a value would start a line of its own: it becomes a blank.
    std::string line = key + "=" + value;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

void ProfileText::set(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = lineOf(key, value);
    const std::size_t header = findSection(section);
    if (header == std::string::npos) {
        // A blank line separates the new section from what stands before, unless the text is empty
        // or already ends in a blank line.
        if (!m_lines.empty() && !trimmed(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back(std::string("[").append(sectionName(section)).append("]"));
        m_lines.push_back(line);
        return;
    }
    std::size_t lastContent = header; // the new key goes after it, before blank lines
    std::size_t i = header + 1;
    for (; i < m_lines.size() && !sectionOf(m_lines[i]); ++i) {
        const auto name = keyOf(m_lines[i]);
        if (name && equalsIgnoringCase(*name, key)) {
            m_lines[i] = line;
            return;
        }
        if (!trimmed(m_lines[i]).empty())
            lastContent = i;
    }
    // With the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8, the new
    // line goes in at 7 and the blank line stays between the sections. Comments count as content,
    // so the key goes below them.
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), line);
}

std::string ProfileText::bytes() const
{
    std::string out;
    if (m_byteOrderMark)
        out = "\xEF\xBB\xBF";
    // Line ends come out as CR LF whatever they were, so a file with bare LF differs from its own
    // bytes() and is rewritten by the next flush.
    for (const std::string& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

ProfileFile::Stamp ProfileFile::stampOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // The time is kept in nanoseconds, and the inode tells a file that was replaced by another of
    // equal size and time. A missing file has the default stamp, so its absence can be cached too.
    return {true, static_cast<int64_t>(info.st_size),
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<uint64_t>(info.st_ino)};
}

// The stamp is taken before the bytes are read: a change made in between leaves an older stamp in
// the cache, and the next call reads again instead of keeping stale text.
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
    // Changes queued in an open batch are not on disk yet, so they are replayed on a reload;
    // without this, a file changed by another program would hide them from readers.
    if (const auto pending = m_pending.find(path); pending != m_pending.end())
        for (const Change& change : pending->second.changes)
            entry.text.set(change.section, change.key, change.value);
    return entry.text;
}

const ProfileText& ProfileFile::loadPrivate(const std::string& path)
{
    // Clearing up is tried once per path until forget(), even if the lock was not obtained. The
    // first listing avoids taking a lock when there is nothing to remove; the second, made under
    // the lock, decides what is deleted.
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

// Queued writes are kept, so a call inside a batch loses none of them: the next load replays them
// onto the newly read text.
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
    // Loading first fills m_unreadable, so the answer does not depend on an earlier read.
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
        m_writeProblem = "it could not be read: " + found->second;
        return false;
    }
    // Start-up writes back many keys that already hold their value: leave the file alone then.
    if (m_cache[path].stamp.exists && current.holds(section, key, value))
        return true;
    Pending& pending = m_pending[path];
    pending.inSettingsFolder = file.find('/') == std::string::npos;
    pending.changes.push_back({section, key, value});
    // The cached text changes now, so a read inside the batch sees the new value before it reaches
    // the disk.
    m_cache[path].text.set(section, key, value);
    // Inside a batch true means only that the change is queued; whether it was written is known
    // from the outermost endWrites.
    if (m_writeDepth > 0)
        return true;
    // A single write is a batch of one: raising the depth to 1 lets endWrites bring it back to 0
    // and flush.
    ++m_writeDepth;
    return endWrites();
}

void ProfileFile::beginWrites()
{
    ++m_writeDepth;
}

bool ProfileFile::endWrites()
{
    // Only the outermost call writes, so batches may nest; a call without a matching beginWrites
    // does nothing.
    if (m_writeDepth == 0 || --m_writeDepth > 0)
        return true;
    bool allMade = true;
    std::map<std::string, Pending> pending;
    // The queue is emptied before flushing, so changes that fail are dropped and not replayed by
    // later loads. One failing file does not stop the others.
    pending.swap(m_pending);
    for (const auto& [path, writes] : pending) {
        if (!flush(path, writes)) {
            allMade = false;
            m_cache.erase(path); // the next read shows the file as it stayed
        }
    }
    return allMade;
}

// Takes the lock before reading and holds it until return, so reading, merging and replacing are
// one step to programs that honour the lock. Replaying single changes, instead of writing the
// cached text, keeps keys that another program has set meanwhile.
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
    // The file may hold the changes already (another program made them): leave it alone then.
    if (!existed || bytes != old) {
        if (!replaceFileAtomically(*target, bytes, &m_writeProblem))
            return false;
        ++m_filesWritten;
    }
    Cached& entry = m_cache[path];
    // Stamped after the replacement and still under the lock, so the next load accepts this text
    // without reading the file again.
    entry.stamp = stampOf(path);
    entry.text = std::move(text);
    return true;
}

std::string ProfileFile::getProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue)
{
    // A non-empty variable names the file to read and replaces the system lookup entirely: a key
    // missing there gives the default value.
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

} // namespace lumbra::platform
