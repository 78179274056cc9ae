/*
 * Drives the main window alone, without the application behind it, and checks its menus, the
 * enabling of its controls, the hidden key sequences and the layout of the navigation row. Tests
 * push state in through calls such as applyStartupStates, EnableLMBRControls and setCommand, then
 * read the result from the Qt objects, found by object name. Some items need a registered command
 * besides the right state, so tests of those rules register empty commands first. Every test has a
 * fresh window, but loops inside a test reuse it, so each round must also undo the state of the
 * round before.
 */
#include "doubles/qt_application.h"
#include "ui/debug_sequence.h"
#include "ui/lmbr_window.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumbra;
using lumbra::ui::LMBR;
using lumbra::ui::StartupFacts;

namespace {

// The suite's set-up runs before the first fixture object is built, so the Qt application exists
// by the time the window member is constructed; Qt allows no widget without one.
class LmbrWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    QAction* item(const char* name) const
    {
        // A menu's entry is an action too, so this also finds menus such as mnuDebug and
        // mnuDebLog. A missing name is recorded as a failure but does not stop the test, and null
        // is returned.
        QAction* found = window.findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The names of a menu's items in order.
    std::vector<std::string> itemsOf(const char* menu) const
    {
        std::vector<std::string> names;
        for (const QAction* action : window.findChild<QMenu*>(menu)->actions())
            names.push_back(action->objectName().toStdString());
        return names;
    }
    void pressKey(QObject* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // Delivers the key at once and straight to the target, whatever has the focus. A disabled
        // widget does not handle key presses, and a widget that ignores the key passes it on to
        // its parent. No release follows.
        QCoreApplication::sendEvent(target, &press);
    }

    LMBR window;
};

struct MenuRow {
    const char* name;
    const char* caption; // "-" for a separator
};

} // namespace

TEST_F(LmbrWindowTest, MenuTreeHasEveryItemWithItsCaptionInOrder)
{
    // Each entry pairs a menu with its rows from top to bottom. A submenu occurs twice, as a row
    // of its parent and as an entry of its own: mnuOptCodePage names both an action in mnuOptions
    // and a menu with twelve pages. Captions are compared exactly, including the ampersands and
    // the space at the end of "Print Pro&ject Contents ".
    const std::vector<std::pair<const char*, std::vector<MenuRow>>> tree = {
        {"mnuFile",
         {{"mnuFilOpen", "&Open..."},
          {"mnuFilSep1", "-"},
          {"mnuFilClose", "&Close"},
          {"mnuFilCloseAll", "Close &All"},
          {"mnuFilSep2", "-"},
          {"mnuFilPageLayout", "Page &Layout..."},
          {"mnuFilPrint", "&Print..."},
          {"mnuFilPrintSetup", "Print &Setup..."},
          {"mnuFilSep3", "-"},
          {"mnuFilPrintContents", "Print Co&ntents"},
          {"mnuFilPrintContentsProject", "Print Pro&ject Contents "},
          {"mnuFilName", "-"},
          {"mnuFilSep4", "-"},
          {"mnuFilExit", "E&xit"}}},
        {"mnuOptions",
         {{"mnuOptColors", "&Colors..."},
          {"mnuOptFonts", "&Fonts..."},
          {"mnuOptSep1", "-"},
          {"mnuOptDialect", "&Dialect..."},
          {"mnuOptSep2", "-"},
          {"mnuOptFileExt", "File &Extensions..."},
          {"mnuOptSep3", "-"},
          {"mnuOptFormat", "Forma&t..."},
          {"mnuOptSep4", "-"},
          {"mnuOptView", "&View..."},
          {"mnuOptSep5", "-"},
          {"mnuOptCodePage", "Code &Page"}}},
        {"mnuOptCodePage",
         {{"mnuOptCodePage1252", "1252 Western European"},
          {"mnuOptCodePage1250", "1250 Central European"},
          {"mnuOptCodePage1251", "1251 Cyrillic"},
          {"mnuOptCodePage1253", "1253 Greek"},
          {"mnuOptCodePage1254", "1254 Turkish"},
          {"mnuOptCodePage1257", "1257 Baltic"},
          {"mnuOptCodePage932", "932 Japanese (Shift-JIS)"},
          {"mnuOptCodePage936", "936 Simplified Chinese (GBK)"},
          {"mnuOptCodePage949", "949 Korean"},
          {"mnuOptCodePage950", "950 Traditional Chinese (Big5)"},
          {"mnuOptCodePage437", "437 OEM United States"},
          {"mnuOptCodePage850", "850 OEM Multilingual Latin 1"}}},
        {"mnuWindow", {{"mnuWinProjectWindow", "&Project Window"}}},
        {"mnuDebug",
         {{"mnuDebDisableErrorTraps", "&Disable Application's Error Traps"},
          {"mnuDebEnableFixUpTraps", "&Enable Application's FixUp Traps"},
          {"mnuDebLog", "&Log-file..."}}},
        {"mnuDebLog",
         {{"mnuDebLogOpen", "Open..."},
          {"mnuDebLogClose", "Close"},
          {"mnuDebLogSep1", "-"},
          {"mnuDebLogEvents", "Events"},
          {"mnuDebLogIniFile", "IniFileTransactions"},
          {"mnuDebLogMiscellaneous", "Miscellaneous"},
          {"mnuDebLogTraceApplication", "Trace Application"},
          {"mnuDebLogTracePackages", "Trace Packages"}}},
        {"mnuHelp",
         {{"mnuHelContents", "&Contents"},
          {"mnuHelSearch", "&Search For Help On..."},
          {"mnuHelHelp", "&Help On Help"},
          {"mnuHelSep1", "-"},
          {"mnuHelAbout", "&About Lumbra..."}}},
    };
    const std::pair<const char*, const char*> menus[] = {
        {"mnuFile", "&File"}, {"mnuOptions", "&Options"},    {"mnuWindow", "&Window"},        {"mnuDebug", "&Debug"},
        {"mnuHelp", "&Help"}, {"mnuDebLog", "&Log-file..."}, {"mnuOptCodePage", "Code &Page"}};
    for (const auto& [name, caption] : menus)
        EXPECT_EQ(window.findChild<QMenu*>(name)->title().toStdString(), caption) << name;

    for (const auto& [menu, rows] : tree) {
        std::vector<std::string> expected;
        for (const MenuRow& row : rows) {
            expected.push_back(row.name);
            QAction* action = item(row.name);
            // The std::string makes this a comparison of text; two plain char pointers would
            // compare addresses.
            if (std::string(row.caption) == "-")
                EXPECT_TRUE(action->isSeparator()) << row.name;
            else
                EXPECT_EQ(action->text().toStdString(), row.caption) << row.name;
            // Applies to separators as well: no item may have a keyboard shortcut, only the
            // mnemonic in its caption.
            EXPECT_TRUE(action->shortcut().isEmpty()) << row.name;
        }
        // Comparing the whole list also catches an extra or misplaced item, which the lookups by
        // name above would miss.
        EXPECT_EQ(itemsOf(menu), expected) << menu;
    }
    const char* checkable[] = {"mnuDebDisableErrorTraps", "mnuDebEnableFixUpTraps", "mnuDebLogEvents",
                               "mnuDebLogIniFile",        "mnuDebLogMiscellaneous", "mnuDebLogTraceApplication",
                               "mnuDebLogTracePackages"};
    for (const char* name : checkable)
        EXPECT_TRUE(item(name)->isCheckable()) << name;
    for (QAction* page : window.findChild<QMenu*>("mnuOptCodePage")->actions())
        EXPECT_TRUE(page->isCheckable()) << page->objectName().toStdString();
}

TEST_F(LmbrWindowTest, ExactlyTheCodePageOfTheSettingsIsChecked)
{
    // Gathers the checked pages afresh at each call. Returning all of them, not just the first,
    // reveals an old check mark left beside the new one.
    const auto checked = [this] {
        std::vector<std::string> names;
        for (const QAction* page : window.findChild<QMenu*>("mnuOptCodePage")->actions())
            if (page->isChecked())
                names.push_back(page->objectName().toStdString());
        return names;
    };
    StartupFacts facts;
    facts.codePage = 932;
    window.applyStartupStates(facts);
    EXPECT_EQ(checked(), std::vector<std::string>{"mnuOptCodePage932"});
    window.checkCodePage(437);
    EXPECT_EQ(checked(), std::vector<std::string>{"mnuOptCodePage437"});
    // No entry of the menu has this number, so the mark on 437 from the call before must go
    // without another taking its place.
    window.checkCodePage(65001);
    EXPECT_TRUE(checked().empty()) << "a code page the menu does not offer checks none";
}

TEST_F(LmbrWindowTest, InitialStatesBeforeStartUp)
{
    // These are the states straight after construction, before any settings or file facts have
    // been applied.
    EXPECT_FALSE(item("mnuDebug")->isVisible());
    EXPECT_FALSE(item("mnuOptDialect")->isVisible());
    EXPECT_FALSE(item("mnuOptSep1")->isVisible());
    EXPECT_FALSE(item("mnuFilName")->isVisible());
    for (const char* name : {"mnuFilClose", "mnuFilCloseAll", "mnuWinProjectWindow", "mnuFilPageLayout"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char* name : {"picDisplay", "picShow", "vsbDisplay", "cboProc", "cmdFilePrev", "cmdFileNext",
                             "cmdProcPrev", "cmdProcNext"}) {
        QWidget* control = window.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->isEnabled()) << name;
    }
    EXPECT_EQ(window.windowTitle().toStdString(), "Lumbra for Visual Basic");
}

namespace {

// One set of settings with the menu states it must lead to. Two of the flags cover a pair of
// items: logOpenEnabled is also the opposite of what Close must be, and dialectShown also holds
// for the separator mnuOptSep1.
struct StateCase {
    const char* name;
    StartupFacts facts;
    bool debugShown;
    bool logOpenEnabled;
    bool dialectShown;
    bool pageLayoutEnabled;
    bool helpEnabled;
};

// Builds settings in which the named flags are true and the rest keep the defaults of
// StartupFacts. Flags are passed as pointers to members, so a case lists just what it changes;
// facts({}) gives the plain defaults.
StartupFacts facts(std::initializer_list<bool StartupFacts::*> on)
{
    StartupFacts made;
    for (bool StartupFacts::*flag : on)
        made.*flag = true;
    return made;
}

// Each row sets at most one flag, so a changed result can be traced to it. An opened log, disabled
// error traps or enabled fix-up traps each show the Debug menu, while a log category alone does
// not. With the log opened at start, Open is disabled and Close enabled.
const StateCase stateCases[] = {
    {"Defaults", facts({}), false, true, false, false, false},
    {"LogOpenedAtStart", facts({&StartupFacts::logOpenedAtStart}), true, false, false, false, false},
    {"ErrorTrapsDisabled", facts({&StartupFacts::errorTrapsDisabled}), true, true, false, false, false},
    {"FixUpTrapsEnabled", facts({&StartupFacts::fixUpTrapsEnabled}), true, true, false, false, false},
    {"CategoryAloneKeepsDebugHidden", facts({&StartupFacts::logEvents}), false, true, false, false, false},
    {"VBLevel4", facts({&StartupFacts::vbLevel4}), false, true, true, false, false},
    {"PrinterDefined", facts({&StartupFacts::printerDefined}), false, true, false, true, false},
    {"HelpFileFound", facts({&StartupFacts::helpFileFound}), false, true, false, false, true},
};

// Google Test finds this overload through the namespace of StateCase and prints the case name in
// failure messages; otherwise it would dump the bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds the parameter to the window fixture. WithParamInterface is used because the fixture already
// derives from Test, and TestWithParam would bring in a second copy of that base.
class StartupStatesTest : public LmbrWindowTest, public ::testing::WithParamInterface<StateCase> {};

} // namespace

TEST_P(StartupStatesTest, MenusFollowTheSettings)
{
    const StateCase& c = GetParam();
    // With empty commands in place, the settings alone decide whether these items are enabled.
    // Without one, Page Layout would stay disabled in the PrinterDefined case.
    for (const char* name : {"mnuFilPageLayout", "mnuHelContents", "mnuHelSearch", "mnuHelHelp"})
        window.setCommand(name, [] {});
    window.applyStartupStates(c.facts);
    EXPECT_EQ(item("mnuDebug")->isVisible(), c.debugShown);
    EXPECT_EQ(item("mnuDebLogOpen")->isEnabled(), c.logOpenEnabled);
    EXPECT_EQ(item("mnuDebLogClose")->isEnabled(), !c.logOpenEnabled);
    EXPECT_EQ(item("mnuOptDialect")->isVisible(), c.dialectShown);
    EXPECT_EQ(item("mnuOptSep1")->isVisible(), c.dialectShown);
    EXPECT_EQ(item("mnuFilPageLayout")->isEnabled(), c.pageLayoutEnabled);
    for (const char* name : {"mnuHelContents", "mnuHelSearch", "mnuHelHelp"})
        EXPECT_EQ(item(name)->isEnabled(), c.helpEnabled) << name;
}

// The last argument names each test after its case, as in MenusFollowTheSettings/VBLevel4. Google
// Test requires these names to be unique and made of letters, digits or underscores, so a new case
// name must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, StartupStatesTest, ::testing::ValuesIn(stateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmbrWindowTest, CheckMarksShowTheCategoriesWhenDebugIsShown)
{
    // A mixture of set and unset flags, so that a check mark wired to the wrong flag shows up. The
    // opened log and the disabled traps each suffice to show the menu.
    StartupFacts state = facts({&StartupFacts::logOpenedAtStart, &StartupFacts::errorTrapsDisabled,
                                &StartupFacts::logIniFile, &StartupFacts::logTracePackage});
    window.applyStartupStates(state);
    EXPECT_TRUE(item("mnuDebDisableErrorTraps")->isChecked());
    EXPECT_FALSE(item("mnuDebEnableFixUpTraps")->isChecked());
    EXPECT_FALSE(item("mnuDebLogEvents")->isChecked());
    EXPECT_TRUE(item("mnuDebLogIniFile")->isChecked());
    EXPECT_FALSE(item("mnuDebLogMiscellaneous")->isChecked());
    EXPECT_FALSE(item("mnuDebLogTraceApplication")->isChecked());
    EXPECT_TRUE(item("mnuDebLogTracePackages")->isChecked());
}

TEST_F(LmbrWindowTest, ARevealedDebugMenuShowsTheCategoriesInForce)
{
    // Trace categories from the settings without a log: the menu starts hidden.
    window.applyStartupStates(facts({&StartupFacts::logTraceApp, &StartupFacts::logEvents}));
    ASSERT_FALSE(item("mnuDebug")->isVisible());
    pressKey(&window, Qt::Key_F12);
    pressKey(&window, Qt::Key_D);
    ASSERT_TRUE(item("mnuDebug")->isVisible());
    EXPECT_TRUE(item("mnuDebLogTraceApplication")->isChecked()) << "a click must switch it off, not on";
    EXPECT_TRUE(item("mnuDebLogEvents")->isChecked());
    EXPECT_FALSE(item("mnuDebLogIniFile")->isChecked());
    EXPECT_FALSE(item("mnuDebDisableErrorTraps")->isChecked());
}

TEST_F(LmbrWindowTest, PageLayoutNeedsBothAPrinterAndItsCommand)
{
    window.applyStartupStates(facts({&StartupFacts::printerDefined}));
    EXPECT_FALSE(item("mnuFilPageLayout")->isEnabled()) << "no page layout window yet";
    // Here the command comes after the settings, so setCommand must work out the enabled state
    // again. The parameterized test covers the opposite order.
    window.setCommand("mnuFilPageLayout", [] {});
    EXPECT_TRUE(item("mnuFilPageLayout")->isEnabled());
}

TEST_F(LmbrWindowTest, HiddenKeysRevealTheDebugMenu)
{
    QWidget* display = window.findChild<QWidget*>("picShow");
    window.EnableLMBRControls({1, 1, false, true, 0, true}); // a scrollable file: the display takes keys
    // The display sequences below depend on this: a disabled display would not handle the keys,
    // and the cases expecting no menu would pass for the wrong reason.
    ASSERT_TRUE(display->isEnabled());
    struct Sequence {
        const char* name;
        QObject* target;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        bool reveals;
    };
    // Two sequences open the menu. One is F12 directly followed by a plain D; an X in between
    // breaks it. The other works in the display only: D with one modifier, then D with a different
    // one, such as Ctrl+D and Shift+D. The press of the Shift key itself in between does not
    // count.
    const Sequence sequences[] = {
        {"WindowF12ThenD", &window, {{Qt::Key_F12, Qt::NoModifier}, {Qt::Key_D, Qt::NoModifier}}, true},
        {"OtherKeyBetween",
         &window,
         {{Qt::Key_F12, Qt::NoModifier}, {Qt::Key_X, Qt::NoModifier}, {Qt::Key_D, Qt::NoModifier}},
         false},
        {"DWithoutF12", &window, {{Qt::Key_D, Qt::NoModifier}}, false},
        {"DisplayCtrlDThenShiftD",
         display,
         {{Qt::Key_D, Qt::ControlModifier}, {Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_D, Qt::ShiftModifier}},
         true},
        {"CtrlDOutsideTheDisplay", &window, {{Qt::Key_D, Qt::ControlModifier}, {Qt::Key_D, Qt::ShiftModifier}}, false},
        {"DisplaySameModifierTwice",
         display,
         {{Qt::Key_D, Qt::ControlModifier}, {Qt::Key_D, Qt::ControlModifier}},
         false},
    };
    for (const Sequence& sequence : sequences) {
        // Revealing first gives every round the same start, whether or not the round before opened
        // the menu, and makes the hiding in the next call a real change.
        window.revealDebugMenu();
        window.applyStartupStates(StartupFacts{}); // hides it again and starts the sequence over
        // Escape belongs to neither sequence, so a sequence also has to work after an unrelated
        // key.
        pressKey(&window, Qt::Key_Escape);
        for (const auto& [key, modifiers] : sequence.keys)
            pressKey(sequence.target, key, modifiers);
        EXPECT_EQ(item("mnuDebug")->isVisible(), sequence.reveals) << sequence.name;
    }
}

TEST_F(LmbrWindowTest, EnablingRulesFollowTheShownFile)
{
    struct Row {
        const char* name;
        ui::ControlFacts facts;
        bool previous, next, procs, close, print, contents, projectContents, projectWindow;
    };
    // The first two facts are the current file, counted from 1, and the number of files. File 1 of
    // 3 has no previous file and file 3 of 3 no next one. When file 1 is the project file, the
    // procedure controls and Print Contents are off although the same numbers enable them in
    // FirstOfThree; file 2 of that project has them again. Without a printer the three print items
    // are off, but Close stays on.
    const Row rows[] = {
        {"NoFile", {0, 0, false, true, 5, true}, false, false, false, false, false, false, false, false},
        {"FirstOfThree", {1, 3, false, true, 5, true}, false, true, true, true, true, true, false, false},
        {"LastOfThree", {3, 3, false, true, 0, true}, true, false, false, true, true, true, false, false},
        {"NoPrinter", {2, 3, false, false, 5, true}, true, true, true, true, false, false, false, false},
        {"ProjectFileShown", {1, 3, true, true, 5, true}, false, true, false, true, true, false, true, true},
        {"ProjectMemberShown", {2, 3, true, true, 5, true}, true, true, true, true, true, true, true, true},
    };
    for (const char* name : {"mnuFilClose", "mnuFilCloseAll", "mnuFilPrint", "mnuFilPrintContents",
                             "mnuFilPrintContentsProject", "mnuWinProjectWindow"})
        window.setCommand(name, [] {});
    // The rows run in order on one window, so they also test switching off: LastOfThree has to
    // disable the procedure controls that FirstOfThree enabled.
    for (const Row& row : rows) {
        window.EnableLMBRControls(row.facts);
        EXPECT_EQ(window.findChild<QPushButton*>("cmdFilePrev")->isEnabled(), row.previous) << row.name;
        EXPECT_EQ(window.findChild<QPushButton*>("cmdFileNext")->isEnabled(), row.next) << row.name;
        EXPECT_EQ(window.findChild<QComboBox*>("cboProc")->isEnabled(), row.procs) << row.name;
        EXPECT_EQ(window.findChild<QPushButton*>("cmdProcNext")->isEnabled(), row.procs) << row.name;
        EXPECT_EQ(window.findChild<QPushButton*>("cmdProcPrev")->isEnabled(), row.procs) << row.name;
        EXPECT_EQ(item("mnuFilClose")->isEnabled(), row.close) << row.name;
        EXPECT_EQ(item("mnuFilCloseAll")->isEnabled(), row.close) << row.name;
        EXPECT_EQ(item("mnuFilPrint")->isEnabled(), row.print) << row.name;
        EXPECT_EQ(item("mnuFilPrintContents")->isEnabled(), row.contents) << row.name;
        EXPECT_EQ(item("mnuFilPrintContentsProject")->isEnabled(), row.projectContents) << row.name;
        EXPECT_EQ(item("mnuWinProjectWindow")->isEnabled(), row.projectWindow) << row.name;
        EXPECT_EQ(window.findChild<QScrollBar*>("vsbDisplay")->isEnabled(), row.facts.currentFile > 0) << row.name;
    }
}

TEST_F(LmbrWindowTest, WindowKeepsItsMinimumSize)
{
    window.show();
    // Asks for less than the minimum. At 15 twips to the pixel this is 166 by 100 pixels, while
    // 3000 by 2000 twips need 200 by about 133.
    window.resize(2500 / 15, 1500 / 15);
    const double twipsX = window.twipsPerPixelX();
    const double twipsY = window.twipsPerPixelY();
    // One pixel of tolerance absorbs rounding from twips to whole pixels: at 15 twips to the
    // pixel, a width of 199 pixels gives 2985 and still passes.
    EXPECT_GE(window.width() * twipsX, 3000.0 - twipsX);
    EXPECT_GE(window.height() * twipsY, 2000.0 - twipsY);
}

TEST(DebugSequence, ModifierPressesDoNotBreakTheSequence)
{
    ui::DebugSequence sequence;
    using Where = ui::DebugSequence::Where;
    EXPECT_FALSE(sequence.press(Qt::Key_F12, 0, Where::Display));
    // Only a modifier going down, so it neither completes nor breaks anything. The Ctrl+D after it
    // does not fit F12 but counts as the first half of the display's own sequence, which Shift+D
    // then completes.
    EXPECT_FALSE(sequence.press(Qt::Key_Control, Qt::ControlModifier, Where::Display));
    EXPECT_FALSE(sequence.press(Qt::Key_D, Qt::ControlModifier, Where::Display)) << "F12 wants a plain D";
    EXPECT_TRUE(sequence.press(Qt::Key_D, Qt::ShiftModifier, Where::Display));
    EXPECT_FALSE(sequence.press(Qt::Key_D, Qt::ShiftModifier, Where::Display)) << "the sequence starts over";
}

// The navigation row at narrow widths: the procedure list gives way first, and
// the window gets no narrower than the row, so no control overlaps another and
// the record label is never cut.
TEST_F(LmbrWindowTest, TheNavigationRowFitsNarrowWindowsByShrinkingTheProcedureList)
{
    // Listed from left to right as they stand in the window; the loop compares each control with
    // the one before it, so the order here must match the layout.
    const char* const row[] = {"lblFile",     "cmdFilePrev",      "cmdFileNext", "lblProc",  "cmdProcPrev",
                               "cmdProcNext", "lblProctionsSubs", "cboProc",     "lblRecord"};
    window.show();
    auto* label = window.findChild<QLabel*>("lblRecord");
    ASSERT_NE(label, nullptr);
    // Five digits, the largest 16-bit signed number, make a long label that has to fit at every
    // width.
    label->setText("Record: 32767");
    int wideList = 0;
    // The width of 900 must stay first, since it sets wideList, against which the list is measured
    // in the later rounds.
    for (const int width : {900, 420, 360, 300, 200}) {
        window.resize(width, 400);
        // Lets the layout react to the new size before positions are read.
        QCoreApplication::processEvents();
        const int inside = window.centralWidget()->width();
        // Holds the first free pixel column after the last visible control. Starting below 0 lets
        // the first control begin at the left edge.
        int right = -1;
        for (const char* name : row) {
            const QWidget* control = window.findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr) << name;
            if (control->isHidden())
                continue; // a caption the narrow row has let go
            const QRect box = control->geometry();
            EXPECT_GE(box.left(), right) << name << " overlaps the control before it at width " << width;
            EXPECT_LE(box.right(), inside) << name << " runs out of the window at width " << width;
            // QRect::right() is the last column inside the box. A control at 0 that is 80 wide
            // ends at 79, so the next may begin at 80.
            right = box.right() + 1;
        }
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << "the record label is cut at width " << width;
        // The window may come out wider than asked only as far as its own minimum width, which is
        // how the row keeps its space at the narrowest sizes.
        EXPECT_LE(window.width(), std::max(width, window.minimumWidth()));
        // Captions may disappear to save room, but the buttons and the procedure list must remain
        // at every width.
        for (const char* name : {"cmdFilePrev", "cmdFileNext", "cmdProcPrev", "cmdProcNext", "cboProc"})
            EXPECT_FALSE(window.findChild<QWidget*>(name)->isHidden()) << name;
        const int list = window.findChild<QWidget*>("cboProc")->width();
        if (width == 900)
            wideList = list;
        else
            EXPECT_LT(list, wideList) << "the procedure list gives way at width " << width;
    }
}
