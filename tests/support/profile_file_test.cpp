#include "doubles/profile_double.h"
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

using lumbra::platform::ProfileFile;
using lumbra::platform::ProfileText;
using lumbra::testing::TempSettingsFolder;
namespace fs = std::filesystem;

namespace {

const std::string HandEdited = "; written by hand\r\n"
                               "[Display]\r\n"
                               "FontName.Page Heads=Arial\r\n"
                               "  Columns = 2  \r\n"
                               "; keep this comment\r\n"
                               "\r\n"
                               "[Format]\r\n"
                               "IndentAmount.Print=4\r\n";

// Lets a test make every write beyond a size fail, as a full disk does, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

}  // namespace

TEST(ProfileText, LookupIgnoresCaseAndBlanksAroundNamesAndValues)
{
    const ProfileText text(HandEdited);
    EXPECT_EQ(text.find("display", "FONTNAME.page heads"), "Arial");
    EXPECT_EQ(text.find("DISPLAY", "columns"), "2");
    EXPECT_EQ(text.find("Format", "IndentAmount.Print"), "4");
    EXPECT_FALSE(text.find("Format", "Columns")) << "a key of another section";
    EXPECT_FALSE(text.find("Missing", "Columns"));
    EXPECT_FALSE(text.find("Display", "; keep this comment"));
}

TEST(ProfileText, AcceptsBareLineFeedsAndCarriageReturns)
{
    const ProfileText lf("[A]\nx=1\ny=2\n");
    EXPECT_EQ(lf.find("A", "y"), "2");
    const ProfileText cr("[A]\rx=1\ry=2");
    EXPECT_EQ(cr.find("A", "x"), "1");
    EXPECT_EQ(cr.bytes(), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST(ProfileText, WritesChangeOnlyTheirOwnLine)
{
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"ReplaceKeepsOtherLines", "DISPLAY", "columns", "3",
         "; written by hand\r\n[Display]\r\nFontName.Page Heads=Arial\r\ncolumns=3\r\n; keep this comment\r\n\r\n"
         "[Format]\r\nIndentAmount.Print=4\r\n"},
        {"NewKeyGoesBeforeTheBlankLine", "Display", "ColumnWidth", "0",
         "; written by hand\r\n[Display]\r\nFontName.Page Heads=Arial\r\n  Columns = 2  \r\n; keep this comment\r\n"
         "ColumnWidth=0\r\n\r\n[Format]\r\nIndentAmount.Print=4\r\n"},
        {"NewKeyAtTheEndOfTheLastSection", "format", "Orphan.Print", "1", HandEdited + "Orphan.Print=1\r\n"},
        {"NewSectionAppended", "Print.Laser 1", "Columns", "1", HandEdited + "\r\n[Print.Laser 1]\r\nColumns=1\r\n"},
    };
    for (const Case& c : cases) {
        ProfileText text(HandEdited);
        text.set(c.section, c.key, c.value);
        EXPECT_EQ(text.bytes(), c.expected) << c.name;
        EXPECT_EQ(text.find(c.section, c.key), c.value) << c.name;
    }
}

TEST(ProfileText, ALineBreakInAValueCannotAddLines)
{
    ProfileText text("[Print.Laser 1]\r\n");
    text.set("Print.Laser 1", "OptionalHeading", "Draft\r\n[Debug]\r\nDisableErrorTraps=Yes");
    EXPECT_EQ(text.lines().size(), 2u);
    EXPECT_FALSE(text.find("Debug", "DisableErrorTraps"));
}

TEST(ProfileFile, BareNameLivesInTheSettingsFolderWhichIsCreated)
{
    TempSettingsFolder temp;
    ASSERT_FALSE(fs::exists(temp.folder));
    EXPECT_EQ(temp.profile.getPrivateProfileString("General", "Version", "none", "LMBR.INI"), "none");
    ASSERT_TRUE(temp.profile.writePrivateProfileString("General", "Version", "2.1", "LMBR.INI"));
    EXPECT_EQ(temp.read("LMBR.INI"), "[General]\r\nVersion=2.1\r\n");
    EXPECT_EQ(temp.profile.getPrivateProfileString("general", "VERSION", "none", "LMBR.INI"), "2.1");
    // Nothing but the file itself is left in the folder (no temporary files).
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.folder), fs::directory_iterator()), 1);
}

TEST(ProfileFile, ReadsAgainWhenTheFileChangedOnDisk)
{
    TempSettingsFolder temp;
    temp.write("LMBR.INI", "[A]\r\nx=1\r\n");
    EXPECT_EQ(temp.profile.getPrivateProfileString("A", "x", "", "LMBR.INI"), "1");
    temp.write("LMBR.INI", "[A]\r\nx=22\r\n");  // another size, so the change shows even within one tick
    EXPECT_EQ(temp.profile.getPrivateProfileString("A", "x", "", "LMBR.INI"), "22");
    fs::remove(temp.folder / "LMBR.INI");
    EXPECT_EQ(temp.profile.getPrivateProfileString("A", "x", "gone", "LMBR.INI"), "gone");
}

TEST(ProfileFile, AWriteThatCannotCompleteLeavesTheOldFile)
{
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    temp.profile.getPrivateProfileString("Display", "Columns", "", "LMBR.INI");
    {
        FileSizeLimit full(HandEdited.size());  // the new text is longer: the disk is "full"
        EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "1234567890123", "LMBR.INI"));
    }
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);
    EXPECT_EQ(temp.profile.getPrivateProfileString("Display", "Columns", "", "LMBR.INI"), "2");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.folder), fs::directory_iterator()), 1)
        << "the temporary file was removed";
}

TEST(ProfileFile, ReadOnlyFileAndFolderAreLeftAlone)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    fs::permissions(temp.folder / "LMBR.INI", fs::perms::owner_read);
    EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);

    fs::permissions(temp.folder / "LMBR.INI", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(temp.folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);
}

TEST(ProfileFile, AFileMarkedReadOnlyIsLeftAloneAlsoForRoot)
{
    // Permissions do not stop root, so the marks themselves decide.
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    fs::permissions(temp.folder / "LMBR.INI", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);
}

TEST(ProfileFile, AFolderThatCannotBeMadeFailsTheWrite)
{
    TempSettingsFolder temp;
    std::ofstream(temp.root / "blocker") << "a file where a folder should be";
    ::setenv("XDG_CONFIG_HOME", (temp.root / "blocker" / "config").c_str(), 1);
    EXPECT_FALSE(temp.profile.writePrivateProfileString("A", "x", "1", "LMBR.INI"));
    EXPECT_EQ(temp.profile.getPrivateProfileString("A", "x", "default", "LMBR.INI"), "default");
}

TEST(ProfileFile, WinIniComesFromTheNamedFile)
{
    TempSettingsFolder temp;
    EXPECT_EQ(temp.profile.getProfileString("Windows", "device", "none"), "none")
        << "plain C++ has no system printer";
    temp.useWinIni("[windows]\r\nDevice=Laser 1,HPPCL,LPT1:\r\n[Intl]\r\niMeasure=0\r\n");
    EXPECT_EQ(temp.profile.getProfileString("Windows", "device", ""), "Laser 1,HPPCL,LPT1:");
    EXPECT_EQ(temp.profile.getProfileString("intl", "iMeasure", ""), "0");
    EXPECT_EQ(temp.profile.getProfileString("intl", "sDecimal", "."), ".");
}
