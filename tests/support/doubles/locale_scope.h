// Runs a test under a locale whose numbers use "," and whose clock has no
// AM/PM marker (German, de_DE.UTF-8), as the C library sees it. When the
// system has no such locale, one is compiled with localedef into a temporary
// folder named by LOCPATH. active() is false when neither works.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace lumbra::testing {

class GermanLocale {
public:
    GermanLocale()
    {
        if (const char* old = std::setlocale(LC_ALL, nullptr))
            m_old = old;
        if (const char* path = std::getenv("LOCPATH"))
            m_oldLocPath = path;
        if (std::setlocale(LC_ALL, Name) != nullptr) {
            m_active = true;
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbra_locale_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_folder = pattern;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (m_folder / Name).string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        ::setenv("LOCPATH", m_folder.c_str(), 1);
        m_active = std::setlocale(LC_ALL, Name) != nullptr;
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, m_old.c_str());
        if (m_oldLocPath)
            ::setenv("LOCPATH", m_oldLocPath->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool active() const { return m_active; }

private:
    static constexpr const char* Name = "de_DE.UTF-8";
    std::string m_old = "C";
    std::optional<std::string> m_oldLocPath;
    std::filesystem::path m_folder;
    bool m_active = false;
};

} // namespace lumbra::testing
