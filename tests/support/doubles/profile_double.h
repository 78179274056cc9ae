// Test doubles for the profile services.
//  - ProfileDouble: in memory; sections and keys case-insensitive; writes can be
//    made to fail; WIN.INI keys set by the test, or [Windows] device answered
//    from a printer service as the platform's profile does.
//  - TempSettingsFolder: the real ProfileFile on a temporary XDG_CONFIG_HOME,
//    for tests that look at the file itself. Restores the environment after.
#pragma once

#include "platform/printer.h"
#include "platform/profile_file.h"
#include "platform/services.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace lumbra::testing {

// Keeps two separate stores: values for private files and winIni for WIN.INI, so a key set in one
// is not found through the other. It is the active profile service until destroyed, when the
// previous one returns.
class ProfileDouble : public platform::ProfileService {
public:
    ProfileDouble() : m_previous(platform::services().profile) { platform::services().profile = this; }
    ~ProfileDouble() override { platform::services().profile = m_previous; }
    ProfileDouble(const ProfileDouble&) = delete;
    ProfileDouble& operator=(const ProfileDouble&) = delete;

    std::string getPrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, const std::string& file) override
    {
        // Counts the private reads only; get(), hasSection() and getProfileString() leave it
        // alone, so a test's own checks do not disturb the number.
        ++reads;
        // The parts are folded and joined by line feeds: file App.ini, section Main, key Left is
        // looked up as APP.INI, MAIN and LEFT.
        const auto found = values.find(fold(file) + "\n" + fold(section) + "\n" + fold(key));
        return found == values.end() ? defaultValue : found->second;
    }
    bool writePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                                   const std::string& file) override
    {
        // Counts attempts: a write refused by failWrites is included, and the value stored before
        // it stays.
        ++writes;
        if (failWrites)
            return false;
        values[fold(file) + "\n" + fold(section) + "\n" + fold(key)] = value;
        return true;
    }
    std::string getProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) override
    {
        // While devicePrinter is set it wins over a device entry in winIni; the other keys still
        // come from the map.
        if (devicePrinter != nullptr && fold(section) == "WINDOWS" && fold(key) == "DEVICE")
            return platform::deviceEntry(devicePrinter->defaultPrinter());
        const auto found = winIni.find(fold(section) + "\n" + fold(key));
        return found == winIni.end() ? defaultValue : found->second;
    }

    // Helpers for the test's own setup and checks.
    void set(const std::string& file, const std::string& section, const std::string& key, const std::string& value)
    {
        // Bypasses failWrites and the write counter, so setup does not show up in what the test
        // measures.
        values[fold(file) + "\n" + fold(section) + "\n" + fold(key)] = value;
    }
    // An absent key gives nullopt, which tells it from a key stored with an empty value.
    std::optional<std::string> get(const std::string& file, const std::string& section, const std::string& key) const
    {
        const auto found = values.find(fold(file) + "\n" + fold(section) + "\n" + fold(key));
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void setWinIni(const std::string& section, const std::string& key, const std::string& value)
    {
        winIni[fold(section) + "\n" + fold(key)] = value;
    }
    bool hasSection(const std::string& file, const std::string& section) const
    {
        const std::string prefix = fold(file) + "\n" + fold(section) + "\n";
        // The map is sorted, so the first key not below the prefix is one of the section's keys if
        // there are any. The line feed at the prefix's end keeps section MAIN from matching MAIN2.
        const auto found = values.lower_bound(prefix);
        return found != values.end() && found->first.compare(0, prefix.size(), prefix) == 0;
    }

    // A test that reads or fills this map directly must use the folded form of the key.
    std::map<std::string, std::string> values;         // "file\nsection\nkey" folded to upper case
    std::map<std::string, std::string> winIni;         // "section\nkey"
    platform::PrinterService* devicePrinter = nullptr; // set: [Windows] device is its default printer
    bool failWrites = false;
    int reads = 0;
    int writes = 0;

private:
    static std::string fold(std::string text)
    {
        // The lambda takes unsigned char because toupper is undefined for negative values, which a
        // plain char above 0x7F can have.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    }
    platform::ProfileService* m_previous;
};

// The constructor saves the environment, makes the folder and then installs its own profile; the
// destructor undoes this. The environment belongs to the whole process, so two of these must be
// nested, not interleaved.
class TempSettingsFolder {
public:
    TempSettingsFolder()
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_oldXdg = old;
        if (const char* old = std::getenv(platform::WinIniVariable))
            m_oldWinIni = old;
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbra_settings_XXXXXX").string();
        // mkdtemp writes the real name over the X's in pattern. The throw comes before anything is
        // changed, which matters because no destructor runs after a failed constructor.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        root = pattern;
        // Only named here, not created, so a test begins without a settings folder until something
        // makes it.
        folder = root / "config";
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        ::unsetenv(platform::WinIniVariable);
        m_previous = platform::services().profile;
        platform::services().profile = &profile;
    }
    ~TempSettingsFolder()
    {
        platform::services().profile = m_previous;
        restore("XDG_CONFIG_HOME", m_oldXdg);
        restore(platform::WinIniVariable, m_oldWinIni);
        std::error_code ignored;
        // A test may have taken rights away from the folder; without the owner's rights its
        // contents could not be removed. Errors are ignored, since the folder may not exist.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(root, ignored);
    }
    TempSettingsFolder(const TempSettingsFolder&) = delete;
    TempSettingsFolder& operator=(const TempSettingsFolder&) = delete;

    // Writes a WIN.INI-format file with the given text and points the profile at it.
    void useWinIni(const std::string& text)
    {
        const std::filesystem::path file = root / "WIN.INI";
        // The stream is a temporary, so the file is flushed and closed before the variable names
        // it.
        std::ofstream(file, std::ios::binary) << text;
        ::setenv(platform::WinIniVariable, file.c_str(), 1);
    }
    // The bytes of a file in the settings folder; empty when it does not exist.
    std::string read(const std::string& name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        // Makes the folder on first use and does nothing when it is there; an existing file is
        // replaced as a whole.
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    std::filesystem::path root;
    std::filesystem::path folder; // XDG_CONFIG_HOME
    platform::ProfileFile profile;

private:
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> m_oldXdg;
    std::optional<std::string> m_oldWinIni;
    platform::ProfileService* m_previous;
};

} // namespace lumbra::testing
