// Files written whole or not at all: each way a write can fail names the file
// and the reason, leaves no file of that name and no temporary file behind.
#include "pdf/checked_file.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace lumbra::pdf {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files of a folder other than the ones named.
int othersIn(const fs::path& folder, const std::vector<std::string>& known)
{
    int others = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        others += std::find(known.begin(), known.end(), entry.path().filename().string()) == known.end();
    // The comparison is true for a name that is not in the list, and adds 1 to the count.
    return others;
}

// Each test works in a folder named after the process, so that two runs at the same time do not
// meet. What an earlier run with the same process id left there is removed first.
class CheckedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("lumbra-checked-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        // The unmount has to come before remove_all, because a folder with a file system mounted
        // on it cannot be removed. The flag is set only after a successful mount.
        if (mounted)
            ::umount(full.c_str());
        fs::remove_all(root);
    }
    fs::path root;
    fs::path full;
    bool mounted = false;
};

TEST_F(CheckedFileTest, AWriteReplacesTheFileWhole)
{
    const fs::path file = root / "A.BAS.pdf";
    std::ofstream(file) << "old";
    WriteFileWhole(file.string(), "%PDF new");
    EXPECT_EQ(contents(file), "%PDF new");
    EXPECT_EQ(othersIn(root, {"A.BAS.pdf"}), 0) << "no temporary file stays";
}

// Every row sets up its own obstacle in a folder of its own and returns the path to write. The
// reasons are the system's error texts, and the whole message is the path, a colon and that text.
TEST_F(CheckedFileTest, FailuresNameTheFileAndTheReasonAndLeaveNothing)
{
    struct Row {
        const char* what;
        std::function<fs::path(const fs::path& root)> prepare; // the file to write
        const char* reason;
    };
    const Row rows[] = {
        {"folder missing", [](const fs::path& r) { return r / "none" / "X.pdf"; }, "No such file or directory"},
        {"folder is a file",
         [](const fs::path& r) {
             std::ofstream(r / "plain") << "x";
             return r / "plain" / "X.pdf";
         },
         "Not a directory"},
        {"dangling link for a folder",
         [](const fs::path& r) {
             // The target of the link is never created, so the link exists but leads nowhere.
             fs::create_symlink(r / "gone", r / "link");
             return r / "link" / "X.pdf";
         },
         "No such file or directory"},
        {"the name is a folder",
         [](const fs::path& r) {
             fs::create_directories(r / "X.pdf");
             return r / "X.pdf";
         },
         "Is a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path area = root / row.what;
        fs::create_directories(area);
        const fs::path file = row.prepare(area);
        try {
            WriteFileWhole(file.string(), "%PDF");
            // Reached only if the write did not throw; without it, a write that wrongly succeeds
            // would pass unnoticed.
            ADD_FAILURE() << "written";
        } catch (const support::PlatformError& e) {
            EXPECT_EQ(e.number, support::PlatformErrorNumber::Printer);
            EXPECT_EQ(e.text, file.string() + ": " + row.reason);
        }
        // The search covers subfolders, because a temporary file would lie beside its target,
        // which may be further down.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(area))
            EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
    }
}

// The link is put at the temporary name made from this process's id and number 0. Opening it for
// writing would empty the file it points to. The write must leave the link alone and still finish,
// which takes another temporary name.
TEST_F(CheckedFileTest, APlantedLinkAtTheTemporaryNameIsNotFollowed)
{
    const fs::path file = root / "LEDGER.BAS.pdf";
    const fs::path victim = root / "victim";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, TemporaryNameFor(file.string(), ::getpid(), 0));
    WriteFileWhole(file.string(), "%PDF whole");
    EXPECT_EQ(contents(victim), "precious");
    EXPECT_EQ(contents(file), "%PDF whole");
    EXPECT_TRUE(fs::is_symlink(TemporaryNameFor(file.string(), ::getpid(), 0))) << "someone else's file is left alone";
}

TEST_F(CheckedFileTest, AFolderThatCannotBeWrittenIsReported)
{
    // Root may write to a folder whatever its mode says, so the write would succeed and there
    // would be no error to check.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const fs::path folder = root / "locked";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0555);
    try {
        WriteFileWhole((folder / "X.pdf").string(), "%PDF");
        ADD_FAILURE() << "written";
    } catch (const support::PlatformError& e) {
        EXPECT_EQ(e.text, (folder / "X.pdf").string() + ": Permission denied");
    }
    ::chmod(folder.c_str(), 0755);
    // The folder's mode is back to 0755 by now, which also lets TearDown remove it.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(CheckedFileTest, AFullDiskEndsThatFileOnlyAndTheNextIsWrittenWhenSpaceReturns)
{
    // Mounting needs root, so this test and the one before it are never both run by the same user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system for the full disk needs root";
    full = root / "small";
    fs::create_directories(full);
    // The small file system has 64 x 1024 = 65536 bytes and the PDF is 200 x 1024 = 204800, so the
    // space runs out in the middle of the write, after the temporary file has been created.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
    mounted = true;
    const fs::path big = full / "BIG.BAS.pdf";
    try {
        WriteFileWhole(big.string(), std::string(200 * 1024, 'x'));
        ADD_FAILURE() << "written";
    } catch (const support::PlatformError& e) {
        EXPECT_EQ(e.text, big.string() + ": No space left on device");
    }
    EXPECT_TRUE(fs::is_empty(full)) << "neither the PDF nor its temporary file";
    // This write works only if the failed one gave its space back by removing its partial file.
    WriteFileWhole((full / "SMALL.BAS.pdf").string(), "%PDF small");
    EXPECT_EQ(contents(full / "SMALL.BAS.pdf"), "%PDF small");
}

TEST_F(CheckedFileTest, StaleTemporariesOfDeadRunsAreRemoved)
{
    // A process that has ended: its id is free until reused.
    const pid_t child = ::fork();
    // _exit ends the child at once, without the exit handlers and buffered output it inherited
    // from the test program.
    if (child == 0)
        ::_exit(0);
    // The wait that follows matters: an ended child keeps its process id until its parent has
    // collected it, and would still look alive.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string file = (root / "A.BAS.pdf").string();
    const std::string dead = TemporaryNameFor(file, child, 0);
    const std::string mine = TemporaryNameFor(file, ::getpid(), 0);
    // The process id in the name decides: a file goes only if its process has ended. This one
    // belongs to process 1, and the one above to the running test.
    const std::string living = TemporaryNameFor(file, 1, 3); // init never ends
    for (const std::string& name : {dead, mine, living})
        std::ofstream(name) << "part";
    std::ofstream(root / "notes.part") << "not ours";
    // Just the dead run's file counts. The ending .part alone does not make a file a temporary
    // one, so notes.part stays.
    EXPECT_EQ(RemoveStaleTemporaries(root.string()), 1);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(living));
    EXPECT_TRUE(fs::exists(root / "notes.part"));
    // A folder that does not exist has nothing to remove and is no error.
    EXPECT_EQ(RemoveStaleTemporaries((root / "missing").string()), 0);
}

TEST_F(CheckedFileTest, FoldersAreMadeOrRefused)
{
    // Neither level exists yet, so the missing parent is made as well.
    MakeFolder((root / "a" / "b").string());
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    std::ofstream(root / "plain") << "x";
    try {
        MakeFolder((root / "plain" / "c").string());
        ADD_FAILURE() << "made";
    } catch (const support::PlatformError& e) {
        // The message names the folder that was asked for, not the plain file in its way.
        EXPECT_EQ(e.text, (root / "plain" / "c").string() + ": Not a directory");
    }
}

} // namespace
} // namespace lumbra::pdf
