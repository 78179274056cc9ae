// Reading a project file: the project's lines, its members added to the file
// set (found beside the project whatever the current folder, "\" as a
// separator, names in any case, Visual Basic 4 entries), the three lists of
// the project window, and the messages for files that cannot be shown.
#include "documents/startup_fixture.h"
#include "doubles/file_dialog_double.h"
#include "doubles/navigation_doubles.h"

#include "documents/file_set.h"
#include "documents/project_file.h"
#include "documents/startup.h"
#include "engine/project_members.h"
#include "engine/state.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumbra::testing {

namespace {

namespace fs = std::filesystem;
using documents::ProjectList;

using Items = std::vector<std::pair<std::string, int16_t>>; // text and yFile index

// The project window as the reading fills it; every character is 100 twips wide.
class ProjectWindowDouble : public documents::ProjectWindowView {
public:
    // Everything but the load counter goes back to its starting state, so a second reading of a
    // project begins with empty lists instead of adding to the first reading's items.
    void load() override
    {
        ++loads;
        lists.clear();
        caption = "LMBR - Project File";
        okEnabled = false;
        selected.clear();
        extents.clear();
        shown = false;
    }
    // Items are kept in the order they arrive, and the tests compare whole lists, so the order of
    // the project's lines is checked along with the texts and indexes.
    void addItem(ProjectList list, const std::string& text, int16_t FileIndex) override
    {
        lists[list].emplace_back(text, FileIndex);
    }
    // With a fixed width the expected extents can be worked out by hand: "FORMS\main.frm" has 14
    // characters and gives 1400, "Thread.DLL" has 10 and gives 1000.
    float textWidth(const std::string& text) override { return 100.0F * static_cast<float>(text.size()); }
    void setCaption(const std::string& text) override { caption = text; }
    void setOKEnabled(bool enabled) override { okEnabled = enabled; }
    // Calls are collected rather than kept as a flag, so a test sees a missing selection, a
    // repeated one, or one made in the wrong list.
    void selectFirstItem(ProjectList list) override { selected.push_back(list); }
    void setHorizontalExtent(ProjectList list, int16_t twips) override { extents[list] = twips; }
    void show() override { shown = true; }

    // Looks the list up with find because operator[] cannot be used in a const method and would
    // add an entry. A list that never received an item comes back empty.
    Items items(ProjectList list) const
    {
        const auto found = lists.find(list);
        return found == lists.end() ? Items{} : found->second;
    }

    // Counts across loads, unlike the fields below, so a test can tell one load of the window from
    // several.
    int loads = 0;
    std::map<ProjectList, Items> lists;
    std::string caption;
    bool okEnabled = false;
    std::vector<ProjectList> selected;
    std::map<ProjectList, int16_t> extents;
    bool shown = false;
};

// A host whose project hook reads the project, as the main window's does.
class ProjectHost : public RecordingHost {
public:
    // The result of the reading is dropped here, because the hook returns nothing. Tests that need
    // it go through parse(), which calls ParseProjectFile directly.
    void parseProjectFile() override
    {
        note("parseProjectFile");
        documents::ParseProjectFile(*this);
    }
};

// Runs a body with another current folder and puts the old one back.
class CurrentFolder {
public:
    // The old folder is taken in the initializer list, before the body changes the folder. Taken
    // afterwards it would be the new folder, and the destructor would restore nothing.
    explicit CurrentFolder(const fs::path& folder) : m_previous(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(m_previous); }
    // A copy would set the folder a second time when it is destroyed, perhaps after other code has
    // moved on, so copying is ruled out.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path m_previous;
};

// The name may hold a subfolder, as in "vb3/PROJ3.MAK". The root is fixed when the tests are
// built, so the path does not come from the current folder at run time.
fs::path fixture(const std::string& name)
{
    return fs::path(LUMBRA_TESTS_DIR) / "documents" / "input" / "projects" / name;
}

class ProjectFileTest : public StartupTest {
protected:
    void SetUp() override
    {
        // The base fixture is prepared first; the lines after it then put this class's host,
        // window and menu into the shared state.
        StartupTest::SetUp();
        documents::InitApp(projectHost);
        documents::Project().Window = &window;
        documents::FileSet().Menu = &menu;
        // The callback captures this fixture, so it must not stay in the shared state after the
        // test; TearDown removes it.
        documents::FileSet().CloseProjectWindow = [this] { ++windowClosed; };
    }
    void TearDown() override
    {
        // The shared state outlives the fixture, while the window, menu and callback target are
        // members of it. They are detached here, before the members are destroyed, or the next
        // user of the state would follow dangling pointers. Assigning a fresh ProjectShared also
        // drops the lines and flags of the last project.
        documents::Project() = documents::ProjectShared{};
        documents::FileSet().Menu = nullptr;
        documents::FileSet().CloseProjectWindow = nullptr;
        StartupTest::TearDown();
    }

    // The project opened as the file driver opens one: alone at index 1, then read.
    bool parse(const fs::path& project)
    {
        documents::FileSetShared& files = documents::FileSet();
        // Index 0 of yFile is a placeholder that is still there after clear(), which is why the
        // project pushed next lands at index 1.
        files.clear();
        files.yFile.push_back(project.string());
        // Set before the reading, as for a project that is already open. A reading that fails
        // turns it off again, which the test with the empty project checks.
        files.ProjectOpen = true;
        return documents::ParseProjectFile(projectHost);
    }
    // Leaves out the placeholder at index 0, so position i of the result is file index i + 1: the
    // project is at 0 and its first member, file index 2, is at 1. The vector must hold at least
    // the placeholder, since begin() + 1 on an empty one is undefined.
    static std::vector<std::string> set()
    {
        const std::vector<std::string>& all = documents::FileSet().yFile;
        return {all.begin() + 1, all.end()};
    }
    // ProjectLines counts from 1 as well, so its element 0 is left out in the same way.
    static std::vector<std::string> lines()
    {
        const std::vector<std::string>& all = documents::Project().ProjectLines;
        return {all.begin() + 1, all.end()};
    }
    std::vector<std::string> texts() const { return sink.texts(); }

    ProjectWindowDouble window;
    FileMenuDouble menu;
    ProjectHost projectHost;
    int windowClosed = 0;
};

} // namespace

TEST_F(ProjectFileTest, AVisualBasic3ProjectFindsItsMembersBesideItWhateverTheCurrentFolder)
{
    // The project writes "FORMS\main.frm" while the folder holds "forms/Main.FRM", so opening the
    // written name as it stands would fail where file names are case-sensitive.
    const fs::path project = fixture("vb3/PROJ3.MAK");
    // Files of the same names in the current folder must not be taken instead.
    const fs::path decoy = settings.root / "cwd";
    fs::create_directories(decoy / "FORMS");
    // The decoys carry the spelling used in the project. A lookup that started from the current
    // folder would therefore hit them at once, and the comparison of full paths below would show
    // it.
    std::ofstream(decoy / "code.bas") << "Option Explicit\r\n";
    std::ofstream(decoy / "FORMS" / "main.frm") << "VERSION 2.00\r\n";
    // Declared outside the block so that the result survives it; the old current folder is back
    // before the checks run.
    bool read = false;
    {
        CurrentFolder inDecoy(decoy);
        read = parse(project);
    }
    ASSERT_TRUE(read);
    // The streamed text is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(sink.shown.empty()) << texts().front();

    const fs::path folder = fixture("vb3");
    // "\" separates folders, and each part is matched without regard to case;
    // the last line names a form without a line end after it.
    EXPECT_EQ(set(), (std::vector<std::string>{project.string(), (folder / "forms" / "Main.FRM").string(),
                                               (folder / "CODE.BAS").string(), (folder / "LAST.FRM").string()}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"FORMS\\main.frm", "code.bas", "GRID.VBX", "Thread.DLL",
                                                 "ProjWinSize=152,402,248,215", "Title=\"Ledger.v3\"", "LAST.FRM"}))
        << "every line, its blanks removed";
    // Members are numbered from 2 because the project itself has index 1. Lines that name no
    // member, such as the controls below, carry 0.
    EXPECT_EQ(window.items(ProjectList::CodeFormFiles),
              (Items{{"FORMS\\main.frm", 2}, {"code.bas", 3}, {"LAST.FRM", 4}}));
    EXPECT_EQ(window.items(ProjectList::CustomControls), (Items{{"GRID.VBX", 0}, {"Thread.DLL", 0}}));
    EXPECT_EQ(window.items(ProjectList::MiscOther),
              (Items{{"ProjWinSize=152,402,248,215", 0}, {"Title=\"Ledger.v3\"", 0}}))
        << "key=value lines stay here even when the value holds a dot";

    EXPECT_EQ(window.loads, 1);
    EXPECT_EQ(window.caption, "Project File - " + project.string());
    EXPECT_TRUE(window.okEnabled);
    EXPECT_EQ(window.selected, std::vector<ProjectList>{ProjectList::CodeFormFiles});
    EXPECT_EQ(window.extents[ProjectList::CodeFormFiles], 1400) << "the widest item, FORMS\\main.frm";
    EXPECT_EQ(window.extents[ProjectList::CustomControls], 1000);
    // "ProjWinSize=152,402,248,215" has 27 characters and is wider than the title line, which
    // gives 2700.
    EXPECT_EQ(window.extents[ProjectList::MiscOther], 2700);
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(windowClosed, 0);
}

// Three members are found and a fourth, GONE.FRM, is not. The missing one must neither stop the
// reading nor leave a gap: the files that were found are numbered 2, 3 and 4 without a break.
TEST_F(ProjectFileTest, AVisualBasic4ProjectNamesItsMembersByKeyAndAMissingOneIsCounted)
{
    const fs::path project = fixture("vb4/PROJ4.VBP");
    ASSERT_TRUE(parse(project));
    const fs::path folder = fixture("vb4");
    EXPECT_EQ(set(), (std::vector<std::string>{project.string(), (folder / "MAIN.FRM").string(),
                                               (folder / "UTIL.BAS").string(),
                                               (folder / "Classes" / "ACCOUNT.CLS").string()}));
    EXPECT_EQ(window.items(ProjectList::CodeFormFiles),
              (Items{{"Main.frm", 2}, {"util.bas", 3}, {"CLASSES\\Account.cls", 4}}));
    EXPECT_TRUE(window.items(ProjectList::CustomControls).empty());
    const Items misc = window.items(ProjectList::MiscOther);
    ASSERT_EQ(misc.size(), 5U);
    // rfind with position 0 can match at the start alone, so this is a test for a prefix; the rest
    // of the line is left open.
    EXPECT_EQ(misc[0].first.rfind("Object={F9043C88", 0), 0U) << "other key=value lines are not members";
    EXPECT_EQ(misc[1].first.rfind("Reference=*\\G{", 0), 0U);
    // A found member is listed by its path alone, but one that could not be opened keeps its whole
    // line, key included, and has index 0.
    EXPECT_EQ(misc[2], (std::pair<std::string, int16_t>{"Form=GONE.FRM", 0})) << "the member that cannot be opened";
    EXPECT_EQ(misc[4].first, "Name=\"Proj4\"");

    // The report on the file itself comes first, then the summary that counts such files, here
    // one.
    ASSERT_EQ(sink.shown.size(), 2U);
    EXPECT_EQ(sink.shown[0].text,
              "The following error occurred processing " + (folder / "GONE.FRM").string() + ".\r\n\r\nFile not found");
    EXPECT_EQ(sink.shown[1].text.rfind(" 1 Code/Form Files in the Project File", 0), 0U) << sink.shown[1].text;
}

// Each binary form has its own message, in project order, and the summary follows once at the end
// with the count 2. GOOD.BAS still enters the set, so a refused file does not end the reading.
TEST_F(ProjectFileTest, TwoBinaryFormsGiveOneCountedMessageAndAreListedUnderMiscellaneous)
{
    const fs::path project = fixture("binary/BINARY.MAK");
    ASSERT_TRUE(parse(project));
    const fs::path folder = fixture("binary");
    EXPECT_EQ(set(), (std::vector<std::string>{project.string(), (folder / "GOOD.BAS").string()}));
    // Both refused forms carry index 0, since neither has a place in the file set.
    EXPECT_EQ(window.items(ProjectList::MiscOther), (Items{{"BIN1.FRM", 0}, {"BIN2.FRM", 0}}));
    const std::string summary = " 2 Code/Form Files in the Project File are binary or couldn't be opened. "
                                "They will be listed under Misc / Other.\r\n\r\n"
                                "If the files are binary and you want to be able to display or print them, "
                                "then within Visual Basic choose File / Save As ... and check the Save As Text box.";
    const std::string binary = "\r\nis not a Visual Basic source-file and cannot be processed.";
    EXPECT_EQ(texts(), (std::vector<std::string>{(folder / "BIN1.FRM").string() + binary,
                                                 (folder / "BIN2.FRM").string() + binary, summary}))
        << "no question is asked about a project's own files";
}

TEST_F(ProjectFileTest, AnEmptyProjectClosesEveryFile)
{
    const fs::path project = fixture("empty/EMPTY.MAK");
    EXPECT_FALSE(parse(project));
    EXPECT_EQ(texts(), std::vector<std::string>{"Project File " + project.string() + " could not be processed."});
    // Even the project that parse() put at index 1 is gone, so nothing but the placeholder remains
    // in yFile.
    EXPECT_TRUE(set().empty());
    EXPECT_FALSE(documents::FileSet().ProjectOpen);
    EXPECT_EQ(windowClosed, 1);
    EXPECT_FALSE(window.shown);

    // One that cannot be opened at all ends the same way, without an error report.
    sink.shown.clear();
    const fs::path gone = settings.root / "GONE.MAK";
    EXPECT_FALSE(parse(gone));
    EXPECT_EQ(texts(), std::vector<std::string>{"Project File " + gone.string() + " could not be processed."});
    EXPECT_TRUE(set().empty());
}

TEST_F(ProjectFileTest, AProjectWithoutCodeOrFormFilesShowsNoneAndNoOK)
{
    ASSERT_TRUE(parse(fixture("nocode/NOCODE.MAK")));
    // The one file left in the set is the project itself, which stays open although it has no
    // members.
    EXPECT_EQ(set().size(), 1U);
    // The list is filled with a placeholder text of index 0 rather than left empty. OK stays off
    // and no item is selected, so the placeholder is not offered as a choice.
    EXPECT_EQ(window.items(ProjectList::CodeFormFiles), (Items{{"<none>", 0}}));
    EXPECT_FALSE(window.okEnabled);
    EXPECT_TRUE(window.selected.empty());
    EXPECT_EQ(window.items(ProjectList::CustomControls), (Items{{"THREED.VBX", 0}}));
    EXPECT_EQ(window.items(ProjectList::MiscOther), (Items{{"Title=\"None\"", 0}}));
    EXPECT_TRUE(sink.shown.empty());

    // "<none>" carries no file: choosing it shows nothing.
    projectHost.calls.clear();
    documents::ShowProjectMember(projectHost, 0, "<none>");
    EXPECT_EQ(projectHost.count("setCaption"), 0);
}

TEST_F(ProjectFileTest, TheProjectDoesNotDependOnTheFileReadBeforeIt)
{
    // A source file shown and read part-way leaves its input file and store behind.
    const std::string module = writeSource("A.BAS", "Option Explicit\r\nSub A ()\r\nEnd Sub\r\n");
    documents::FileSetShared& files = documents::FileSet();
    files.clear();
    files.yFile.push_back(module);
    documents::LmbbProcessFile(projectHost, 1);
    // The starting point of the test: unless an input file is still open here, the check that the
    // project reading closes it would prove nothing.
    ASSERT_TRUE(documents::App().InputFile.has_value());

    const fs::path project = fixture("vb3/PROJ3.MAK");
    ASSERT_TRUE(parse(project));
    const std::vector<std::string> first = set();
    const std::vector<std::string> firstLines = lines();
    EXPECT_FALSE(documents::App().InputFile.has_value()) << "the earlier input file is closed";
    ASSERT_EQ(first.size(), 4U);

    // The same project again (lmbr P.MAK P.MAK) reads the same.
    ASSERT_TRUE(parse(project));
    EXPECT_EQ(set(), first);
    EXPECT_EQ(lines(), firstLines);
    // Three items, not six: the second reading loads the window afresh instead of adding to the
    // lists of the first.
    EXPECT_EQ(window.items(ProjectList::CodeFormFiles).size(), 3U);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(ProjectFileTest, AProjectChosenInTheOpenDialogBringsItsMembersIntoTheSetAndTheFileMenu)
{
    FileDialogDouble dialog;
    const fs::path project = fixture("vb3/PROJ3.MAK");
    // The double answers the open dialog with this path, so the project takes the way of a user's
    // choice and not the shortcut through parse().
    dialog.choose({project.string()});
    documents::LmbbGetFilesToProcess(projectHost);
    ASSERT_TRUE(documents::FileSet().ProjectOpen);
    const std::vector<std::string> all = set();
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(documents::FileSet().CurrentFile, 1) << "the project file itself is shown";
    // The menu runs from the newest file to the oldest: the last member, all[3], is item 1, and
    // the project, all[0], is item 4.
    EXPECT_EQ(menu.items, (std::vector<std::string>{"1. " + all[3], "2. " + all[2], "3. " + all[1], "4. " + all[0]}));

    // A member chosen in the window is shown; after an earlier member was
    // closed, the item still finds its file at its new index.
    documents::ShowProjectMember(projectHost, 2, all[1]);
    EXPECT_EQ(documents::FileSet().CurrentFile, 2);
    documents::LmbbCloseFile(projectHost);
    EXPECT_EQ(menu.items, (std::vector<std::string>{"1. " + all[3], "2. " + all[2], "3. " + all[0]}));
    // Closing index 2 moved all[2] from index 3 down to 2. The window item still carries the old
    // 3, so the path has to lead to the file.
    documents::ShowProjectMember(projectHost, 3, all[2]);
    EXPECT_EQ(documents::FileSet().CurrentFile, 2);
    EXPECT_EQ(documents::FileSet().yFile[2], all[2]);
    // Index 2 now belongs to all[2], while the path names the closed member. The stale index must
    // not be taken as proof that the member is still open.
    documents::ShowProjectMember(projectHost, 2, all[1]);
    EXPECT_EQ(documents::FileSet().CurrentFile, 2) << "a closed member is not shown";
}

TEST_F(ProjectFileTest, AMemberListedTwiceEntersTheSetOnce)
{
    const std::string module = writeSource("ONE.BAS", "Option Explicit\r\n");
    // The two lines differ in case and lead to one file on disk, so the duplicate has to be
    // recognized by the file found and not by the text of the line.
    const std::string project = writeSource("TWICE.MAK", "ONE.BAS\r\none.bas\r\n");
    ASSERT_TRUE(parse(project));
    EXPECT_EQ(set(), (std::vector<std::string>{project, module}));
    // Both lines stay in the window and share index 2, so choosing either one leads to the same
    // file.
    EXPECT_EQ(window.items(ProjectList::CodeFormFiles), (Items{{"ONE.BAS", 2}, {"one.bas", 2}}));
}

TEST_F(ProjectFileTest, TheWindowAndTheCommandLineTakeTheSameMembers)
{
    for (const char* name : {"vb3/PROJ3.MAK", "vb4/PROJ4.VBP"}) {
        const fs::path project = fixture(name);
        ASSERT_TRUE(parse(project)) << name;
        std::vector<std::string> listed = engine::ProjectMemberFiles(project.string());
        // ProjectMemberFiles also names members that do not exist, such as GONE.FRM of the Visual
        // Basic 4 project, while the file set takes those that could be opened. Without this step
        // the two lists would differ there.
        std::erase_if(listed, [](const std::string& file) { return !fs::exists(file); });
        // The list holds the members alone; the project goes in front to match its place in the
        // set.
        listed.insert(listed.begin(), project.string());
        EXPECT_EQ(set(), listed) << name;
    }
}

TEST_F(ProjectFileTest, APipeOrDeviceListedAsAMemberIsRefusedWithoutWaitingAndNamed)
{
    const fs::path pipe = settings.root / "PIPE.BAS";
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // so here, so a reading that simply opened the member would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The link has an ordinary module name but leads to a device that never reaches an end, so the
    // kind of file must be judged by the link's target and not by its name.
    fs::create_symlink("/dev/zero", settings.root / "ZERO.BAS");
    const std::string module = writeSource("ONE.BAS", "Option Explicit\r\n");
    for (const char* member : {"PIPE.BAS", "ZERO.BAS"}) {
        sink.shown.clear();
        // The refused member stands first and a good module follows, which shows that the reading
        // goes on after the refusal.
        const std::string project = writeSource("P.MAK", std::string(member) + "\r\nONE.BAS\r\n");
        ASSERT_TRUE(parse(project)) << member;
        EXPECT_EQ(set(), (std::vector<std::string>{project, module})) << member;
        EXPECT_EQ(window.items(ProjectList::MiscOther), (Items{{member, 0}})) << member;
        ASSERT_EQ(sink.shown.size(), 2U) << member;
        // The message names the member in the project's folder, not the device behind the link.
        EXPECT_EQ(sink.shown[0].text, "The following error occurred processing " + (settings.root / member).string() +
                                          ".\r\n\r\nPath/File access error\r\nNot a regular file")
            << member;
        EXPECT_EQ(sink.shown[1].text.rfind(" 1 Code/Form Files", 0), 0U) << member;
    }
}

// A project of the later language: user controls and property pages are
// members, files that are not source are named in the message, its modules
// are read as dialect 6; a group brings in the members of its projects.
TEST_F(ProjectFileTest, AVisualBasic6ProjectAndItsGroupTakeEveryMemberKind)
{
    const std::string module = writeSource("M.bas", "Attribute VB_Name = \"M\"\r\nSub A()\r\nEnd Sub\r\n");
    const std::string control = writeSource("U.ctl", "VERSION 5.00\r\nBegin VB.UserControl U\r\nEnd\r\n");
    const std::string page = writeSource("P.pag", "VERSION 5.00\r\nBegin VB.PropertyPage P\r\nEnd\r\n");
    const std::string project =
        writeSource("P6.vbp", "Type=Exe\r\nModule=M; M.bas\r\nUserControl=U.ctl\r\nPropertyPage=P.pag\r\n"
                              "ResFile32=\"App.res\"\r\nRelatedDoc=Notes.txt\r\n");
    ASSERT_TRUE(parse(project));
    EXPECT_EQ(set(), (std::vector<std::string>{project, module, control, page}));
    EXPECT_TRUE(documents::Project().LaterLanguage);
    const Items misc = window.items(ProjectList::MiscOther);
    // Type, ResFile32 and RelatedDoc remain here in project order, which puts ResFile32 at
    // position 1. The message below names the two keys that refer to files, not Type.
    ASSERT_EQ(misc.size(), 3U);
    EXPECT_EQ(misc[1].first, "ResFile32=\"App.res\"");
    ASSERT_EQ(sink.shown.size(), 1U);
    EXPECT_NE(sink.shown[0].text.find("(ResFile32, RelatedDoc)"), std::string::npos) << sink.shown[0].text;

    // Index 2 is M.bas, the first member after the project.
    documents::LmbbProcessFile(projectHost, 2);
    EXPECT_EQ(engine::Bab.CurrentDialect, "6") << "a module of the project reads as the later language";

    sink.shown.clear();
    const std::string group = writeSource("G.vbg", "VBGROUP 5.0\r\nStartupProject=P6.vbp\r\n");
    ASSERT_TRUE(parse(group));
    // The members of P6.vbp follow the group directly; the project file between them does not
    // enter the set itself.
    EXPECT_EQ(set(), (std::vector<std::string>{group, module, control, page}));
    EXPECT_TRUE(documents::Project().LaterLanguage);
}

} // namespace lumbra::testing
