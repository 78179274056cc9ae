// Options / Dialect, Options / File Extensions and Help / About: the notice
// that follows the detection chosen, the extension lists' edit rules and
// messages, and OK writing the keys the Open dialog and the project reader use.
#include "dialog_fixture.h"
#include "doubles/help_double.h"

#include "documents/settings_records.h"
#include "platform/help_commands.h"
#include "ui/lmbr_dialect.h"
#include "ui/lmbr_file_ext.h"

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>

#include <functional>
#include <vector>

using namespace lumbra;
using lumbra::testing::child;
using lumbra::testing::labelText;
using lumbra::testing::press;
using lumbra::testing::sectionOf;
using lumbra::testing::typeInto;

namespace {

// Each test queues a lambda with script.then() and then triggers a menu action. The lambda
// receives the open dialog, works its controls and closes it, and the expectations after trigger()
// look at what it left behind. Whatever must be known about the open dialog is copied into locals
// captured by reference, because the dialog is finished with by the time trigger() returns.
class SmallDialogsTest : public lumbra::testing::DialogTest {
protected:
    // The index picks one of three combo box editors, and ui::LMBRFileExt's Code, Form and Project
    // are the values passed for it. The list beside each editor has the same index.
    static QLineEdit* edit(const QDialog& d, int kind)
    {
        return child<QLineEdit>(d, ui::indexedName("txtExtension", kind));
    }
    static QListWidget* list(const QDialog& d, int kind)
    {
        return child<QListWidget>(d, ui::indexedName("lstExtension", kind));
    }
    // Copies the texts from top to bottom, so back() is the lowest entry and the result stays
    // usable after the dialog has changed or closed.
    static std::vector<std::string> entries(const QDialog& d, int kind)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list(d, kind)->count(); ++i)
            texts.push_back(list(d, kind)->item(i)->text().toStdString());
        return texts;
    }
};

} // namespace

TEST_F(SmallDialogsTest, TheDialectNoticeFollowsTheDetectionAndOkWritesBothKeys)
{
    // Written before start(), so that the program comes up with this setting; the assertion below
    // needs the Dialect menu item to be visible.
    settings.write("LMBR.INI", "[Special]\r\nVBLevel=4\r\n");
    start();
    ASSERT_TRUE(app.window()->action("mnuOptDialect")->isVisible());
    // The constant has CR LF line ends while the label's text is compared with plain LF, so they
    // are brought to one form first.
    const std::string autoNotice = QString(ui::AutoDetectNotice).replace("\r\n", "\n").toStdString();
    std::string atOpening, afterManual, afterAuto;
    bool vb3 = false;
    // Taken after start(), so that anything startup itself writes is not blamed on Cancel.
    const std::string before = ini();
    // The first visit reads the opening state, then changes both radio groups before cancelling.
    // Without those changes, an unchanged settings file would prove nothing.
    script.then([&](QDialog& d) {
        atOpening = labelText(d, "lblNotice");
        vb3 = child<QRadioButton>(d, "btnDefaultVB3")->isChecked();
        child<QRadioButton>(d, "btnDetectManual")->click();
        child<QRadioButton>(d, "btnDefaultVB4")->click();
        press(d, "cmdCancel");
    });
    trigger("mnuOptDialect");
    EXPECT_EQ(atOpening, autoNotice) << "auto detection is the default";
    // Spells the wording out, because a comparison with the constant alone would still pass if the
    // constant's text changed.
    EXPECT_EQ(autoNotice,
              "All files whose language Dialect is ambiguous will be processed according to the rules of the "
              "selected Default-Dialect.\n\nAll files whose language Dialect can be determined will be processed "
              "according to the rules of that Dialect.");
    EXPECT_TRUE(vb3);
    EXPECT_EQ(ini(), before) << "Cancel writes nothing";

    // Manual, auto and manual again shows the notice changing in both directions. The last two
    // clicks decide what OK has to store: manual detection and default 4.
    script.then([&](QDialog& d) {
        child<QRadioButton>(d, "btnDetectManual")->click();
        afterManual = labelText(d, "lblNotice");
        child<QRadioButton>(d, "btnDetectAuto")->click();
        afterAuto = labelText(d, "lblNotice");
        child<QRadioButton>(d, "btnDetectManual")->click();
        child<QRadioButton>(d, "btnDefaultVB4")->click();
        press(d, "cmdOK");
    });
    trigger("mnuOptDialect");
    EXPECT_EQ(script.lastCaption, "Dialect");
    EXPECT_EQ(afterManual, ui::ManualNotice);
    EXPECT_EQ(afterAuto, autoNotice);
    EXPECT_FALSE(documents::Settings().DialectOptions.AutoDetect);
    // Only the Dialect section is searched, so an equal key elsewhere cannot satisfy the test. The
    // line end in the pattern fixes the whole value: Default=4 must not be the start of a longer
    // one.
    const std::string dialect = sectionOf(ini(), "Dialect");
    EXPECT_NE(dialect.find("Default=4\r\n"), std::string::npos) << dialect;
    EXPECT_NE(dialect.find("Detect=MANUAL\r\n"), std::string::npos) << dialect;
}

// The later language: a default dialect of its own, and the Open dialog and
// the project reader know its files while the settings name only BAS, FRM, MAK.
TEST_F(SmallDialogsTest, DialectSixIsOfferedAndItsFilesAreKnown)
{
    settings.write("LMBR.INI", "[Special]\r\nVBLevel=4\r\n");
    start();
    std::string caption;
    // The caption is read while the dialog is open; OK then stores the choice as the string "6",
    // not as a number.
    script.then([&](QDialog& d) {
        caption = child<QRadioButton>(d, "btnDefaultVB6")->text().toStdString();
        child<QRadioButton>(d, "btnDefaultVB6")->click();
        press(d, "cmdOK");
    });
    trigger("mnuOptDialect");
    EXPECT_EQ(caption, "VB5/VB6/VBA");
    EXPECT_EQ(documents::Settings().DialectOptions.DefaultDialect, "6");
    EXPECT_NE(sectionOf(ini(), "Dialect").find("Default=6\r\n"), std::string::npos) << ini();
    // The project setting still names MAK alone, so the VBP and VBG patterns expected below cannot
    // have come from it.
    EXPECT_EQ(documents::Settings().FileExtProject, "MAK");

    // The request goes to the recording double, whose last entry holds the filters that would have
    // been offered.
    app.getFilesToProcess();
    ASSERT_FALSE(files.requests.empty());
    const auto& filters = files.requests.back().filters;
    // Fatal on failure, because the lines below index up to filters[3].
    ASSERT_GE(filters.size(), 4u);
    EXPECT_EQ(filters[1].second, "*.FRM;*.CTL;*.PAG;*.DSR;*.DOB");
    EXPECT_EQ(filters[2].second, "*.BAS;*.CLS");
    EXPECT_EQ(filters[3].second, "*.MAK;*.VBP;*.VBG");
    // A lower-case and an upper-case extension must both be recognised; the class file is the
    // counter-example, a known source file that is no project.
    EXPECT_TRUE(documents::IsProjectFileName("/tmp/Demo.vbp"));
    EXPECT_TRUE(documents::IsProjectFileName("/tmp/All.VBG"));
    EXPECT_FALSE(documents::IsProjectFileName("/tmp/Demo.cls"));
}

TEST_F(SmallDialogsTest, ExtensionsAreCheckedAsTheyAreAdded)
{
    // The rows share one open dialog, so their order matters: each starts with the lists the
    // earlier rows left. A refused row therefore expects the last entry that was there before it.
    struct Row {
        const char* name;
        int kind;
        const char* text;
        bool byEnter;          // else by leaving the combo box
        const char* message;   // empty: added
        const char* lastEntry; // the list's last entry afterwards
    };
    using K = ui::LMBRFileExt;
    // Traced for the Code list: it starts with BAS, "txt " loses its blank and becomes TXT, "bi"
    // becomes BI, "abcd" and "M?K" are refused and leave BI last, and "vb" finally adds VB. The
    // same "M?K" gets a different message in the Project list.
    const Row rows[] = {
        {"LowerCaseWithBlank", K::Code, "txt ", true, "", "TXT"},
        {"TwoLetters", K::Code, "bi", false, "", "BI"},
        {"FourLetters", K::Code, "abcd", true, "File-extension must be 1-3 characters.", "BI"},
        {"WildCardInProject", K::Project, "M?K", true, "Project-file extension may not contain wild-card characters.",
         "MAK"},
        {"WildCardInCode", K::Code, "M?K", true, "File-extension is illegal.", "BI"},
        {"StarInForm", K::Form, "B*S", false, "File-extension is illegal.", "FRM"},
        {"FolderSeparator", K::Form, "a/b", false, "File-extension is illegal.", "FRM"},
        {"BlankInside", K::Form, "a b", true, "File-extension is illegal.", "FRM"},
        {"AfterRefusals", K::Code, "vb", true, "", "VB"},
    };
    start();
    script.then([&](QDialog& d) {
        for (const Row& row : rows) {
            typeInto(edit(d, row.kind), row.text);
            // A row enters its text with Return or by moving the focus to the next editor. The
            // remainder wraps round, so kind 2 moves to editor 0 and the target is never the
            // editor just typed in.
            if (row.byEnter)
                QTest::keyClick(edit(d, row.kind), Qt::Key_Return);
            else
                edit(d, (row.kind + 1) % 3)->setFocus(Qt::TabFocusReason);
            // Lets queued events run first, so that the message, the list and the focus are read
            // in their settled state.
            QCoreApplication::processEvents();
            EXPECT_TRUE(d.isVisible()) << row.name << ": Enter after typing adds, it does not close";
            EXPECT_EQ(labelText(d, "lblMessage"), row.message) << row.name;
            EXPECT_EQ(entries(d, row.kind).back(), row.lastEntry) << row.name;
            // A refused text stays in the editor with the focus, and the test clears it so that it
            // cannot be entered again when a later row leaves the box. An accepted text must have
            // been cleared by the dialog itself.
            if (*row.message != 0) {
                EXPECT_TRUE(edit(d, row.kind)->hasFocus()) << row.name << ": the focus goes back";
                edit(d, row.kind)->clear();
            } else {
                EXPECT_TRUE(edit(d, row.kind)->text().isEmpty()) << row.name;
            }
        }
        // The only entry of a list stays; one of several goes.
        emit list(d, K::Form)->itemDoubleClicked(list(d, K::Form)->item(0));
        // All three Form rows were refused, so FRM is still alone in its list and may not go.
        EXPECT_EQ(labelText(d, "lblMessage"), "You may not remove all File-extensions from the list.");
        EXPECT_EQ(entries(d, K::Form), std::vector<std::string>{"FRM"});
        // By now the Code list is BAS, TXT, BI, VB, so item 3 is VB and the other three remain in
        // their order.
        emit list(d, K::Code)->itemDoubleClicked(list(d, K::Code)->item(3));
        EXPECT_EQ(entries(d, K::Code), (std::vector<std::string>{"BAS", "TXT", "BI"}));
        press(d, "cmdOK");
    });
    trigger("mnuOptFileExt");
    EXPECT_EQ(script.lastCaption, "File Extensions");
    EXPECT_FALSE(script.leftOpen);
    // In memory the extensions stand in fixed fields of three characters without separators, so BI
    // takes a trailing blank and the string is nine characters long. The settings file separates
    // them with blanks instead.
    EXPECT_EQ(documents::Settings().FileExtCode, "BASTXTBI ") << "a two-letter extension is padded to three";
    EXPECT_NE(sectionOf(ini(), "Files").find("BasicExt=BAS TXT BI\r\n"), std::string::npos) << ini();
}

// An entry goes by a double-click, or by Delete once selected, as the dialog
// says; the last entry of a list stays.
TEST_F(SmallDialogsTest, DeleteOrADoubleClickRemovesTheSelectedEntry)
{
    using K = ui::LMBRFileExt;
    // Item views take mouse input on their viewport, so the events go there, aimed at the middle
    // of the row's rectangle. Real events are sent here, where the test above emits the signal
    // directly.
    const auto doubleClick = [](QListWidget* l, int row) {
        const QPoint at = l->visualItemRect(l->item(row)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at);
    };
    // Delete is sent to whichever widget has the focus, not to the list by name. The entry can
    // only go if the click both selected it and moved the focus to the list.
    const auto selectAndDelete = [](QListWidget* l, int row) {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    };
    // std::function lets two lambdas of different types stand in one table.
    struct Row {
        const char* name;
        std::function<void(QListWidget*, int)> remove;
    };
    const Row rows[] = {{"DoubleClick", doubleClick}, {"SelectAndDelete", selectAndDelete}};
    start();
    for (const Row& row : rows) {
        std::string hint, message;
        std::vector<std::string> afterOne, afterLast;
        script.then([&](QDialog& d) {
            hint = labelText(d, "lblHowTo");
            typeInto(edit(d, K::Code), "txt");
            QTest::keyClick(edit(d, K::Code), Qt::Key_Return);
            // Row 0 is BAS at first, and its removal moves TXT up. The second call on row 0
            // therefore aims at the only entry left, which must be refused.
            row.remove(list(d, K::Code), 0);
            QCoreApplication::processEvents();
            afterOne = entries(d, K::Code);
            row.remove(list(d, K::Code), 0);
            QCoreApplication::processEvents();
            afterLast = entries(d, K::Code);
            message = labelText(d, "lblMessage");
            press(d, "cmdOK");
        });
        trigger("mnuOptFileExt");
        // Only fragments of the hint are checked; leaving out the first letter of "double-click"
        // accepts it in either case.
        EXPECT_NE(hint.find("Delete"), std::string::npos) << row.name << ": " << hint;
        EXPECT_NE(hint.find("ouble-click"), std::string::npos) << row.name << ": " << hint;
        EXPECT_EQ(afterOne, std::vector<std::string>{"TXT"}) << row.name;
        EXPECT_EQ(afterLast, std::vector<std::string>{"TXT"}) << row.name;
        EXPECT_EQ(message, "You may not remove all File-extensions from the list.") << row.name;
        EXPECT_FALSE(script.leftOpen) << row.name;
        EXPECT_EQ(documents::Settings().FileExtCode, "TXT") << row.name;
        // The settings outlive the dialog and now hold TXT. Without this reset the second row
        // would not start from BAS, and its positions and expected lists would no longer fit.
        documents::Settings().FileExtCode = "BAS";
    }
}

TEST_F(SmallDialogsTest, AProjectExtensionMustBeUniqueAndOkAddsWhatIsStillTyped)
{
    start();
    const std::string before = ini();
    std::string message;
    bool open = false;
    // The first OK takes the typed "bas" into the Project list, where it clashes with the Code
    // list, so the dialog reports it and stays open. Message and visibility are copied at that
    // point, before the second attempt changes them.
    script.then([&](QDialog& d) {
        typeInto(edit(d, ui::LMBRFileExt::Project), "bas");
        press(d, "cmdOK");
        QCoreApplication::processEvents();
        message = labelText(d, "lblMessage");
        open = d.isVisible();
        // Item 1 is the clashing entry, placed after MAK. It has to go before the second OK can
        // succeed with "vbp".
        emit list(d, ui::LMBRFileExt::Project)->itemDoubleClicked(list(d, ui::LMBRFileExt::Project)->item(1));
        typeInto(edit(d, ui::LMBRFileExt::Project), "vbp");
        press(d, "cmdOK");
    });
    trigger("mnuOptFileExt");
    EXPECT_EQ(message, "Project-file Extension not unique.");
    EXPECT_TRUE(open) << "the dialog stays open";
    EXPECT_FALSE(script.leftOpen) << "the second OK closes it";
    // Two fields of three characters, MAK and VBP; the typed "vbp" was never confirmed with Enter,
    // so OK itself must have added it in upper case.
    EXPECT_EQ(documents::Settings().FileExtProject, "MAKVBP");
    EXPECT_NE(ini(), before);
    EXPECT_NE(sectionOf(ini(), "Files").find("ProjectExt=MAK VBP\r\n"), std::string::npos) << ini();

    // The Open dialog offers the new extension, and a file with it is a project file.
    app.getFilesToProcess();
    ASSERT_FALSE(files.requests.empty());
    bool offered = false;
    // The position of the new pattern is left open; it is enough that one filter contains it.
    for (const auto& filter : files.requests.back().filters)
        offered = offered || filter.second.find("*.VBP") != std::string::npos;
    EXPECT_TRUE(offered);
    EXPECT_TRUE(documents::IsProjectFileName("/tmp/SOME.vbp"));

    // Resets the modules and initialises a second application object, so that the value must come
    // back from what OK stored and not from the state of the first run.
    lumbra::testing::resetProgramModules();
    ui::LumbraApp restarted;
    documents::InitApp(restarted);
    EXPECT_EQ(documents::Settings().FileExtProject, "MAKVBP");
}

TEST_F(SmallDialogsTest, MalformedExtensionStringsAreAnInternalError)
{
    // The expected reason is the position of the bad string, counted from one. FRMX has four
    // characters and is second, giving 2; MA has two and is third, giving 3. Lengths that do not
    // divide into fields of three are refused.
    const std::pair<std::array<std::string, 3>, int16_t> rows[] = {
        {{"", "FRM", "MAK"}, 1}, {{"BAS", "FRMX", "MAK"}, 2}, {{"BAS", "FRM", "MA"}, 3}};
    // This test does not call start(), and Qt needs its application object before a widget can be
    // constructed.
    lumbra::testing::ensureQtApplication();
    for (const auto& [strings, reason] : rows) {
        ui::LMBRFileExt dialog;
        // Cleared in each round, so that the status left by the previous row cannot satisfy the
        // check.
        support::Status = 0;
        EXPECT_THROW(dialog.fill(strings), support::ApplicationError) << reason;
        EXPECT_EQ(support::Status, support::StatusInvalidArgument);
        EXPECT_EQ(support::Reason, reason);
    }
}

TEST_F(SmallDialogsTest, HelpAboutIsModalWithItsOkButton)
{
    start();
    // Both flags start false, so the test also fails if the lambda never runs.
    bool okShown = false;
    bool modal = false;
    // isVisible() is only true while the dialog is on screen, so it has to be read here, before OK
    // closes the box.
    script.then([&](QDialog& d) {
        okShown = child<QPushButton>(d, "cmdOK")->isVisible();
        modal = d.isModal();
        press(d, "cmdOK");
    });
    trigger("mnuHelAbout");
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(script.lastCaption, "About");
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(script.leftOpen) << "OK closes the box";
}

TEST_F(SmallDialogsTest, EveryDialogOpensCentredModalAndSmallWithEnterForOkAndEscForCancel)
{
    // The table below includes the Dialect item, which the first test asserts visible under this
    // setting.
    settings.write("LMBR.INI", "[Special]\r\nVBLevel=4\r\n");
    start();
    const std::pair<const char*, const char*> items[] = {
        {"mnuOptFormat", "Formatting Options"},
        {"mnuOptView", "Viewing Options"},
        {"mnuFilPageLayout", "Page Layout"},
        {"mnuOptColors", "Colors"},
        {"mnuOptFonts", "Fonts"},
        {"mnuOptDialect", "Dialect"},
        {"mnuOptFileExt", "File Extensions"},
        {"mnuHelAbout", "About"},
    };
    for (const auto& [item, caption] : items) {
        QSize size;
        QPoint offCentre;
        bool modal = false;
        bool okIsDefault = false;
        bool closedByEsc = false;
        // Everything is measured while the dialog is open. The size includes the window frame,
        // whereas the centre is taken without it, which is why a small offset is tolerated further
        // down.
        script.then([&](QDialog& d) {
            size = d.frameGeometry().size();
            offCentre = d.geometry().center() - d.screen()->availableGeometry().center();
            modal = d.isModal();
            okIsDefault = child<QPushButton>(d, "cmdOK")->isDefault();
            // The key goes to the dialog itself and is handled before keyClick() returns, so
            // visibility can be read at once. No button is pressed, so Escape alone must close the
            // dialog.
            QTest::keyClick(&d, Qt::Key_Escape);
            closedByEsc = !d.isVisible();
        });
        trigger(item);
        EXPECT_EQ(script.lastCaption, caption) << item;
        EXPECT_TRUE(modal) << item;
        EXPECT_TRUE(okIsDefault) << item;
        EXPECT_TRUE(closedByEsc) << item;
        EXPECT_LE(size.width(), 1024) << item;
        EXPECT_LE(size.height(), 768) << item;
        // manhattanLength() adds the horizontal and vertical distances: 5 and 3 pixels off centre
        // just pass, 5 and 4 do not.
        EXPECT_LE(offCentre.manhattanLength(), 8) << item << ": centred on the main window's screen (frame aside)";
    }
    // One dialog for each of the eight rows, so no item opened a second one on the way.
    EXPECT_EQ(script.shown, 8);
    EXPECT_FALSE(script.leftOpen);
}

TEST_F(SmallDialogsTest, HelpOpensEachDialogsOwnPageAndIsHiddenWithoutAHelpFile)
{
    settings.write("LMBR.INI", "[Special]\r\nVBLevel=4\r\n");
    // The help file is put in place before start(), and its name is cleared again further down for
    // the opposite case.
    addHelpFile();
    start();
    lumbra::testing::HelpRecorder help;
    const std::pair<const char*, uint32_t> items[] = {
        {"mnuOptFormat", 200}, {"mnuOptView", 210},    {"mnuFilPageLayout", 300}, {"mnuOptFonts", 400},
        {"mnuOptColors", 410}, {"mnuOptDialect", 500}, {"mnuOptFileExt", 510},
    };
    for (const auto& [item, context] : items) {
        // Cancel is pressed after Help, so asking for help must leave the dialog open and usable.
        script.then([](QDialog& d) {
            press(d, "cmdHelp");
            press(d, "cmdCancel");
        });
        trigger(item);
        // The calls pile up over the loop and back() is the newest. Since the context numbers all
        // differ, a Help button that did nothing would leave the previous item's number there and
        // fail the comparison.
        ASSERT_FALSE(help.calls.empty()) << item;
        // A recorded call is the file name, the command and the context joined by bars, so the
        // Formatting Options entry ends in "|200".
        EXPECT_EQ(help.calls.back(), documents::App().HelpFileName + "|" +
                                         std::to_string(platform::HelpCommand::Context) + "|" + std::to_string(context))
            << item;
    }

    documents::App().HelpFileName.clear();
    // Starts true, so that the check fails if the dialog never opens.
    bool helpShown = true;
    script.then([&](QDialog& d) {
        helpShown = child<QPushButton>(d, "cmdHelp")->isVisible();
        press(d, "cmdCancel");
    });
    trigger("mnuOptFormat");
    EXPECT_FALSE(helpShown);
}
