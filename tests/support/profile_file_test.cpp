/*
 * Tests the settings files at two levels: ProfileText, which finds and changes keys in a text held
 * in memory, and ProfileFile, which reads and writes such texts on disk. The text tests compare
 * whole byte sequences, since a change may touch only its own line. The file tests use a private
 * settings folder and check that a failed or refused write leaves the old content. Permission
 * cases run through runUnprivileged, because root is not stopped by file modes. Other cases use
 * links, locks, size limits and several processes at once.
 */
#include "doubles/profile_double.h"
#include "doubles/unprivileged.h"
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using lumbra::platform::ProfileFile;
using lumbra::platform::ProfileText;
using lumbra::testing::giveToUnprivileged;
using lumbra::testing::runUnprivileged;
using lumbra::testing::TempSettingsFolder;
using lumbra::testing::unprivilegedUser;
namespace fs = std::filesystem;

namespace {

// Has what a rewrite could easily lose: a comment before the first section, blanks around a key
// and its value, a comment inside a section and a blank line between sections.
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
        // The old limit is read first, since both the new limit and the destructor need it.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error
        // instead, which is what the code under test has to handle, so it must be in place before
        // the limit is.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without being root.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler, so there is no moment in which a long
        // write could end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST(ProfileText, LookupIgnoresCaseAndBlanksAroundNamesAndValues)
{
    const ProfileText text(HandEdited);
    EXPECT_EQ(text.find("display", "FONTNAME.page heads"), "Arial");
    EXPECT_EQ(text.find("DISPLAY", "columns"), "2");
    EXPECT_EQ(text.find("Format", "IndentAmount.Print"), "4");
    EXPECT_FALSE(text.find("Format", "Columns")) << "a key of another section";
    EXPECT_FALSE(text.find("Missing", "Columns"));
    // A comment line cannot be found as a key.
    EXPECT_FALSE(text.find("Display", "; keep this comment"));
}

TEST(ProfileText, AcceptsBareLineFeedsAndCarriageReturns)
{
    const ProfileText lf("[A]\nx=1\ny=2\n");
    EXPECT_EQ(lf.find("A", "y"), "2");
    const ProfileText cr("[A]\rx=1\ry=2");
    EXPECT_EQ(cr.find("A", "x"), "1");
    // Whatever line ends came in, CR LF goes out, also after the last line, which had none here.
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
    // The replaced line takes the caller's spelling and loses its blanks, while the header keeps
    // [Display]. A new key goes after the section's last line that is not blank, so the gap before
    // the next section stays. A new section is set off by a blank line.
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
        // Each case starts from a fresh copy, so the expected texts do not depend on the order of
        // the cases.
        ProfileText text(HandEdited);
        text.set(c.section, c.key, c.value);
        EXPECT_EQ(text.bytes(), c.expected) << c.name;
        EXPECT_EQ(text.find(c.section, c.key), c.value) << c.name;
    }
}

TEST(ProfileText, AByteOrderMarkIsNotPartOfTheFirstSection)
{
    // Taken as part of the first line, the three mark bytes would hide the header: the lookup
    // would fail, and the write would append a second [Display].
    const std::string marked = "\xEF\xBB\xBF[Display]\r\nColumns=3\r\n";
    ProfileText text(marked);
    EXPECT_EQ(text.find("Display", "Columns"), "3");
    text.set("Display", "ColumnWidth", "0");
    EXPECT_EQ(text.bytes(), marked + "ColumnWidth=0\r\n") << "one [Display], and the mark stays where it was";
}

TEST(ProfileText, SectionNamesCannotEndTheirHeaderLine)
{
    // Printer names come from outside; the program's section names must stay one header line.
    const std::string injected = "Print.Laser]\r\n[Debug]\r\nDisableErrorTraps=Yes\r\n[x";
    ProfileText text("[Display]\r\nColumns=1\r\n");
    text.set(injected, "Columns", "2");
    text.set(injected, "Margins", "1 2 3 4");
    EXPECT_FALSE(text.find("Debug", "DisableErrorTraps"));
    // The raw name still finds its section, so find must treat a name the same way set does.
    EXPECT_EQ(text.find(injected, "Columns"), "2");
    // The six lines are the two old ones, a blank line, one header and the two keys. A header that
    // was not recognised on the second call would have added more.
    EXPECT_EQ(text.lines().size(), 6u) << "one new section, written once";

    text.set("Print.Blank ", "Columns", "3");
    text.set("Print.Blank ", "Columns", "4");
    // Three more than before: a blank line, the header and one key, whose value the second call
    // replaced.
    EXPECT_EQ(text.lines().size(), 9u) << "a name ending in a blank finds its section again";

    // Sections already in the file read as they stand: the name ends at the first "]".
    const ProfileText handMade("[Print.A]B]\r\nColumns=5\r\n");
    EXPECT_EQ(handMade.find("Print.A", "Columns"), "5");
}

TEST(ProfileText, ALineBreakInAValueCannotAddLines)
{
    ProfileText text("[Print.Laser 1]\r\n");
    text.set("Print.Laser 1", "OptionalHeading", "Draft\r\n[Debug]\r\nDisableErrorTraps=Yes");
    // The header and one key line: the breaks in the value did not start lines of their own, so no
    // [Debug] section came into being.
    EXPECT_EQ(text.lines().size(), 2u);
    EXPECT_FALSE(text.find("Debug", "DisableErrorTraps"));
}

TEST(ProfileFile, BareNameLivesInTheSettingsFolderWhichIsCreated)
{
    TempSettingsFolder temp;
    // Reading works without the folder and gives the default; the folder is made by the write.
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
    temp.write("LMBR.INI", "[A]\r\nx=22\r\n"); // another size, so the change shows even within one tick
    EXPECT_EQ(temp.profile.getPrivateProfileString("A", "x", "", "LMBR.INI"), "22");
    // A file that has gone counts as a change as well: the value read before must not be served
    // from memory.
    fs::remove(temp.folder / "LMBR.INI");
    EXPECT_EQ(temp.profile.getPrivateProfileString("A", "x", "gone", "LMBR.INI"), "gone");
}

TEST(ProfileFile, AWriteThatCannotCompleteLeavesTheOldFile)
{
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    // Read once before the failure, so that the last checks also show that the refused value did
    // not stay in memory.
    temp.profile.getPrivateProfileString("Display", "Columns", "", "LMBR.INI");
    {
        // The new line has 21 characters where the old one had 15, so the text goes 6 bytes over
        // the limit. The block ends before the checks, which lifts the limit again.
        FileSizeLimit full(HandEdited.size()); // the new text is longer: the disk is "full"
        EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "1234567890123", "LMBR.INI"));
    }
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);
    EXPECT_EQ(temp.profile.getPrivateProfileString("Display", "Columns", "", "LMBR.INI"), "2");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.folder), fs::directory_iterator()), 1)
        << "the temporary file was removed";
}

// Goes through two states of one file: first the file is read-only, then the file may be written
// but its folder may not. The writes run as an ordinary user, while the test process sets the
// modes and looks at the result.
TEST(ProfileFile, AReadOnlyFileIsLeftAloneAndAReadOnlyFolderIsWrittenInPlace)
{
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    const fs::path file = temp.folder / "LMBR.INI";
    // The other user must be able to pass through the root folder to reach the settings file at
    // all.
    fs::permissions(temp.root, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    giveToUnprivileged(file);
    fs::permissions(file, fs::perms::owner_read);
    // Gives 1 for a write that was made and 0 for one that was refused. The helper's own 125 and
    // 126 match neither, so a child that could not run fails the test. The profile is made inside,
    // so it starts without anything read earlier.
    const auto writeColumns = [&] {
        ProfileFile profile;
        return profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI") ? 1 : 0;
    };
    EXPECT_EQ(runUnprivileged(writeColumns), 0) << "a file the user may not write is refused";
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);

    // The folder allows no temporary file, the file itself may be written: it is, in place.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No one has write permission on the folder now, so an ordinary user cannot create a temporary
    // file there and rename it over the old one.
    fs::permissions(temp.folder,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    struct stat before {};
    ::stat(file.c_str(), &before);
    EXPECT_EQ(runUnprivileged(writeColumns), 1) << "the write succeeds";
    EXPECT_EQ(ProfileText(temp.read("LMBR.INI")).find("Display", "Columns"), "3");
    struct stat after {};
    ::stat(file.c_str(), &after);
    // A file put in place by a rename would have another inode number. The same number means the
    // bytes were written into the existing file, and so owner and mode stay as they were.
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(after.st_uid, unprivilegedUser());
    // Octal 0640 is the mode set above: read and write for the owner, read for the group.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.folder), fs::directory_iterator()), 1);
}

TEST(ProfileFile, AFileWithOtherNamesOrAnotherOwnerKeepsThem)
{
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    const fs::path file = temp.folder / "LMBR.INI";
    const fs::path other = temp.root / "shared.ini";
    // Replacing the settings file by a rename would leave this second name on the old content, so
    // such a file has to be written in place.
    fs::create_hard_link(file, other);
    ASSERT_TRUE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    EXPECT_TRUE(fs::equivalent(file, other)) << "the hard link still names the settings file";
    EXPECT_EQ(ProfileText(temp.read("LMBR.INI")).find("Display", "Columns"), "3");
    const std::string written = temp.read("LMBR.INI");
    {
        // The file now holds Columns=3, and the refused line would be 12 characters longer.
        // Writing in place has no untouched old copy to fall back on, so this case is tested apart
        // from the one with a temporary file.
        FileSizeLimit full(written.size()); // in place too, a full disk leaves the old file whole
        EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "1234567890123", "LMBR.INI"));
    }
    EXPECT_EQ(temp.read("LMBR.INI"), written);

    // With one name left, the next part tests the owner alone and not the link count again.
    fs::remove(other);
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    // The number only has to differ from root's, so that a change of owner would show.
    ASSERT_EQ(::chown(file.c_str(), 4321, 4321), 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(temp.profile.writePrivateProfileString("Display", "Columns", "4", "LMBR.INI"));
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_uid, 4321u) << "root writing a user's file leaves it the user's";
    EXPECT_EQ(info.st_gid, 4321u);
    // The mode must survive too; a wider one would let other users read the file.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// If the old text cannot be read, writing one key would replace everything else in the file. Each
// case therefore puts something unreadable under the settings name, and the test checks that it is
// reported, gives defaults and stays as it was.
TEST(ProfileFile, AFileThatCannotBeReadIsNeverWritten)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"WritableButNotReadable",
         [](const fs::path& file) {
             std::ofstream(file, std::ios::binary) << HandEdited;
             giveToUnprivileged(file);
             fs::permissions(file, fs::perms::owner_write);
         }},
        {"NoAccessAtAll",
         [](const fs::path& file) {
             std::ofstream(file, std::ios::binary) << HandEdited;
             giveToUnprivileged(file);
             // Comes after the text is written, because without root rights the file could no
             // longer be opened for that.
             fs::permissions(file, fs::perms::none);
         }},
        {"Fifo", [](const fs::path& file) { ::mkfifo(file.c_str(), 0666); }},
        {"Folder", [](const fs::path& file) { fs::create_directory(file); }},
    };
    for (const Case& c : cases) {
        TempSettingsFolder temp;
        fs::create_directories(temp.folder);
        fs::permissions(temp.root, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        // The folder itself may be written by the user, so replacing the file by a rename would be
        // possible. Only the rule that unreadable files are left alone prevents it.
        giveToUnprivileged(temp.folder);
        const fs::path file = temp.folder / "LMBR.INI";
        c.make(file);
        // lstat looks at the entry without opening it, which matters for the FIFO and the file
        // without permissions.
        struct stat before {};
        ::lstat(file.c_str(), &before);
        // Each failed check sets its own bit, and the sum comes back as the exit code. A result of
        // 6, for example, means that the default was not returned (2) and that a write was
        // reported as made (4).
        const int result = runUnprivileged([] {
            ProfileFile profile;
            int faults = 0;
            if (profile.readProblem("LMBR.INI").empty())
                faults |= 1; // the program would not tell the user
            if (profile.getPrivateProfileString("Display", "Columns", "dflt", "LMBR.INI") != "dflt")
                faults |= 2;
            if (profile.writePrivateProfileString("Display", "Columns", "1", "LMBR.INI"))
                faults |= 4;
            // Collected writes are tried as well. Their outcome is not part of the result; the
            // comparison of inode, mode and content below shows whether they touched the file.
            profile.beginWrites();
            profile.writePrivateProfileString("Format", "Indent.Print", "Yes", "LMBR.INI");
            profile.endWrites();
            return faults;
        });
        EXPECT_EQ(result, 0) << c.name;
        struct stat after {};
        ::lstat(file.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        // Only the two file cases have content to compare; the FIFO and the folder are covered by
        // inode and mode.
        if (S_ISREG(after.st_mode)) {
            fs::permissions(file, fs::perms::owner_read, fs::perm_options::add); // for the test's own look
            EXPECT_EQ(temp.read("LMBR.INI"), HandEdited) << c.name << ": byte for byte";
        }
    }
}

TEST(ProfileFile, ALinkIsFollowedOnlyToARegularFile)
{
    TempSettingsFolder temp;
    fs::create_directories(temp.folder);
    const fs::path link = temp.folder / "LMBR.INI";

    const fs::path real = temp.root / "real.ini";
    std::ofstream(real, std::ios::binary) << HandEdited;
    fs::create_symlink(real, link);
    ASSERT_TRUE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    // The new text has to go to the target. A rename onto the link's own name would have replaced
    // the link by a file.
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(ProfileText(temp.read("LMBR.INI")).find("Display", "Columns"), "3") << "written through";
    fs::remove(link);
    temp.profile.forget();

    const fs::path fifo = temp.root / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    fs::create_symlink(fifo, link);
    EXPECT_EQ(temp.profile.getPrivateProfileString("Display", "Columns", "dflt", "LMBR.INI"), "dflt")
        << "a link to a FIFO is never opened for reading (that would wait for a writer)";
    EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the target is left alone";
    fs::remove(link);
    temp.profile.forget();

    const fs::path missing = temp.root / "missing.ini";
    fs::create_symlink(missing, link);
    // A link that leads nowhere is refused with a message, and the write does not create its
    // target.
    EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    EXPECT_NE(temp.profile.writeProblem(), "");
    EXPECT_FALSE(fs::exists(missing));
}

// Between beginWrites and endWrites the changes are held in memory, where reads already see them.
// The calls nest, and the file is written once at the end of the outermost pair.
TEST(ProfileFile, CollectedWritesMakeOneFileAndReadsSeeThem)
{
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    temp.profile.beginWrites();
    temp.profile.beginWrites(); // nested: only the outermost end writes
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(
            temp.profile.writePrivateProfileString("Keys", "Key" + std::to_string(i), std::to_string(i), "LMBR.INI"));
    EXPECT_EQ(temp.profile.getPrivateProfileString("Keys", "Key7", "", "LMBR.INI"), "7");
    // The inner end reports success although nothing is on disk yet.
    EXPECT_TRUE(temp.profile.endWrites());
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited) << "nothing is written before the outermost end";
    EXPECT_TRUE(temp.profile.endWrites());
    // Fifty keys, one file written.
    EXPECT_EQ(temp.profile.filesWritten(), 1);
    const ProfileText written(temp.read("LMBR.INI"));
    EXPECT_EQ(written.find("Keys", "Key49"), "49");
    // Keys that were in the file before the batch are still there.
    EXPECT_EQ(written.find("Display", "FontName.Page Heads"), "Arial");

    // A batch of values the file already holds writes nothing.
    temp.profile.beginWrites();
    temp.profile.writePrivateProfileString("Keys", "Key3", "3", "LMBR.INI");
    EXPECT_TRUE(temp.profile.endWrites());
    // Still 1: the value was the same, so the batch caused no further write.
    EXPECT_EQ(temp.profile.filesWritten(), 1);
}

// Four processes add thirty keys each to one file. If a writer put back a text it had read before
// another one's change, that change would be lost, so all 120 keys must be there at the end.
TEST(ProfileFile, ProgramsWritingAtOnceLoseNoKeys)
{
    TempSettingsFolder temp;
    constexpr int Writers = 4;
    constexpr int KeysEach = 30;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit at the end of this block. Returning instead would run the
        // rest of the test program a second time.
        if (child == 0) {
            // Each process has its own profile, so the writers can meet only through the file and
            // its lock.
            ProfileFile profile;
            bool allMade = true;
            // Half the writers write key by key, half collect their writes.
            if (w % 2 == 1)
                profile.beginWrites();
            for (int k = 0; k < KeysEach; ++k)
                allMade = profile.writePrivateProfileString("W" + std::to_string(w), "K" + std::to_string(k), "v",
                                                            "LMBR.INI") &&
                          allMade;
            if (w % 2 == 1)
                allMade = profile.endWrites() && allMade;
            ::_exit(allMade ? 0 : 1);
        }
        children.push_back(child);
    }
    // Every child has to be finished before the file is counted. One that was killed by a signal
    // fails the check as well, since it did not exit normally.
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const ProfileText text(temp.read("LMBR.INI"));
    int missing = 0;
    // Writers 1 and 3 collected their keys and 0 and 2 wrote them singly, so the count covers both
    // ways and their mix.
    for (int w = 0; w < Writers; ++w)
        for (int k = 0; k < KeysEach; ++k)
            missing += text.find("W" + std::to_string(w), "K" + std::to_string(k)) ? 0 : 1;
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(fs::exists(temp.folder / "LMBR.INI.lock")) << "the lock goes with its holder";
}

TEST(ProfileFile, AWriteGivesUpOnALockHeldTooLong)
{
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    // A short wait, so the test does not sit through the usual one.
    temp.profile.setLockTimeout(50);
    const int held = ::open((temp.folder / "LMBR.INI.lock").c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(held, 0);
    // flock locks belong to the open file, not to the process, so a lock taken here also holds off
    // the profile in the same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    // The message names the lock file, which tells the user what the write was waiting for.
    EXPECT_NE(temp.profile.writeProblem().find("LMBR.INI.lock"), std::string::npos) << temp.profile.writeProblem();
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);
    EXPECT_EQ(temp.profile.getPrivateProfileString("Display", "Columns", "", "LMBR.INI"), "2")
        << "the refused value is not kept in memory either";
    ::close(held);
    // Closing the descriptor released the lock. The lock file itself was left there by the test,
    // so an existing file without a holder does not stop a write.
    EXPECT_TRUE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
}

TEST(ProfileFile, TemporaryFilesOfAKilledWriteAreRemovedAtTheNextStart)
{
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    // The name is a dot, the settings file's name and a suffix of six characters. The next two
    // files each differ in one point: "keep" has only four characters, and the other belongs to
    // OTHER.INI.
    temp.write(".LMBR.INI.a1B2c3", "[Display]\r\nCol"); // cut short by the kill
    temp.write(".LMBR.INI.keep", "not one of ours");
    temp.write(".OTHER.INI.a1B2c3", "another file's");
    // The first use of the file does the tidying, so a read is enough to remove the remains. The
    // value comes from the settings file, not from the cut-off text.
    EXPECT_EQ(temp.profile.getPrivateProfileString("Display", "Columns", "", "LMBR.INI"), "2");
    EXPECT_FALSE(fs::exists(temp.folder / ".LMBR.INI.a1B2c3"));
    EXPECT_TRUE(fs::exists(temp.folder / ".LMBR.INI.keep"));
    EXPECT_TRUE(fs::exists(temp.folder / ".OTHER.INI.a1B2c3"));
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);
}

TEST(ProfileFile, AFileMarkedReadOnlyIsLeftAloneAlsoForRoot)
{
    // Permissions do not stop root, so the marks themselves decide.
    TempSettingsFolder temp;
    temp.write("LMBR.INI", HandEdited);
    // No write bit is left for anyone. Root could still open the file for writing, so the refusal
    // has to come from a look at the mode.
    fs::permissions(temp.folder / "LMBR.INI", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(temp.profile.writePrivateProfileString("Display", "Columns", "3", "LMBR.INI"));
    EXPECT_EQ(temp.read("LMBR.INI"), HandEdited);
}

TEST(ProfileFile, AFolderThatCannotBeMadeFailsTheWrite)
{
    TempSettingsFolder temp;
    // A regular file stands where the path needs a folder, so creating anything below it fails,
    // also for root.
    std::ofstream(temp.root / "blocker") << "a file where a folder should be";
    ::setenv("XDG_CONFIG_HOME", (temp.root / "blocker" / "config").c_str(), 1);
    EXPECT_FALSE(temp.profile.writePrivateProfileString("A", "x", "1", "LMBR.INI"));
    // A missing folder is no obstacle to reading: the default comes back, and the value of the
    // failed write does not.
    EXPECT_EQ(temp.profile.getPrivateProfileString("A", "x", "default", "LMBR.INI"), "default");
}

TEST(ProfileFile, WinIniComesFromTheNamedFile)
{
    TempSettingsFolder temp;
    // Before a file is named there is nothing to look in, and the caller's default is returned.
    EXPECT_EQ(temp.profile.getProfileString("Windows", "device", "none"), "none") << "plain C++ has no system printer";
    temp.useWinIni("[windows]\r\nDevice=Laser 1,HPPCL,LPT1:\r\n[Intl]\r\niMeasure=0\r\n");
    // Section and key are matched without regard to case, and the value comes back whole, commas
    // included.
    EXPECT_EQ(temp.profile.getProfileString("Windows", "device", ""), "Laser 1,HPPCL,LPT1:");
    EXPECT_EQ(temp.profile.getProfileString("intl", "iMeasure", ""), "0");
    EXPECT_EQ(temp.profile.getProfileString("intl", "sDecimal", "."), ".");
}
