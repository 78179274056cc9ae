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

// The parsed lines of one profile file and the lookups on them.
class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(const std::string& bytes);

    // The trimmed value of the first matching key, or nothing.
    std::optional<std::string> find(const std::string& section, const std::string& key) const;
    // Replaces the key's line, or adds it at the end of its section, or adds the section.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // The whole text with CR LF after every line.
    std::string bytes() const;
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    // Index of the section's header line, or npos.
    std::size_t findSection(const std::string& section) const;
    std::vector<std::string> m_lines;
};

// The private-file part of ProfileService on real files, with an in-memory
// cache per file that is re-read only when the file changed on disk.
// WIN.INI comes from the file named by LUMBRA_WININI when that is set;
// otherwise from systemProfileString(), which a platform subclass fills.
class ProfileFile : public ProfileService {
public:
    std::string getPrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, const std::string& file) override;
    bool writePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                                   const std::string& file) override;
    std::string getProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) override;

    // Drops every cached file (the next read goes to disk).
    void forget() { m_cache.clear(); }

protected:
    // The system's own value for a WIN.INI key; none in plain C++.
    virtual std::optional<std::string> systemProfileString(const std::string& section, const std::string& key);

private:
    struct Stamp {
        bool exists = false;
        int64_t size = 0;
        int64_t modified = 0;  // nanoseconds
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Cached {
        Stamp stamp;
        ProfileText text;
    };
    static Stamp stampOf(const std::string& path);
    // The current text of the file at path, from the cache when it is unchanged.
    const ProfileText& load(const std::string& path);

    std::map<std::string, Cached> m_cache;
};

// Replaces the file at path with bytes: a temporary file in the same folder,
// flushed to disk, then renamed over the old one. On failure (also for an
// existing file we may not write) the old file is left as it was and false is
// returned.
bool replaceFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace lumbra::platform
