// The project window offscreen: opened with a project from the Open dialog,
// its lists and buttons, double-click, Hide and Window / Project Window,
// sideways scrolling, and its life until every file is closed.
#include "documents/startup_fixture.h"
#include "doubles/file_dialog_double.h"
#include "doubles/qt_application.h"

#include "documents/error_report.h"
#include "documents/file_set.h"
#include "documents/project_file.h"
#include "documents/startup.h"
#include "platform/qt/help_qt.h"
#include "ui/lmbr_app.h"
#include "ui/lmbr_project.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <filesystem>
#include <string>
#include <vector>

using namespace lumbra;

namespace {

using documents::ProjectList;

// Each test gets its own application, dialog double and help service, and the help service
// replaces the one in the shared platform services until TearDown. A test calls start() first and
// then open(); before a project is open, project() gives null, so tests assert on it before they
// look up a control.
class LmbrProjectTest : public lumbra::testing::StartupTest {
protected:
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    void SetUp() override
    {
        StartupTest::SetUp();
        // Turns an error report into an exception, so that one raised during a test can end that
        // test as a failure.
        documents::SetErrorReportEnding([] { throw std::runtime_error("error report"); });
        m_previousHelp = platform::services().help;
        platform::services().help = &help;
    }
    void TearDown() override
    {
        // The services outlive the fixture, so the pointer to its help member has to be out of
        // them before that member is destroyed.
        platform::services().help = m_previousHelp;
        documents::SetErrorReportEnding(nullptr);
        StartupTest::TearDown();
    }
    void start()
    {
        documents::InitApp(app);
        app.showMainWindow();
        app.window()->resize(900, 700);
        QCoreApplication::processEvents();
    }
    void open(const std::string& project)
    {
        // The answer has to be waiting in the double before the program asks for its files.
        dialog.choose({project});
        app.getFilesToProcess();
        QCoreApplication::processEvents();
    }
    static std::string example(const char* name) { return std::string(LUMBRA_SOURCE_DIR) + "/examples/" + name; }
    static std::string fixture(const char* name)
    {
        return std::string(LUMBRA_TESTS_DIR) + "/documents/input/projects/" + name;
    }
    ui::LMBRProject* project() const { return app.projectWindow(); }
    template <typename T> T* control(const char* name) const
    {
        // Looks through all descendants of the project window for this type and object name. The
        // check is an EXPECT because ASSERT macros return without a value; a miss is recorded and
        // null goes back to the caller.
        T* found = project()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static std::vector<std::string> texts(const QListWidget* list)
    {
        std::vector<std::string> all;
        for (int i = 0; i < list->count(); ++i)
            all.push_back(list->item(i)->text().toStdString());
        return all;
    }
    bool menuEnabled(const char* name) const { return app.window()->action(name)->isEnabled(); }

    platform::qt::QtHelpService help; // outlives the program's windows
    lumbra::testing::FileDialogDouble dialog;
    // Declared after the help service and the dialog double, hence destroyed before them, so both
    // still exist while the application shuts down.
    ui::LumbraApp app;

private:
    platform::HelpService* m_previousHelp = nullptr;
};

} // namespace

TEST_F(LmbrProjectTest, OpeningAProjectFillsTheWindowTheFileSetAndTheFileMenu)
{
    start();
    const std::string mak = example("LEDGER.MAK");
    open(mak);
    ASSERT_NE(project(), nullptr);
    EXPECT_TRUE(project()->isVisible());
    EXPECT_FALSE(project()->isModal());
    EXPECT_EQ(project()->windowTitle().toStdString(), "Project File - " + mak);

    const auto* code = control<QListWidget>("lstCodeFormFiles");
    EXPECT_EQ(texts(code), (std::vector<std::string>{"LEDGER.FRM", "LEDGER.BAS"}));
    EXPECT_EQ(code->currentRow(), 0);
    // Row and file index differ: row 0, LEDGER.FRM, stands for index 2 and row 1, LEDGER.BAS, for
    // index 3. The item's user data carries the index.
    EXPECT_EQ(code->item(1)->data(Qt::UserRole).toInt(), 3) << "the item's index in yFile";
    EXPECT_EQ(texts(control<QListWidget>("lstCustomControls")), std::vector<std::string>{"CMDIALOG.VBX"});
    EXPECT_EQ(texts(control<QListWidget>("lstMiscOther")),
              (std::vector<std::string>{"ProjWinSize=152,402,248,215", "ProjWinShow=2", "IconForm=\"frmLedger\"",
                                        "Title=\"Ledger\"", "ExeName=\"LEDGER.EXE\""}));
    const std::pair<const char*, const char*> labels[] = {{"lblCodeFormFiles", "&Code / Form Files"},
                                                          {"lblCustomControls", "C&ustom Controls"},
                                                          {"lblMiscOther", "&Miscellaneous / Other"}};
    for (const auto& [name, caption] : labels)
        EXPECT_EQ(control<QLabel>(name)->text().toStdString(), caption);
    // The buddy makes the label's mnemonic, Alt+C, move the focus to the list.
    EXPECT_EQ(control<QLabel>("lblCodeFormFiles")->buddy(), code);
    EXPECT_TRUE(control<QPushButton>("cmdOK")->isEnabled());
    EXPECT_EQ(control<QPushButton>("cmdHide")->text().toStdString(), "Hide");
    EXPECT_FALSE(control<QPushButton>("cmdHelp")->isEnabled()) << "no help file in this program folder";

    const std::vector<std::string>& files = documents::FileSet().yFile;
    // Must stop the test on a mismatch, since indexes 2 and 3 are read next.
    ASSERT_EQ(files.size(), 4U);
    EXPECT_EQ(files[2], example("LEDGER.FRM"));
    EXPECT_EQ(files[3], example("LEDGER.BAS"));
    EXPECT_EQ(documents::FileSet().CurrentFile, 1);
    for (const char* item : {"mnuFilName1", "mnuFilName2", "mnuFilName3"})
        EXPECT_NE(app.window()->findChild<QAction*>(item), nullptr) << item;
    // The numbering of the menu is not that of yFile: item 1 shows the entry at index 3.
    EXPECT_EQ(app.window()->findChild<QAction*>("mnuFilName1")->text().toStdString(), "1. " + files[3]);
    EXPECT_TRUE(menuEnabled("mnuWinProjectWindow"));
}

TEST_F(LmbrProjectTest, DoubleClickAndOKShowAFileHideAndTheWindowMenuBringItBack)
{
    start();
    open(example("LEDGER.MAK"));
    ASSERT_NE(project(), nullptr);
    auto* code = control<QListWidget>("lstCodeFormFiles");
    // Emitting the signal runs the connected handler at once, without mouse events or item
    // positions. Row 1 leads to file 3, where the current file was 1 after opening.
    emit code->itemDoubleClicked(code->item(1));
    EXPECT_EQ(documents::FileSet().CurrentFile, 3);
    EXPECT_EQ(app.window()->windowTitle().toStdString(), "Lumbra for Visual Basic - LEDGER.BAS");

    // Row 0 stands for file 2, not the file 3 left by the double-click, so the change proves that
    // OK reads the selected row.
    code->setCurrentRow(0);
    control<QPushButton>("cmdOK")->click();
    EXPECT_EQ(documents::FileSet().CurrentFile, 2);

    control<QPushButton>("cmdHide")->click();
    EXPECT_FALSE(project()->isVisible());
    app.window()->action("mnuWinProjectWindow")->trigger();
    EXPECT_TRUE(project()->isVisible());

    // A long operation disables the project window with the main window.
    app.disableControls();
    EXPECT_FALSE(project()->isEnabled());
    app.enableControls();
    EXPECT_TRUE(project()->isEnabled());
}

TEST_F(LmbrProjectTest, AProjectWithoutMembersOffersNoneAndNothingToShow)
{
    // The copy is in place before the program starts, so Help can be enabled here, unlike in the
    // test that has no help file.
    std::filesystem::copy_file(std::filesystem::path(LUMBRA_DATA_DIR) / "LMBR.html", programDir / "LMBR.html");
    start();
    open(fixture("nocode/NOCODE.MAK"));
    ASSERT_NE(project(), nullptr);
    auto* code = control<QListWidget>("lstCodeFormFiles");
    EXPECT_EQ(texts(code), std::vector<std::string>{"<none>"});
    EXPECT_FALSE(control<QPushButton>("cmdOK")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("cmdHelp")->isEnabled()) << "the help file exists";
    // The placeholder is a real list item and can be double-clicked even while OK is disabled, so
    // the handler itself has to ignore it.
    emit code->itemDoubleClicked(code->item(0));
    EXPECT_EQ(documents::FileSet().CurrentFile, 1) << "\"<none>\" names no file";

    control<QPushButton>("cmdHelp")->click();
    EXPECT_EQ(help.shownAnchor(), "context-120");
}

TEST_F(LmbrProjectTest, ListsScrollSidewaysToTheirWidestItem)
{
    start();
    const std::string wide = std::string(120, 'W') + ".BAS";
    open(writeSource("WIDE.MAK", "Title=\"" + wide + "\"\r\n"));
    ASSERT_NE(project(), nullptr);
    auto* misc = control<QListWidget>("lstMiscOther");
    // The list works out its scroll range while laying out its items, which may wait for the event
    // loop.
    QCoreApplication::processEvents();
    EXPECT_GT(misc->horizontalScrollBar()->maximum(), 0);

    // The extent widens a list beyond its items, as far as asked; 0 changes
    // nothing and a negative width is refused.
    QListWidget list;
    list.addItem("A");
    list.resize(100, 100);
    list.show();
    QCoreApplication::processEvents();
    ui::zbSetHorizontalExtent(0, list);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    // The width is in twips, 1440 to the inch, so this asks for 1000 pixels: at 96 dpi a pixel is
    // 15 twips and the argument 15000. From 44 dpi upwards the value fits into int16_t.
    ui::zbSetHorizontalExtent(static_cast<int16_t>(1440.0 / list.logicalDpiX() * 1000), list);
    QCoreApplication::processEvents();
    // A scroll bar's maximum is the content width less the viewport; one pixel is allowed for the
    // fraction the cast drops.
    EXPECT_GE(list.horizontalScrollBar()->maximum(), 1000 - list.viewport()->width() - 1);
    EXPECT_THROW(ui::zbSetHorizontalExtent(-1, list), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusInvalidArgument);
    // The status is global, so the refused call's values are cleared before another test can see
    // them.
    support::Status = support::Reason = 0;
}

TEST_F(LmbrProjectTest, ClosingAllFilesUnloadsTheWindow)
{
    start();
    open(example("LEDGER.MAK"));
    ASSERT_NE(project(), nullptr);
    app.window()->action("mnuFilCloseAll")->trigger();
    // Qt keeps deleteLater() requests for a running event loop, and processEvents() does not carry
    // them out. The test has no such loop, so it sends them itself before checking that both
    // pointers to the window are null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(project(), nullptr);
    EXPECT_EQ(documents::Project().Window, nullptr);
    EXPECT_FALSE(documents::FileSet().ProjectOpen);
    EXPECT_FALSE(menuEnabled("mnuWinProjectWindow"));
}
