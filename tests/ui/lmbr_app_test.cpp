/*
 * Runs the program's main window and its menus against a test settings file and checks what they
 * leave in the widgets, the global state and that file. The fixture puts a real Qt help viewer
 * into the shared platform services and makes error reports end in an exception, so control comes
 * back to the test. Tests that need the window call InitApp first, after preparing any settings or
 * help file it should find. The start-up notice, the About box and the event guard are exercised
 * without InitApp.
 */
#include "documents/startup_fixture.h"
#include "doubles/qt_application.h"

#include "documents/error_report.h"
#include "documents/startup.h"
#include "platform/qt/help_qt.h"
#include "ui/event_guard.h"
#include "ui/lmbr_about.h"
#include "ui/lmbr_app.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <cstdio>

using namespace lumbra;
using lumbra::testing::StartupTest;

namespace {

// Thrown where a report would otherwise end the program, so a test can expect it and then look at
// what was reported.
struct ReportEnded {};

// The main window's program with the Qt help viewer; reports end by throwing.
class LumbraAppTest : public StartupTest {
protected:
    // Runs once before the first fixture object is built; the Qt application must exist by then,
    // because the fixture's members work with widgets.
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    void SetUp() override
    {
        StartupTest::SetUp();
        // Saved after the base SetUp, so TearDown puts back the service that was in force at that
        // point.
        m_previousHelp = platform::services().help;
        platform::services().help = &help;
        documents::SetErrorReportEnding([] { throw ReportEnded{}; });
    }
    // Undoes SetUp in reverse. The shared services must stop pointing at the help member before
    // the fixture is destroyed, or they would keep a dangling pointer.
    void TearDown() override
    {
        documents::SetErrorReportEnding(nullptr);
        platform::services().help = m_previousHelp;
        StartupTest::TearDown();
    }
    // Finds a menu action by its object name, or null if there is none. The window must exist, so
    // call InitApp before this.
    QAction* item(const char* name) const { return app.window()->findChild<QAction*>(name); }

    // Declared before app and therefore destroyed after it.
    platform::qt::QtHelpService help;
    ui::LumbraApp app;

private:
    platform::HelpService* m_previousHelp = nullptr;
};

} // namespace

TEST_F(LumbraAppTest, StartUpShowsTheWindowAndClosingWritesTheExitKeys)
{
    // Must precede InitApp: the help items already have their enabled state when it returns.
    addHelpFile();
    documents::InitApp(app);
    app.showMainWindow();
    ui::LMBR* window = app.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(app.startupNotice(), nullptr) << "the start-up notice closes at the end of start-up";
    EXPECT_EQ(window->windowTitle().toStdString(), "Lumbra for Visual Basic");
    EXPECT_FALSE(item("mnuDebug")->isVisible());
    EXPECT_TRUE(item("mnuHelContents")->isEnabled());
    EXPECT_TRUE(item("mnuFilExit")->isEnabled());
    EXPECT_TRUE(item("mnuFilPageLayout")->isEnabled()) << "a default printer is defined";
    // The section is still absent here, which shows that the keys found below were written by
    // closing the window.
    EXPECT_EQ(settings.read("LMBR.INI").find("[General]"), std::string::npos);

    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(documents::App().AppClosing);
    const std::string ini = settings.read("LMBR.INI");
    EXPECT_NE(ini.find("[General]\r\nScreen="), std::string::npos) << ini;
    EXPECT_NE(ini.find("Version=2.1\r\n"), std::string::npos) << ini;
}

TEST_F(LumbraAppTest, TheStoredWindowRectangleIsKeptWhileAScreenShowsIt)
{
    // A rectangle saved on a larger or a second screen that is gone now.
    struct Row {
        const char* name;
        const char* screen;
        bool keptExactly;
    };
    // Stored values are fifteen to a pixel, so "1500 1500 6000 4500" means a 400 by 300 window at
    // 100,100. In the second row the left edge is at -100, which leaves 300 pixels of the width on
    // the screen, and that is enough to keep the rectangle.
    const Row rows[] = {
        {"OnTheScreen", "1500 1500 6000 4500", true},
        {"PartlyOnTheScreen", "-1500 1500 6000 4500", true},
        {"FarRightAndBelow", "90000 90000 6000 4500", false},
        {"FarLeftAndAbove", "-90000 -90000 6000 4500", false},
        {"LargerThanTheScreen", "1500 1500 99999999 99999999", false},
    };
    documents::InitApp(app);
    for (const Row& row : rows) {
        documents::WindowRect rect;
        std::sscanf(row.screen, "%f %f %f %f", &rect.Left, &rect.Top, &rect.Width, &rect.Height);
        app.moveMainWindow(rect);
        const QRect placed = app.window()->geometry();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(placed.intersects(available)) << row.name;
        // The fixed 100, 400 and 300 serve both kept rows, which differ only in Left. A rectangle
        // that is not kept must end up wholly inside the available area.
        if (row.keptExactly)
            EXPECT_EQ(placed, QRect(qRound(rect.Left / 15), 100, 400, 300)) << row.name;
        else
            EXPECT_TRUE(available.contains(placed)) << row.name;
        // Width and height are limited separately. The two rows far off the screen are moved but
        // keep 400 by 300 where that fits, while the oversized one shrinks to the available size.
        const QSize wanted(qRound(rect.Width / 15), qRound(rect.Height / 15));
        EXPECT_EQ(placed.size(), wanted.boundedTo(available.size())) << row.name << ": the size is kept if it fits";
    }
}

TEST_F(LumbraAppTest, WithoutAHelpFileTheHelpItemsAreDisabled)
{
    documents::InitApp(app);
    for (const char* name : {"mnuHelContents", "mnuHelSearch", "mnuHelHelp"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    EXPECT_TRUE(item("mnuHelAbout")->isEnabled());
}

TEST_F(LumbraAppTest, HelpMenuOpensTheHelpFile)
{
    std::filesystem::copy_file(std::filesystem::path(LUMBRA_DATA_DIR) / "LMBR.html", programDir / "LMBR.html");
    documents::InitApp(app);
    item("mnuHelHelp")->trigger();
    ASSERT_NE(help.window(), nullptr);
    EXPECT_EQ(help.shownAnchor(), "help-on-help");
    app.window()->close();
    // Objects released with deleteLater live on until the event loop deletes them. No loop runs
    // here, so the pending deletions are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(help.window(), nullptr) << "closing the program closes the help viewer";
}

// The help window opens on the main window's screen, centred and whole, as
// the dialogs do, wherever the main window stands.
TEST_F(LumbraAppTest, TheHelpWindowOpensCentredOnTheScreen)
{
    std::filesystem::copy_file(std::filesystem::path(LUMBRA_DATA_DIR) / "LMBR.html", programDir / "LMBR.html");
    documents::InitApp(app);
    app.showMainWindow();
    const QRect available = app.window()->screen()->availableGeometry();
    // Puts the main window's top left corner at the middle of the screen, so a help window centred
    // on the main window instead of the screen would be noticed.
    app.window()->move(available.left() + available.width() / 2, available.top() + available.height() / 2);
    item("mnuHelContents")->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(help.window(), nullptr);
    const QRect frame = help.window()->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Placed before it is shown, when the window system has not yet added its frame.
    const QSize frameExtra = frame.size() - help.window()->size();
    // The tolerance is the size the frame adds. With a frame 4 pixels wider and 30 higher than the
    // content, the centres may differ by 34 in x and y together; without a frame they must
    // coincide.
    EXPECT_LE((frame.center() - available.center()).manhattanLength(), frameExtra.width() + frameExtra.height())
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on " << available.width()
        << "x" << available.height();
}

TEST_F(LumbraAppTest, StartupNoticeHasNoOkButton)
{
    app.showStartupNotice();
    ui::LMBRAbout* notice = app.startupNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    // isHidden is true only for a widget hidden itself, so this does not depend on whether the
    // notice is on screen.
    EXPECT_TRUE(notice->okButton()->isHidden());
    EXPECT_EQ(notice->windowTitle().toStdString(), "About");
    const std::string text = notice->text()->text().toStdString();
    // rfind with position 0 can match only at the start, so this is a prefix test; what follows
    // the bracket is left open.
    EXPECT_EQ(text.rfind("\nLumbra for Visual Basic\n2.1 (", 0), 0u) << text;
    app.closeStartupNotice();
    EXPECT_EQ(app.startupNotice(), nullptr);
}

TEST_F(LumbraAppTest, AboutOkRunsAsAnEventHandlerOfItsWindow)
{
    support::LobInit();
    support::LobOpen(logName(), "S");
    support::Log.LogEvents = true;
    ui::LMBRAbout box;
    box.show();
    // A stale status, so that the 0 seen after the click proves the handler reset it.
    support::Status = support::StatusInvalidData;
    box.okButton()->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(support::Status, 0) << "every handler starts with Status and Reason at 0";
    // The log is closed before it is read back, so that its lines are in the file.
    support::LobClose();
    const std::string log = readFile(logName());
    EXPECT_NE(log.find("->cmdOK_Click(LMBRAbout)"), std::string::npos) << log;
}

TEST_F(LumbraAppTest, DebugMenuItemsSwitchTheTraps)
{
    documents::InitApp(app);
    QAction* traps = item("mnuDebDisableErrorTraps");
    // The item's sense is inverted: checked means that traps are off. One trigger changes the
    // global flag and writes the setting at once, and the next turns traps on again.
    traps->trigger();
    EXPECT_TRUE(traps->isChecked());
    EXPECT_FALSE(support::Global.ErrorTrapsEnabled);
    EXPECT_NE(settings.read("LMBR.INI").find("DisableErrorTraps=Yes"), std::string::npos);
    traps->trigger();
    EXPECT_TRUE(support::Global.ErrorTrapsEnabled);

    item("mnuDebLogMiscellaneous")->trigger();
    EXPECT_TRUE(support::Log.LogDebug);
}

TEST_F(LumbraAppTest, EventGuardReportsErrorsWhileTrapsAreOn)
{
    support::zbInit();
    support::Status = 7;
    // The raised status becomes an ApplicationError, which the guard catches and reports to the
    // sink; the report's ending then throws ReportEnded out of handleEvent. The report shows
    // StatusInvalidData as 4, with the Reason 2 given here.
    EXPECT_THROW(ui::handleEvent("LMBR", "cmdTest_Click",
                                 [] {
                                     EXPECT_EQ(support::Status, 0) << "reset on entry";
                                     support::RaiseStatus(support::StatusInvalidData, 2);
                                 }),
                 ReportEnded);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.shown[0].text.find("\r\nStatus= 4 Reason= 2\r\n"), std::string::npos) << sink.shown[0].text;

    // Emptied so that the last check sees only the second call, where the handler's own exception
    // passes through the guard unreported.
    sink.shown.clear();
    support::zbDisableErrorTraps();
    EXPECT_THROW(ui::handleEvent("LMBR", "cmdTest_Click", [] { support::RaiseStatus(support::StatusInvalidData); }),
                 support::ApplicationError);
    EXPECT_TRUE(sink.shown.empty()) << "with traps off the platform's own handling takes over";
}

TEST_F(LumbraAppTest, EventGuardTracesTheHandlerWithTheWindowTag)
{
    support::zbInit();
    support::LobInit();
    support::Log.LogEvents = true;
    ui::handleEvent("LMBRFormat", "cmdOK_Click", [] {
        // Checked inside the handler because its entry is current only while it runs: CallDepth
        // indexes the innermost call and is back at 0 afterwards.
        EXPECT_EQ(support::Log.CallList[static_cast<std::size_t>(support::Log.CallDepth)], "->cmdOK_Click(LMBRFormat)");
    });
    EXPECT_EQ(support::Log.CallDepth, 0);
}

TEST_F(LumbraAppTest, NavigationRowFollowsTheReadingAndTheFileSet)
{
    documents::InitApp(app);
    documents::FileSet().yFile.push_back(
        writeSource("ONE.BAS", "Sub Alpha ()\r\nEnd Sub\r\nSub Beta ()\r\nEnd Sub\r\n"));
    documents::FileSet().yFile.push_back(writeSource("TWO.BAS", "Sub Gamma ()\r\nEnd Sub\r\n"));
    // Files are numbered from 1 in the order they were added, so this opens ONE.BAS. It is read to
    // the end before the controls are refreshed, so that both procedures are known to the list.
    documents::LmbbProcessFile(app, 1);
    documents::ReadCurrentFileToEnd();
    app.enableControls();
    ui::LMBR* window = app.window();
    auto* procs = window->findChild<QComboBox*>("cboProc");
    QStringList names;
    for (int i = 0; i < procs->count(); ++i)
        names << procs->itemText(i);
    EXPECT_TRUE(names.contains("Alpha")) << names.join('|').toStdString();
    EXPECT_TRUE(names.contains("Beta")) << names.join('|').toStdString();
    EXPECT_TRUE(procs->isEnabled());

    auto* next = window->findChild<QPushButton*>("cmdFileNext");
    auto* previous = window->findChild<QPushButton*>("cmdFilePrev");
    // An assertion, because clicking a disabled button does nothing and the checks after it would
    // then fail for the wrong reason.
    ASSERT_TRUE(next->isEnabled());
    EXPECT_FALSE(previous->isEnabled());
    next->click();
    EXPECT_EQ(documents::FileSet().CurrentFile, 2);
    EXPECT_EQ(window->windowTitle().toStdString(), "Lumbra for Visual Basic - TWO.BAS");
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    names.clear();
    for (int i = 0; i < procs->count(); ++i)
        names << procs->itemText(i);
    // The second file is not explicitly read to its end here, so the test asks only that the first
    // file's names are gone.
    EXPECT_FALSE(names.contains("Alpha")) << "the list is the new file's: " << names.join('|').toStdString();
}

TEST_F(LumbraAppTest, ChoosingACodePageWritesItAndShowsTheProcedureListInIt)
{
    // Written before InitApp, which takes the code page from the settings at start-up.
    settings.write("LMBR.INI", "[Display]\r\nCodePage=1251\r\n");
    documents::InitApp(app);
    EXPECT_TRUE(item("mnuOptCodePage1251")->isChecked());
    EXPECT_FALSE(item("mnuOptCodePage1252")->isChecked());
    // The bytes C0 and E1 are valid in both code pages but differ in meaning: U+0410 U+0431 in
    // 1251, U+00C0 U+00E1 in 1252. The procedure's name therefore shows which page decoded the
    // list.
    documents::FileSet().yFile.push_back(writeSource("CYR.BAS", "Sub \xC0\xE1 ()\r\nEnd Sub\r\n"));
    documents::LmbbProcessFile(app, 1);
    documents::ReadCurrentFileToEnd();
    app.enableControls();
    auto* procs = app.window()->findChild<QComboBox*>("cboProc");
    // Reads the box afresh at each call, so the same check works before and after the switch.
    const auto names = [procs] {
        QStringList all;
        for (int i = 0; i < procs->count(); ++i)
            all << procs->itemText(i);
        return all;
    };
    EXPECT_TRUE(names().contains(QString::fromUtf8("\u0410\u0431"))) << names().join('|').toStdString();

    QAction* western = item("mnuOptCodePage1252");
    ASSERT_TRUE(western->isEnabled());
    // Changes the setting, the settings file, the check marks and the names already listed; the
    // test does not process the file again in between.
    western->trigger();
    EXPECT_EQ(documents::Settings().CodePage, 1252);
    EXPECT_NE(settings.read("LMBR.INI").find("CodePage=1252"), std::string::npos);
    EXPECT_TRUE(western->isChecked());
    EXPECT_FALSE(item("mnuOptCodePage1251")->isChecked());
    EXPECT_TRUE(names().contains(QString::fromUtf8("\u00C0\u00E1"))) << names().join('|').toStdString();
    EXPECT_FALSE(names().contains(QString::fromUtf8("\u0410\u0431")));
}

TEST_F(LumbraAppTest, MinimisingTakesTheOtherWindowsAlong)
{
    documents::InitApp(app);
    app.showMainWindow();
    // A top-level window without a parent and unknown to app, so any link to the main window's
    // minimising must come from the program, not from Qt ownership.
    QWidget project;
    project.show();
    app.window()->showMinimized();
    EXPECT_TRUE(project.isMinimized());
    app.window()->showNormal();
    EXPECT_FALSE(project.isMinimized());
}

TEST_F(LumbraAppTest, NavigationCallsReachTheWindowsControlsAndWaitForTheWindow)
{
    {
        // A separate app on which InitApp is never called, so it has no window; these calls must
        // return without touching one.
        ui::LumbraApp unloaded; // the reading may report before the window is loaded: nothing to move yet
        unloaded.scrollTo(3);
        unloaded.setRecordLabel("Record 3");
        unloaded.setFileButtons(true, true);
    }
    documents::InitApp(app);
    std::string source;
    // 200 procedures of two lines each give 400 lines, to make the scroll range reach well past
    // 40.
    for (int i = 0; i < 200; ++i)
        source += "Sub P" + std::to_string(i) + " ()\r\nEnd Sub\r\n";
    documents::FileSet().yFile.push_back(writeSource("LONG.BAS", source));
    documents::LmbbProcessFile(app, 1);
    documents::ReadCurrentFileToEnd();
    app.enableControls();
    ui::LMBR* window = app.window();
    auto* bar = window->findChild<QScrollBar*>("vsbDisplay");
    // A scroll bar limits its value to its maximum, so a shorter range would make the check for 40
    // below meaningless.
    ASSERT_GE(bar->maximum(), 40);
    app.scrollTo(40);
    EXPECT_EQ(bar->value(), 40);
    app.setRecordLabel("Record 40");
    EXPECT_EQ(window->findChild<QLabel*>("lblRecord")->text().toStdString(), "Record 40");
    // The first argument is for the previous button and the second for the next; unequal values
    // show that they are not swapped.
    app.setFileButtons(true, false);
    EXPECT_TRUE(window->findChild<QPushButton*>("cmdFilePrev")->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>("cmdFileNext")->isEnabled());
}
