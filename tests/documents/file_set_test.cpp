// The file set through the Open dialog's double and the message sink: which
// chosen files enter the set, which one is shown, the File menu's list, and
// closing one file or all of them.
#include "documents/startup_fixture.h"
#include "doubles/file_dialog_double.h"
#include "doubles/navigation_doubles.h"

#include "documents/file_set.h"
#include "documents/startup.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumbra::testing {

namespace {

// Runs a start-up before each case and connects the File menu's double, so that a case can go from
// the chosen names to the set, the shown file and the menu.
class FileSetTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        documents::InitApp(host);
        // Set after InitApp and held as a plain pointer to a member of this fixture; TearDown
        // clears it while the double still exists.
        documents::FileSet().Menu = &menu;
    }
    void TearDown() override
    {
        documents::FileSet().Menu = nullptr;
        StartupTest::TearDown();
    }
    std::string source(const std::string& name) const { return writeSource(name, "Option Explicit\r\nDim A\r\n"); }
    // The names listed inside need not exist: reading the project is the host's part and is merely
    // counted here, so opening one adds the project file alone to the set. Cases that need members
    // push them themselves.
    std::string project(const std::string& name) const { return writeSource(name, "A.BAS\r\nB.FRM\r\n"); }
    // Goes the way of File / Open: the dialog's answer is prepared first, then
    // LmbbGetFilesToProcess asks for it, checks the files and updates the set. An empty list
    // stands for Cancel.
    void openFiles(std::vector<std::string> names)
    {
        dialog.choose(std::move(names));
        documents::LmbbGetFilesToProcess(host);
    }
    // Leaves out index 0, which holds no file; file numbers therefore start at 1 and the vector
    // must have at least that one entry.
    static std::vector<std::string> set()
    {
        const std::vector<std::string>& all = documents::FileSet().yFile;
        return {all.begin() + 1, all.end()};
    }
    static std::string shown() { return documents::FileSet().yFile[documents::FileSet().CurrentFile]; }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const platform::MessageRequest& request : sink.shown)
            all.push_back(request.text);
        return all;
    }

    FileDialogDouble dialog;
    FileMenuDouble menu;
};

} // namespace

TEST_F(FileSetTest, TheOpenDialogOffersTheExtensionsOfTheSettings)
{
    // The setting packs extensions of three letters without a separator: "BASTXT" is cut into BAS
    // and TXT and becomes "*.BAS;*.TXT". FRM and MAK do not come from it; they are put around
    // these in the first filter.
    documents::Settings().FileExtCode = "BASTXT";
    openFiles({});
    ASSERT_EQ(dialog.requests.size(), 1U);
    const platform::OpenDialogRequest& request = dialog.requests[0];
    EXPECT_EQ(request.title, "File(s) to Process");
    EXPECT_TRUE(request.multipleFiles);
    using Filter = std::pair<std::string, std::string>;
    const std::vector<Filter> expected = {{"VB files(*.FRM;*.BAS;*.TXT;*.MAK)", "*.FRM;*.BAS;*.TXT;*.MAK"},
                                          {"Form files(*.FRM)", "*.FRM"},
                                          {"Code files(*.BAS;*.TXT)", "*.BAS;*.TXT"},
                                          {"Project files(*.MAK)", "*.MAK"},
                                          {"All files(*.*)", "*.*"}};
    EXPECT_EQ(request.filters, expected);
    EXPECT_TRUE(set().empty()) << "cancelling adds nothing";
    EXPECT_EQ(host.count("enableControls"), 1) << "the controls are updated after a cancel too";
    // A group of projects is one whatever the settings say; a later project only for its users.
    EXPECT_TRUE(documents::IsProjectFileName("/tmp/All.vbg"));
    EXPECT_FALSE(documents::IsProjectFileName("/tmp/Demo.vbp"));
}

// The Open dialog starts in the folder of the file last chosen in it, kept in
// the settings file across sessions; a cancel keeps the folder.
TEST_F(FileSetTest, TheOpenDialogStartsInTheFolderOfTheFileChosenLast)
{
    const std::string general = "[General]\r\n";
    const auto folderKey = [&] {
        const std::string ini = settings.read("LMBR.INI");
        const size_t key = ini.find("OpenFolder=", ini.find(general));
        return key == std::string::npos ? std::string("<none>")
                                        : ini.substr(key + 11, ini.find("\r\n", key) - key - 11);
    };
    EXPECT_EQ(folderKey(), "<none>") << "none before a file is chosen: the current folder";
    std::filesystem::create_directories(settings.root / "old" / "vb");
    const std::string file = source("old/vb/A.BAS");
    const std::string folder = (settings.root / "old" / "vb").string();
    openFiles({file});
    // The folder is seen in the request of the next dialog, so a second, cancelled one is opened;
    // it also shows that a cancel leaves the saved folder alone.
    openFiles({});
    ASSERT_EQ(dialog.requests.size(), 2U);
    EXPECT_EQ(dialog.requests[0].folder, "");
    EXPECT_EQ(dialog.requests[1].folder, folder);
    EXPECT_EQ(folderKey(), folder);

    // Stands for a new session: the modules lose what they had in memory, so the folder in the
    // third request can come only from LMBR.INI.
    resetProgramModules();
    documents::InitApp(host);
    openFiles({});
    ASSERT_EQ(dialog.requests.size(), 3U);
    EXPECT_EQ(dialog.requests[2].folder, folder) << "kept in the settings file";
}

TEST_F(FileSetTest, AFileAlreadyOpenIsNotAddedAgainAndIsShownWhenChosenFirst)
{
    const std::string a = source("A.BAS");
    const std::string b = source("B.BAS");
    openFiles({a});
    // File a is skipped as a duplicate but is still the first chosen, so it is shown, not the
    // newly added b.
    openFiles({a, b});
    EXPECT_EQ(set(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(shown(), a);
}

TEST_F(FileSetTest, NamesKeepTheirCaseAndTheSameFileIsKnownByItsCanonicalPath)
{
    const std::string lower = source("lower.bas");
    openFiles({lower});
    EXPECT_EQ(set(), std::vector<std::string>{lower}) << "the file system tells cases apart: no upper-casing";
    // The same file spelled with a detour through "..": comparing the names as text would add it a
    // second time.
    const std::string detour = (settings.root / "bin" / ".." / "lower.bas").string();
    openFiles({detour});
    EXPECT_EQ(set().size(), 1U);
    EXPECT_EQ(host.captions.back(), "Lumbra for Visual Basic - lower.bas");
}

TEST_F(FileSetTest, AProjectChosenWhileFilesAreOpenAsksFirst)
{
    const std::string a = source("A.BAS");
    const std::string b = source("B.BAS");
    openFiles({a, b});
    // Opening a and b has left a shown, the first chosen. After No the last file is shown, so the
    // check for b below also proves that the shown file changed.
    sink.script({platform::MessageAnswer::No});
    openFiles({project("P.MAK")});
    EXPECT_EQ(texts(), std::vector<std::string>{"Do you want to close your other files?"});
    EXPECT_EQ(set(), (std::vector<std::string>{a, b})) << "No leaves the set as it was";
    EXPECT_EQ(shown(), b) << "and shows its last file";
    EXPECT_FALSE(documents::FileSet().ProjectOpen);

    sink.script({platform::MessageAnswer::Yes});
    const std::string p = project("P.MAK");
    openFiles({p});
    EXPECT_EQ(set(), std::vector<std::string>{p});
    EXPECT_TRUE(documents::FileSet().ProjectOpen);
    // One call in all: the project that was declined before was not read.
    EXPECT_EQ(host.count("parseProjectFile"), 1);
    EXPECT_EQ(menu.items, std::vector<std::string>{"1. " + p});
}

// File / Open with a project open: the project gives way only to files that replace it.
TEST_F(FileSetTest, AnOpenProjectIsClosedOnlyByTheFilesChosenToReplaceIt)
{
    const std::string p = project("P.MAK");
    openFiles({p});
    documents::FileSet().yFile.push_back(source("M1.BAS")); // as reading the project adds them
    int projectWindowClosed = 0;
    documents::FileSet().CloseProjectWindow = [&projectWindowClosed] { ++projectWindowClosed; };

    openFiles({}); // Cancel
    EXPECT_TRUE(documents::FileSet().ProjectOpen) << "Cancel leaves the project open";
    EXPECT_EQ(set().size(), 2U);
    EXPECT_EQ(projectWindowClosed, 0);

    // The length is given because the third byte is a zero; without it the string would end after
    // two bytes.
    const std::string binary = writeSource("BIN.BAS", std::string("\x01\x02\0\xff\xfe", 5));
    openFiles({binary}); // refused by validation: nothing replaces the project
    EXPECT_TRUE(documents::FileSet().ProjectOpen);
    EXPECT_EQ(set().size(), 2U);

    // Drops the message about the refused file, so that the check at the end sees just what
    // opening A.BAS shows.
    sink.shown.clear();
    const std::string a = source("A.BAS");
    openFiles({a});
    EXPECT_FALSE(documents::FileSet().ProjectOpen);
    EXPECT_EQ(set(), std::vector<std::string>{a});
    EXPECT_EQ(shown(), a);
    // Counted rather than flagged: the cancel and the refused file must not have closed the
    // window, and replacing the project closes it once.
    EXPECT_EQ(projectWindowClosed, 1);
    EXPECT_TRUE(sink.shown.empty()) << "no question: the project's files are not the user's other files";
}

TEST_F(FileSetTest, OfSeveralProjectsOnlyTheFirstIsOpened)
{
    const std::string first = project("ONE.MAK");
    // The second name ends in a lower-case ".mak" and still counts as a project, so the extension
    // is compared without regard to case.
    openFiles({first, project("TWO.mak")});
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "Multiple Project-files may not be specified.  The first one will be processed."});
    EXPECT_EQ(set(), std::vector<std::string>{first});
    EXPECT_TRUE(documents::FileSet().ProjectOpen);
}

TEST_F(FileSetTest, AProjectWithOtherFilesIsLeftOut)
{
    const std::string form = writeSource("F.FRM", "VERSION 2.00\r\nBegin Form F\r\nEnd\r\n");
    // The project is the one left out although it was chosen first; the form is opened as usual.
    openFiles({project("P.MAK"), form});
    EXPECT_EQ(texts(), std::vector<std::string>{"A Project-file may not be specified with other files."});
    EXPECT_EQ(set(), std::vector<std::string>{form});
    EXPECT_FALSE(documents::FileSet().ProjectOpen);
}

TEST_F(FileSetTest, AFileRefusedByValidationIsLeftOut)
{
    const std::string good = source("GOOD.BAS");
    const std::string binary = writeSource("BIN.BAS", std::string("\x01\x02\0\xff\xfe", 5));
    // The refused file comes first on purpose: the file to show must be the first one accepted,
    // not the first one chosen.
    openFiles({binary, good});
    EXPECT_EQ(set(), std::vector<std::string>{good});
    EXPECT_EQ(shown(), good);
    EXPECT_FALSE(sink.shown.empty()) << "the refusal was shown";
}

TEST_F(FileSetTest, TheFileMenuListsTheSevenNewestFilesFirst)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 9; ++i)
        names.push_back(source("F" + std::to_string(i) + ".BAS"));
    openFiles(names);
    ASSERT_EQ(menu.items.size(), 7U);
    // Nine files and seven places: item 1 is names[8], which is F9.BAS, and item 7 is names[2],
    // which is F3.BAS. F1 and F2 are in the set but not in the menu.
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(menu.items[static_cast<size_t>(k - 1)], std::to_string(k) + ". " + names[static_cast<size_t>(9 - k)]);
    EXPECT_TRUE(menu.separator);
    EXPECT_EQ(shown(), names[0]) << "the first chosen is shown";

    int16_t which = 0;
    // The third item reads "3. " and the path of F7.BAS. The result is 7, the file's index in
    // yFile, not the number shown in the menu.
    documents::LmbbFindFileNameFromMenu(menu.items[2], which);
    EXPECT_EQ(which, 7);
    // A menu item that names no open file is a program error and throws, unlike FindFileName in
    // the next case, which reports through the status.
    EXPECT_THROW(documents::LmbbFindFileNameFromMenu("8. /nowhere/X.BAS", which), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusInternalError);
}

TEST_F(FileSetTest, FindFileNameReportsEmptyAndUnknownNames)
{
    const std::string a = source("A.BAS");
    openFiles({a});
    // Starts at a value that is not a result, so that the 0 for an empty name is known to have
    // been written by the call.
    int16_t which = -1;
    documents::FindFileName("", which);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(support::Status, support::StatusNotFound);
    support::Status = 0;
    documents::FindFileName((settings.root / "NONE.BAS").string(), which);
    // An unknown name gives the index after the last file: one file is open, so 2. An empty name
    // gives 0, and callers can tell the two apart although the status is the same.
    EXPECT_EQ(which, 2);
    EXPECT_EQ(support::Status, support::StatusNotFound);
}

TEST_F(FileSetTest, ClosingShowsTheFileNowAtTheClosedPlace)
{
    const std::string a = source("A.BAS");
    const std::string b = source("B.BAS");
    const std::string c = source("C.BAS");
    openFiles({a, b, c});
    // LmbbCloseFile closes the current file, so the file to close is made current first.
    documents::LmbbProcessFile(host, 3);
    documents::LmbbCloseFile(host);
    EXPECT_EQ(set(), (std::vector<std::string>{a, b}));
    // The place is kept where possible: closing 3 of 3 falls back to 2, and closing 1 of 2 stays
    // at 1, where the former second file now stands.
    EXPECT_EQ(shown(), b) << "closing the last shows the new last";
    EXPECT_EQ(menu.items, (std::vector<std::string>{"1. " + b, "2. " + a}));
    EXPECT_EQ(host.fileButtons.back(), std::make_pair(true, false));

    documents::LmbbProcessFile(host, 1);
    documents::LmbbCloseFile(host);
    EXPECT_EQ(set(), std::vector<std::string>{b});
    EXPECT_EQ(shown(), b) << "closing the first shows the former second";

    // With no file left CurrentFile goes to 0, the menu loses its items and separator, and the
    // caption loses the file's name.
    documents::LmbbCloseFile(host);
    EXPECT_TRUE(set().empty()) << "closing the only file closes all";
    EXPECT_EQ(documents::FileSet().CurrentFile, 0);
    EXPECT_TRUE(menu.items.empty());
    EXPECT_FALSE(menu.separator);
    EXPECT_EQ(host.captions.back(), "Lumbra for Visual Basic");
}

TEST_F(FileSetTest, CloseOnTheProjectFileClosesAllAndOnAMemberOnlyThatFile)
{
    const std::string p = project("P.MAK");
    openFiles({p});
    documents::FileSet().yFile.push_back(source("M1.BAS")); // as reading the project adds them
    documents::FileSet().yFile.push_back(source("M2.BAS"));
    bool projectWindowClosed = false;
    documents::FileSet().CloseProjectWindow = [&projectWindowClosed] { projectWindowClosed = true; };

    // Index 1 is the project and 2 is M1.BAS. Closing M1 leaves the project and M2.BAS, which
    // moves up to index 2.
    documents::LmbbProcessFile(host, 2);
    documents::LmbbCloseFile(host);
    EXPECT_EQ(set().size(), 2U);
    EXPECT_TRUE(documents::FileSet().ProjectOpen);
    EXPECT_EQ(menu.items, (std::vector<std::string>{"1. " + documents::FileSet().yFile[2], "2. " + p}))
        << "the menu lists the project's files left open, so that none names a closed file";

    // Closing index 1 closes the project as a whole: M2.BAS leaves the set with it, and so does
    // the project window.
    documents::LmbbProcessFile(host, 1);
    documents::LmbbCloseFile(host);
    EXPECT_TRUE(set().empty());
    EXPECT_FALSE(documents::FileSet().ProjectOpen);
    EXPECT_TRUE(projectWindowClosed);
}

} // namespace lumbra::testing
