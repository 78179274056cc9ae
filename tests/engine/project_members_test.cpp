// The project-line reader shared by the project window and --text: which
// lines name code or form files, and where a member's name leads.
#include "engine/project_members.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;
using engine::ProjectLineKind;

// Checks how project lines are sorted into kinds and how member names become paths on this
// machine. The table drives ClassifyProjectLine alone, without touching the disk. The fixture
// below builds a small project folder for ResolveProjectMember, which maps one written name to a
// path, and for ProjectMemberFiles, which does both steps for the whole text of a project.
struct LineCase {
    const char* name;
    const char* line;
    ProjectLineKind kind;
    // Also filled for NotSource and Project rows; empty for CustomControl and Other.
    const char* member; // for CodeForm
    // Only the blanks around the line are dropped: key, quotes and inner blanks stay.
    const char* text;   // the line as kept
};

// A bare file name is judged by its extension, a key=value line by its key. So "ExeName=" with a
// dotted value is Other, while "Form=" needs a file after it to be CodeForm. In "Module=Util;
// UTIL.BAS" the member is what follows the semicolon, without the blank.
const LineCase LineCases[] = {
    {"bare module", "LEDGER.BAS", ProjectLineKind::CodeForm, "LEDGER.BAS", "LEDGER.BAS"},
    {"blanks and a tab trimmed", " \tSUB\\MAIN.FRM  ", ProjectLineKind::CodeForm, "SUB\\MAIN.FRM", "SUB\\MAIN.FRM"},
    {"custom control", "CMDIALOG.VBX", ProjectLineKind::CustomControl, "", "CMDIALOG.VBX"},
    {"library in any case", "threed.dll", ProjectLineKind::CustomControl, "", "threed.dll"},
    {"32-bit custom control", "GRID32.OCX", ProjectLineKind::CustomControl, "", "GRID32.OCX"},
    {"a dot in a folder does not make the extension", "..\\VB.3\\GRID.VBX", ProjectLineKind::CustomControl, "",
     "..\\VB.3\\GRID.VBX"},
    {"key=value with a dot", "ExeName=\"LEDGER.EXE\"", ProjectLineKind::Other, "", "ExeName=\"LEDGER.EXE\""},
    {"no dot", "ProjWinShow", ProjectLineKind::Other, "", "ProjWinShow"},
    {"empty line", "   ", ProjectLineKind::Other, "", ""},
    {"VB4 form", "Form=frmMain.frm", ProjectLineKind::CodeForm, "frmMain.frm", "Form=frmMain.frm"},
    {"VB4 module with its name", "Module=Util; UTIL.BAS", ProjectLineKind::CodeForm, "UTIL.BAS",
     "Module=Util; UTIL.BAS"},
    {"VB4 class, key in any case", "class = Account;Classes\\ACCOUNT.CLS", ProjectLineKind::CodeForm,
     "Classes\\ACCOUNT.CLS", "class = Account;Classes\\ACCOUNT.CLS"},
    {"VB4 entry without a file", "Form=", ProjectLineKind::Other, "", "Form="},
    {"VB4 object", "Object={F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.0#0; COMDLG16.OCX", ProjectLineKind::Other, "",
     "Object={F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.0#0; COMDLG16.OCX"},
    {"VB4 reference", "Reference=*\\G{00025E01}#4.0#0#C:\\VB\\DAO.DLL#DAO", ProjectLineKind::Other, "",
     "Reference=*\\G{00025E01}#4.0#0#C:\\VB\\DAO.DLL#DAO"},
    {"VB6 user control", "UserControl=Builds\\ListView\\ListView.ctl", ProjectLineKind::CodeForm,
     "Builds\\ListView\\ListView.ctl", "UserControl=Builds\\ListView\\ListView.ctl"},
    {"VB6 property page", "PropertyPage=PPListView.pag", ProjectLineKind::CodeForm, "PPListView.pag",
     "PropertyPage=PPListView.pag"},
    {"VB6 designer", "Designer=DataEnv.dsr", ProjectLineKind::CodeForm, "DataEnv.dsr", "Designer=DataEnv.dsr"},
    {"VB6 user document", "UserDocument=Doc.dob", ProjectLineKind::CodeForm, "Doc.dob", "UserDocument=Doc.dob"},
    {"VB6 related document", "RelatedDoc=Readme.txt", ProjectLineKind::NotSource, "Readme.txt",
     "RelatedDoc=Readme.txt"},
    {"VB6 resource file", "ResFile32=\"App.res\"", ProjectLineKind::NotSource, "App.res", "ResFile32=\"App.res\""},
    {"VB6 type", "Type=Exe", ProjectLineKind::Other, "", "Type=Exe"},
    {"group's project", "StartupProject=Demo.vbp", ProjectLineKind::Project, "Demo.vbp", "StartupProject=Demo.vbp"},
};

TEST(ProjectLines, EachLineGoesToItsList)
{
    for (const LineCase& row : LineCases) {
        const engine::ProjectLine line = engine::ClassifyProjectLine(row.line);
        EXPECT_EQ(line.Kind, row.kind) << row.name;
        EXPECT_EQ(line.Member, row.member) << row.name;
        EXPECT_EQ(line.Text, row.text) << row.name;
    }
}

// Gives each test its own folder with a few source files whose letter case differs from the names
// the tests look up. The files' contents do not matter here, only their names and places.
class ProjectMembersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep the folders apart, also when tests run side by
        // side in several processes.
        m_dir = fs::temp_directory_path() / ("lumbra_members_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folders must exist first, since an ofstream does not create them and touch would
        // fail without a word.
        fs::create_directories(m_dir / "proj" / "Forms");
        touch("proj/Forms/Main.FRM");
        touch("proj/CODE.BAS");
        touch("proj/Moved.bas");
        // P.MAK itself is never written: the tests need only its folder, and pass the project's
        // text as bytes.
        m_project = (m_dir / "proj" / "P.MAK").string();
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    void touch(const std::string& name) const { std::ofstream(m_dir / name) << "Option Explicit\r\n"; }
    std::string in(const std::string& name) const { return (m_dir / "proj" / name).string(); }

    fs::path m_dir;
    std::string m_project;
};

TEST_F(ProjectMembersTest, NamesLeadToTheFilesBesideTheProject)
{
    // A name with a drive or a network share cannot be followed here, so its last part is looked
    // for beside the project: "C:\VB\OLD\MOVED.BAS" leads to proj/Moved.bas. A missing file still
    // gives a path, with "\" turned into "/", so that a caller can name it.
    const std::pair<const char*, std::string> cases[] = {
        {"FORMS\\MAIN.FRM", in("Forms/Main.FRM")},         // "\" and case, folder and file
        {"code.bas", in("CODE.BAS")},                      // case only
        {"C:\\VB\\OLD\\MOVED.BAS", in("Moved.bas")},       // a drive of the machine it came from
        {"\\\\SERVER\\SHARE\\MOVED.BAS", in("Moved.bas")}, // a network folder of that machine
        {"GONE.BAS", in("GONE.BAS")},                      // missing: the name as written, beside the project
        {"Forms\\Gone.frm", in("Forms/Gone.frm")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(engine::ResolveProjectMember(m_project, name), expected) << name;
    // An absolute path of this machine that exists must come back unchanged, not be joined to the
    // project's folder.
    const std::string absolute = in("CODE.BAS");
    EXPECT_EQ(engine::ResolveProjectMember(m_project, absolute), absolute);
}

TEST_F(ProjectMembersTest, MemberFilesAreTheCodeAndFormLinesInOrder)
{
    // The lines end in CR LF, LF, CR, CR LF and, for the last, nothing. The control and the title
    // are left out, although "A.B" holds a dot. gone.frm stays in the list although no such file
    // exists.
    const std::string bytes = "FORMS\\MAIN.FRM\r\nGRID.VBX\nModule=M; code.bas\rTitle=\"A.B\"\r\nForm=gone.frm";
    EXPECT_EQ(engine::ProjectMemberFiles(m_project, bytes),
              (std::vector<std::string>{in("Forms/Main.FRM"), in("CODE.BAS"), in("gone.frm")}));
}

} // namespace
} // namespace lumbra::testing
