/*
 * Checks when a print run can go without a window system, and which WIN.INI answers it then gets.
 * The decision is made from the parsed command line, a WIN.INI file and the program's own
 * settings. Both tests steer the code through environment variables, which ScopedVariable puts
 * back on leaving the scope, so one row's settings do not reach the next.
 */
#include "print/headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;

// An environment variable set for the scope and put back after it.
class ScopedVariable {
public:
    // A value of nullopt removes the variable for the scope; that differs from setting it to empty
    // text.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        // The old text is copied before setenv or unsetenv runs, because either may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PrintsWithoutWindows, PdfOrFilesForTheBuiltInPrinter)
{
    const fs::path root = fs::temp_directory_path() / ("lumbra_headless_" + std::to_string(::getpid()));
    fs::create_directories(root / "config");
    writeFile(root / "pdf.ini", "[Windows]\r\ndevice=Lumbra PDF,PDF,FILE:\r\n");
    writeFile(root / "laser.ini", "[Windows]\r\ndevice=Laser,HP LaserJet,LPT1:\r\n");
    writeFile(root / "config" / "LMBR.INI", "[General]\r\nPrinter=Lumbra PDF\r\n");
    const ScopedVariable config("XDG_CONFIG_HOME", (root / "config").string());
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> winIni;
        bool headless;
    };
    // In the fourth row LMBR.INI still names the PDF printer, yet false is expected: the device in
    // WIN.INI outranks the settings. They decide only in the fifth row, where LUMBRA_WININI is
    // unset.
    const Row rows[] = {
        {"--pdf alone", {"--pdf=out"}, (root / "laser.ini").string(), true},
        {"--pdf with files", {"--pdf", "X.BAS"}, (root / "laser.ini").string(), true},
        {"WIN.INI names the PDF printer", {"X.BAS"}, (root / "pdf.ini").string(), true},
        {"WIN.INI names a system printer", {"X.BAS"}, (root / "laser.ini").string(), false},
        {"chosen in the settings", {"X.BAS"}, std::nullopt, true},
        {"no files: the window", {"/Q"}, (root / "pdf.ini").string(), false},
    };
    for (const Row& row : rows) {
        const ScopedVariable winIni("LUMBRA_WININI", row.winIni);
        EXPECT_EQ(print::PrintsWithoutWindows(support::ParsePrintCommandLine(row.args)), row.headless) << row.name;
    }
    fs::remove_all(root);
}

class ProfileProbe : public print::HeadlessProfileService {
public:
    using HeadlessProfileService::systemProfileString;
};

TEST(HeadlessProfile, TheWinIniKeysWithoutAWindowSystem)
{
    ProfileProbe profile;
    // LC_ALL overrides LC_MEASUREMENT, so a value from the caller's shell would hide the rows
    // below.
    const ScopedVariable all("LC_ALL", std::nullopt);
    const std::pair<const char*, const char*> rows[] = {
        {"en_US.UTF-8", "1"}, {"en_GB.UTF-8", "1"}, {"de_DE.UTF-8", "0"}, {"C", "0"}, {"en_AU", "0"}};
    for (const auto& [locale, measure] : rows) {
        const ScopedVariable measurement("LC_MEASUREMENT", std::string(locale));
        EXPECT_EQ(profile.systemProfileString("intl", "iMeasure"), std::optional<std::string>(measure)) << locale;
    }
    // Section and key match whatever their case; a key without an answer gives nullopt, not an
    // empty string.
    EXPECT_EQ(profile.systemProfileString("windows", "DEVICE"), std::optional<std::string>("Lumbra PDF,PDF,FILE:"));
    EXPECT_EQ(profile.systemProfileString("Windows", "load"), std::nullopt);
}

} // namespace
} // namespace lumbra::testing
