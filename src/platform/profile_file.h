// Profile files in the Windows format ("[Section]" lines, then "Key=Value"
// lines), written by us instead of QSettings so that hand-edited files keep
// their comments, order, blanks in key names and CR LF line ends.
#pragma once

#include "platform/services.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumbra::platform {

// Where bare settings-file names live: $XDG_CONFIG_HOME, else ~/.config.
std::string settingsFolder();

// A name without a folder is placed in settingsFolder(); any other path is kept.
std::string resolveProfilePath(const std::string& file);

// Names the environment variable that points WIN.INI reads at a file.
inline constexpr const char* WinIniVariable = "LUMBRA_WININI";

// The parsed lines of one profile file and the lookups on them. A UTF-8
// byte-order mark before the first line is kept aside and written back.
class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(const std::string& bytes);

    // The trimmed value of the first matching key, or nothing.
    std::optional<std::string> find(const std::string& section, const std::string& key) const;
    // Replaces the key's line, or adds it at the end of its section, or adds the section.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // Whether set() would change nothing: the key's line reads exactly key=value.
    bool holds(const std::string& section, const std::string& key, const std::string& value) const;
    // The whole text with CR LF after every line.
    std::string bytes() const;
    const std::vector<std::string>& lines() const { return m_lines; }

    // The name a section is written and looked up under: "]", CR and LF, which
    // would end the header line early, become "_"; blanks around it go, as the
    // file's own names lose theirs when read.
    static std::string sectionName(const std::string& section);

private:
    // Index of the section's header line, or npos.
    std::size_t findSection(const std::string& section) const;
    // Index of the key's line in its section, or npos.
    std::size_t findKey(const std::string& section, const std::string& key) const;
    static std::string lineOf(const std::string& key, const std::string& value);
    std::vector<std::string> m_lines;
    bool m_byteOrderMark = false;
};

// The private-file part of ProfileService on real files, with an in-memory
// cache per file that is re-read only when the file changed on disk.
// WIN.INI comes from the file named by LUMBRA_WININI when that is set;
// otherwise from systemProfileString(), which a platform subclass fills.
//
// Writes: each read-change-write holds a lock beside the file (NAME.lock), so
// that programs running at once lose none of each other's keys; the file is
// read afresh under the lock and the collected changes are made to that text.
// A file that exists but could not be read is never written while this object
// lives, nor is anything that is not a regular file (a link is followed to a
// regular file and written through).
class ProfileFile : public ProfileService {
public:
    std::string getPrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, const std::string& file) override;
    bool writePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                                   const std::string& file) override;
    std::string getProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) override;
    void beginWrites() override;
    bool endWrites() override;
    std::string readProblem(const std::string& file) override;
    std::string writeProblem() const override { return m_writeProblem; }

    // Drops every cached file and what was learnt about it (the next read goes to disk).
    void forget();
    // How long a write waits for another program's lock.
    void setLockTimeout(int milliseconds) { m_lockTimeout = milliseconds; }
    // Whole files written so far.
    int filesWritten() const { return m_filesWritten; }

protected:
    // The system's own value for a WIN.INI key; none in plain C++.
    virtual std::optional<std::string> systemProfileString(const std::string& section, const std::string& key);

private:
    struct Stamp {
        bool exists = false;
        int64_t size = 0;
        int64_t modified = 0; // nanoseconds
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Cached {
        Stamp stamp;
        ProfileText text;
    };
    struct Change {
        std::string section;
        std::string key;
        std::string value;
    };
    struct Pending {
        bool inSettingsFolder = false; // the folder is made when missing
        std::vector<Change> changes;
    };
    static Stamp stampOf(const std::string& path);
    // The current text of the file at path, from the cache when it is unchanged,
    // with the changes not yet written applied.
    const ProfileText& load(const std::string& path);
    // load() for a private file; the first time, temporary files that a killed
    // write left beside it are removed.
    const ProfileText& loadPrivate(const std::string& path);
    // Makes the collected changes of one file; false with m_writeProblem set.
    bool flush(const std::string& path, const Pending& pending);

    std::map<std::string, Cached> m_cache;
    std::map<std::string, std::string> m_unreadable; // path: why it could not be read
    std::map<std::string, Pending> m_pending;
    std::vector<std::string> m_cleaned; // paths whose leftover temporary files were looked for
    int m_writeDepth = 0;
    int m_lockTimeout = 2000;
    int m_filesWritten = 0;
    std::string m_writeProblem;
};

} // namespace lumbra::platform
