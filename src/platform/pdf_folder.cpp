/*
 * Works out folder paths as text; the resulting folder is neither created nor checked.
 * EffectivePdfFolder interprets the setting and hands a blank one to DocumentsFolder, which tries
 * the user-dirs.dirs entry before falling back to Documents under home. Results of both pass
 * through cleaned, so no trailing slash survives except in "/" itself.
 */
#include "platform/pdf_folder.h"

#include "platform/profile_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumbra::platform {

namespace {

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string cleaned(const std::string& path)
{
    // Normalising is lexical, so links are not followed, and it keeps a final slash: "/a/x/../b/"
    // becomes "/a/b/", which the loop shortens to "/a/b".
    std::string clean = std::filesystem::path(path).lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path; empty when not there.
std::string userDirsDocuments(const std::string& home)
{
    std::ifstream file(settingsFolder() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        line = trimmed(line);
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded, by cutting its five characters: "$HOME/Papers" becomes
        // "/home/u/Papers" when home is "/home/u".
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // The first matching line decides; a relative value counts as absent.
        return value.empty() || value[0] != '/' ? std::string() : cleaned(value);
    }
    return {};
}

} // namespace

std::string DocumentsFolder()
{
    const std::string home = homeFolder();
    if (std::string documents = userDirsDocuments(home); !documents.empty())
        return documents;
    return cleaned(home + "/Documents");
}

std::string EffectivePdfFolder(const std::string& setting)
{
    const std::string folder = trimmed(setting);
    if (folder.empty())
        return DocumentsFolder();
    if (folder == "~")
        return cleaned(homeFolder());
    // A name like "~bob" does not match here and becomes a plain folder under home.
    if (folder.rfind("~/", 0) == 0)
        return cleaned(homeFolder() + folder.substr(1));
    if (folder[0] != '/')
        return cleaned(homeFolder() + "/" + folder);
    return cleaned(folder);
}

} // namespace lumbra::platform
