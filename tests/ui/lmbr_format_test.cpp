// Formatting Options and Viewing Options, opened from the Options menu and
// worked as a user would: the amount validation, the rules between the
// controls, and OK writing the settings and refreshing the display.
#include "dialog_fixture.h"

#include "documents/settings_records.h"
#include "output/display.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

using namespace lumbra;
using lumbra::testing::child;
using lumbra::testing::labelText;
using lumbra::testing::press;
using lumbra::testing::typeInto;

namespace {

using FormatDialogTest = lumbra::testing::DialogTest;

// The medium becomes the suffix of the object name: 1 is the screen, 2 the printer. The same
// numbers index FormatOptions.
QCheckBox* check(const QDialog& d, const char* name, int medium)
{
    return child<QCheckBox>(d, ui::indexedName(name, medium));
}

// Finds an amount box by the same naming rule as check().
QLineEdit* box(const QDialog& d, const char* name, int medium)
{
    return child<QLineEdit>(d, ui::indexedName(name, medium));
}

} // namespace

// One session works through all the rows, so an amount accepted in one row is still stored when
// the next begins. A refused row must leave the dialog open with its message, an accepted one must
// close it.
TEST_F(FormatDialogTest, AmountsAreValidatedAtOkWithTheirMessages)
{
    struct Row {
        const char* name;
        const char* box;
        int medium;
        const char* text;
        const char* message; // empty: accepted
    };
    // Indentation takes 0 to 10, orphans 1 to 10. Text that is not a plain number gets the other
    // message: a sign, a fraction, nothing at all, or five digits such as 00004, even though its
    // value is 4. Blanks around a number are allowed.
    const Row rows[] = {
        {"IndentZero", "txtIndentAmount", 1, "0", ""},
        {"IndentEleven", "txtIndentAmount", 2, "11", " INDENT <= 0 or > 10."},
        {"IndentMinus", "txtIndentAmount", 1, "-1", " INDENT contains a non-numeric or negative value."},
        {"IndentFraction", "txtIndentAmount", 1, "1.5", " INDENT contains a non-numeric or negative value."},
        {"IndentEmpty", "txtIndentAmount", 2, "", " INDENT contains a non-numeric or negative value."},
        {"IndentFiveDigits", "txtIndentAmount", 1, "00004", " INDENT contains a non-numeric or negative value."},
        {"IndentBlanksAround", "txtIndentAmount", 1, " 7 ", ""},
        {"OrphanZero", "txtOrphanAmount", 1, "0", " ORPHAN <  1 or > 10."},
        {"OrphanEleven", "txtOrphanAmount", 2, "11", " ORPHAN <  1 or > 10."},
        {"OrphanLetter", "txtOrphanAmount", 2, "x", " ORPHAN contains a non-numeric or negative value."},
        {"OrphanTen", "txtOrphanAmount", 2, "10", ""},
    };
    start();
    for (const Row& row : rows) {
        // Read anew for each row, because accepted rows change the file.
        const std::string before = ini();
        std::string message;
        bool stayedOpen = false;
        bool focusBack = false;
        script.then([&](QDialog& d) {
            typeInto(box(d, row.box, row.medium), row.text);
            press(d, "cmdOK");
            // Lets pending events run, so that the focus has settled before it is asked for.
            QCoreApplication::processEvents();
            message = labelText(d, "lblMsg");
            // Visibility tells whether OK was accepted, since an accepted dialog has closed by
            // now.
            stayedOpen = d.isVisible();
            focusBack = box(d, row.box, row.medium)->hasFocus();
            // A refused dialog has to be dismissed here, or it would stay up and hold the next row
            // back.
            if (stayedOpen)
                press(d, "cmdCancel");
        });
        trigger("mnuOptFormat");
        EXPECT_EQ(message, row.message) << row.name;
        // The first character is 0 just for the empty message, which marks an accepted row.
        EXPECT_EQ(stayedOpen, *row.message != 0) << row.name;
        if (*row.message != 0) {
            EXPECT_TRUE(focusBack) << row.name << ": the invalid box gets the focus back";
            EXPECT_EQ(ini(), before) << row.name << ": nothing is written";
        } else {
            const documents::FormatOptions& f = documents::Settings().FormatOptions[row.medium];
            EXPECT_EQ(row.box[3] == 'I' ? f.IndentAmount : f.Orphan, std::stoi(row.text)) << row.name;
        }
    }
    EXPECT_FALSE(script.leftOpen);
}

TEST_F(FormatDialogTest, AnAmountIsValidatedWhenItLosesTheFocusButNotOnTheWayToCancel)
{
    start();
    std::string onLeaving;
    std::string onCancelling;
    bool focusBack = false;
    script.then([&](QDialog& d) {
        // 12 is a number but above the limit of 10, so leaving the box must bring up the range
        // message.
        typeInto(box(d, "txtIndentAmount", 1), "12");
        // The focus moves to an ordinary control, which is the case where the amount is checked
        // straight away.
        check(d, "chkConnectors", 1)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        onLeaving = labelText(d, "lblMsg");
        focusBack = box(d, "txtIndentAmount", 1)->hasFocus();
        // Emptied by hand, so that any text seen later can come just from the second move.
        child<QLabel>(d, "lblMsg")->clear();
        // The box still holds 12 and has the focus again, so this is the same bad amount with
        // Cancel as the target. A message here would get in the way of someone giving up.
        d.findChild<QPushButton*>("cmdCancel")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        onCancelling = labelText(d, "lblMsg");
        press(d, "cmdCancel");
    });
    trigger("mnuOptFormat");
    EXPECT_EQ(onLeaving, " INDENT <= 0 or > 10.");
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(onCancelling, "");
    // 4 is the indentation without a stored key; the cancelled 12 must not replace it.
    EXPECT_EQ(documents::Settings().FormatOptions[documents::Display].IndentAmount, 4);
}

TEST_F(FormatDialogTest, FillingFollowsTheColumnsAndTheOptions)
{
    // A row pairs what the file holds, procSkip and columns, with what the controls must show and
    // what OK must store.
    struct Row {
        const char* name;
        char procSkip;
        int columns;
        bool newPage, newColumn, newColumnEnabled, orphanEnabled;
        char stored; // ProcSkip after OK without changes
    };
    // A new-column break needs two columns. With one column, C is shown as a new page and stored
    // as P by OK although nothing was touched; with two it stays C. The orphan amount is in use
    // where no break is set.
    const Row rows[] = {
        {"NewColumnInOneColumnIsNewPage", 'C', 1, true, false, false, false, 'P'},
        {"NewColumnInTwoColumns", 'C', 2, false, true, true, false, 'C'},
        {"NewPage", 'P', 2, true, false, true, false, 'P'},
        {"NoBreak", 'N', 1, false, false, false, true, 'N'},
    };
    for (const Row& row : rows) {
        // The print separator is switched off for the bold check below. The screen's has no key
        // and keeps its default, so the two sides can be told apart.
        settings.write("LMBR.INI", std::string("[Format]\r\nProcSkip.Print=") + row.procSkip +
                                       "\r\nSeparator.Print=No\r\n[Print.Laser 1]\r\nColumns=" +
                                       std::to_string(row.columns) + "\r\n");
        // The file is written first, then the old state is dropped, then start() reads. In another
        // order the row would see the settings of the row before it.
        lumbra::testing::resetProgramModules();
        start();
        // The column count decides most of what follows, so a row whose file was not taken up
        // stops here.
        ASSERT_EQ(documents::Settings().ColumnSettings[documents::Print].Columns, row.columns) << row.name;
        script.then([&](QDialog& d) {
            EXPECT_EQ(check(d, "chkProcPrintNewPage", 2)->isChecked(), row.newPage) << row.name;
            EXPECT_EQ(check(d, "chkProcPrintNewColumn", 2)->isChecked(), row.newColumn) << row.name;
            EXPECT_EQ(check(d, "chkProcPrintNewColumn", 2)->isEnabled(), row.newColumnEnabled) << row.name;
            EXPECT_FALSE(check(d, "chkProcPrintNewColumn", 1)->isEnabled())
                << row.name << ": the screen has one column";
            // One label serves both media. The screen's box is disabled in every row, so here the
            // label follows the printer's.
            EXPECT_EQ(child<QLabel>(d, "lblProcPrintNewColumn")->isEnabled(), row.newColumnEnabled) << row.name;
            EXPECT_EQ(box(d, "txtOrphanAmount", 2)->isEnabled(), row.orphanEnabled) << row.name;
            EXPECT_FALSE(check(d, "chkSeparatorLineBold", 2)->isEnabled()) << row.name << ": no separator line";
            EXPECT_TRUE(check(d, "chkSeparatorLineBold", 1)->isEnabled()) << row.name;
            // The amount is shown two characters wide, 4 as " 4". Validation allows the blank, so
            // an untouched box passes OK.
            EXPECT_EQ(box(d, "txtIndentAmount", 2)->text().toStdString(), " 4") << row.name;
            press(d, "cmdOK");
        });
        trigger("mnuOptFormat");
        EXPECT_EQ(documents::Settings().FormatOptions[documents::Print].ProcSkip, row.stored) << row.name;
        EXPECT_NE(ini().find(std::string("ProcSkip.Print=") + row.stored + "\r\n"), std::string::npos) << row.name;
    }
}

TEST_F(FormatDialogTest, ControlsFollowEachOthersRules)
{
    // Everything the test turns on starts off. Two columns are needed so that the new-column box
    // can be clicked at all.
    settings.write("LMBR.INI", "[Format]\r\nIndent.Display=No\r\nConnectControls.Display=No\r\n"
                               "Separator.Display=No\r\nSeparator.Print=No\r\n[Print.Laser 1]\r\nColumns=2\r\n");
    start();
    script.then([&](QDialog& d) {
        EXPECT_FALSE(box(d, "txtIndentAmount", 1)->isEnabled());
        // Indentation is off at this point, so the click has to switch it on and enable its amount
        // box as well.
        check(d, "chkConnectors", 1)->click();
        EXPECT_TRUE(check(d, "chkAutoIndent", 1)->isChecked()) << "connectors need indentation";
        EXPECT_TRUE(box(d, "txtIndentAmount", 1)->isEnabled());
        check(d, "chkConnectors", 1)->click();
        EXPECT_TRUE(check(d, "chkAutoIndent", 1)->isChecked()) << "clearing connectors changes nothing else";
        // Leaves the screen with neither connectors nor indentation, the state checked after OK.
        check(d, "chkAutoIndent", 1)->click();
        EXPECT_FALSE(box(d, "txtIndentAmount", 1)->isEnabled());

        // Either kind of break puts the orphan amount out of use. The clicks go from new page to
        // new column to none, and the box comes back at the last step.
        check(d, "chkProcPrintNewPage", 2)->click();
        EXPECT_FALSE(box(d, "txtOrphanAmount", 2)->isEnabled());
        check(d, "chkProcPrintNewColumn", 2)->click();
        EXPECT_FALSE(check(d, "chkProcPrintNewPage", 2)->isChecked()) << "new page and new column exclude each other";
        EXPECT_FALSE(box(d, "txtOrphanAmount", 2)->isEnabled());
        // A shared label stays enabled as long as one of its two boxes is.
        EXPECT_TRUE(child<QLabel>(d, "lblOrphanAmount")->isEnabled()) << "the screen's orphan box is enabled";
        check(d, "chkProcPrintNewColumn", 2)->click();
        EXPECT_TRUE(box(d, "txtOrphanAmount", 2)->isEnabled());

        EXPECT_FALSE(child<QLabel>(d, "lblSeparatorLineBold")->isEnabled());
        // Affects the printer's bold box alone, but that is enough to enable the shared label.
        check(d, "chkProcSeparatorLine", 2)->click();
        EXPECT_TRUE(check(d, "chkSeparatorLineBold", 2)->isEnabled());
        EXPECT_FALSE(check(d, "chkSeparatorLineBold", 1)->isEnabled());
        EXPECT_TRUE(child<QLabel>(d, "lblSeparatorLineBold")->isEnabled());
        // The third click on this box: on, off, and now on again, so OK stores C.
        check(d, "chkProcPrintNewColumn", 2)->click();
        child<QRadioButton>(d, ui::indexedName("optDeleteIfFound", 2))->click();
        press(d, "cmdOK");
    });
    trigger("mnuOptFormat");
    const documents::FormatOptions& screen = documents::Settings().FormatOptions[documents::Display];
    const documents::FormatOptions& printer = documents::Settings().FormatOptions[documents::Print];
    EXPECT_FALSE(screen.Indent);
    EXPECT_FALSE(screen.ConnectControls);
    EXPECT_TRUE(printer.Separator);
    // C is kept as it is because the file gives the printer two columns.
    EXPECT_EQ(printer.ProcSkip, 'C');
    EXPECT_FALSE(printer.ContinueHonor);
    const std::string file = ini();
    for (const char* line :
         {"Indent.Display=No\r\n", "Separator.Print=Yes\r\n", "ProcSkip.Print=C\r\n", "ContinueHonor.Print=No\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << file;
}

TEST_F(FormatDialogTest, OkWritesTheFormatKeysRedrawsTheFileAndTheChoiceSurvivesARestart)
{
    start();
    // A listing is shown first, so that the images before and after can differ.
    show(example("LEDGER.BAS"));
    const QImage before = displayImage();
    const std::string untouched = ini();
    // The same edit is made twice, first cancelled and then accepted, so the difference lies in
    // how the dialog is closed.
    script.then([](QDialog& d) {
        typeInto(box(d, "txtIndentAmount", 1), "9");
        press(d, "cmdCancel");
    });
    trigger("mnuOptFormat");
    EXPECT_EQ(ini(), untouched) << "Cancel writes nothing";
    EXPECT_EQ(documents::Settings().FormatOptions[documents::Display].IndentAmount, 4);

    script.then([](QDialog& d) {
        typeInto(box(d, "txtIndentAmount", 1), "9");
        // Return is sent to the amount box itself, where a user's focus would be after typing.
        QTest::keyClick(box(d, "txtIndentAmount", 1), Qt::Key_Return);
    });
    trigger("mnuOptFormat");
    EXPECT_EQ(script.lastCaption, "Formatting Options");
    EXPECT_FALSE(script.leftOpen) << "Enter is OK";
    EXPECT_NE(ini().find("[Format]"), std::string::npos);
    EXPECT_NE(ini().find("IndentAmount.Display=9\r\n"), std::string::npos) << ini();
    EXPECT_NE(displayImage(), before) << "the listing is drawn again with the new indentation";

    // A fresh start from the written file shows that the 9 was stored and not just held in memory.
    lumbra::testing::resetProgramModules();
    ui::LumbraApp restarted;
    documents::InitApp(restarted);
    EXPECT_EQ(documents::Settings().FormatOptions[documents::Display].IndentAmount, 9);
}

TEST_F(FormatDialogTest, ViewingOptionsChooseCodeFormDefinitionsOrBoth)
{
    // The keys name the printer alone: code without form definitions. The screen has none and
    // falls back to showing both.
    settings.write("LMBR.INI", "[View]\r\nCode.Print=Yes\r\nFormDef.Print=No\r\n");
    start();
    show(example("LEDGER.FRM"));
    // The starting point for the last check: with the form definition shown, the listing begins at
    // record 1.
    ASSERT_EQ(documents::Reading().TopRecord, 1);
    const std::string before = ini();
    script.then([&](QDialog& d) {
        // These are radio buttons in spite of their names, so choosing one releases the others of
        // its group.
        EXPECT_TRUE(child<QRadioButton>(d, "chkViewBoth_1")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(d, "chkCode_2")->isChecked());
        // A change on the print side that Cancel must drop. Had it been kept, FormDef.Print=No
        // would be missing from the file at the end.
        child<QRadioButton>(d, "chkFormDefinition_2")->click();
        press(d, "cmdCancel");
    });
    trigger("mnuOptView");
    EXPECT_EQ(ini(), before);

    script.then([&](QDialog& d) {
        child<QRadioButton>(d, "chkCode_1")->click();
        press(d, "cmdOK");
    });
    trigger("mnuOptView");
    EXPECT_EQ(script.lastCaption, "Viewing Options");
    const documents::ViewOptions& screen = documents::Settings().ViewOptions[documents::Display];
    EXPECT_TRUE(screen.Code);
    EXPECT_FALSE(screen.FormDef);
    // Searched as one string, so the two keys must stand next to each other in this order.
    EXPECT_NE(ini().find("Code.Display=Yes\r\nFormDef.Display=No\r\n"), std::string::npos) << ini();
    EXPECT_NE(ini().find("FormDef.Print=No\r\n"), std::string::npos) << ini();
    EXPECT_GT(documents::Reading().TopRecord, 1) << "the file is read again and the form definition is not shown";
}

TEST_F(FormatDialogTest, AStoredAmountOutOfRangeIsReportedOnlyWhereItsBoxIsInUse)
{
    // A hand-edited file: orphan 0 on both media, the printer's box disabled by its new-page break.
    settings.write("LMBR.INI", "[Format]\r\nOrphan.Display=0\r\nOrphan.Print=0\r\nProcSkip.Print=P\r\n");
    // Loading accepts the stored 0 without complaint; the range is applied when OK is pressed.
    start();
    std::string first;
    bool stayed = false;
    script.then([&](QDialog& d) {
        // Nothing has been edited, so the refusal comes from the stored 0 in the screen's orphan
        // box, which is in use.
        press(d, "cmdOK");
        QCoreApplication::processEvents();
        first = labelText(d, "lblMsg");
        stayed = d.isVisible();
        typeInto(box(d, "txtOrphanAmount", 1), "3");
        // The bad text has to go in while the box is still enabled; the click on the next line
        // then takes the box out of use.
        typeInto(box(d, "txtIndentAmount", 2), "x");
        check(d, "chkAutoIndent", 2)->click(); // the printer's indent box is disabled with its bad text
        press(d, "cmdOK");
    });
    trigger("mnuOptFormat");
    EXPECT_EQ(first, " ORPHAN <  1 or > 10.");
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(script.leftOpen) << "a disabled box does not hold the dialog open";
    const auto& options = documents::Settings().FormatOptions;
    EXPECT_EQ(options[documents::Display].Orphan, 3);
    // The 0 would be refused in an enabled box. It passes because a new-page break makes the
    // orphan amount irrelevant.
    EXPECT_EQ(options[documents::Print].Orphan, 0) << "the disabled box keeps the stored value";
    EXPECT_EQ(options[documents::Print].IndentAmount, 4) << "text that is not an amount is not stored";
    EXPECT_FALSE(options[documents::Print].Indent);
}

TEST_F(FormatDialogTest, LineNumbersAreSwitchedPerMediumAndSurviveARestart)
{
    // The two media start out different, so a dialog that mixed them up would show it.
    settings.write("LMBR.INI", "[Format]\r\nLineNumbers.Print=Yes\r\n");
    start();
    ASSERT_FALSE(documents::Settings().FormatOptions[documents::Display].LineNumbers) << "off by default";
    show(example("LEDGER.BAS"));
    const QImage before = displayImage();
    // Both begin with the wrong answer, so they must have been read from the dialog to pass.
    bool screenShown = true;
    bool printerShown = false;
    script.then([&](QDialog& d) {
        screenShown = check(d, "chkLineNumbers", 1)->isChecked();
        printerShown = check(d, "chkLineNumbers", 2)->isChecked();
        // Both boxes are flipped in one visit. The media swap values, which shows that each is
        // stored under its own key.
        check(d, "chkLineNumbers", 1)->click();
        check(d, "chkLineNumbers", 2)->click();
        press(d, "cmdOK");
    });
    trigger("mnuOptFormat");
    EXPECT_FALSE(screenShown);
    EXPECT_TRUE(printerShown);
    EXPECT_TRUE(documents::Settings().FormatOptions[documents::Display].LineNumbers);
    EXPECT_FALSE(documents::Settings().FormatOptions[documents::Print].LineNumbers);
    for (const char* line : {"LineNumbers.Display=Yes\r\n", "LineNumbers.Print=No\r\n"})
        EXPECT_NE(ini().find(line), std::string::npos) << line << ini();
    EXPECT_NE(displayImage(), before) << "the listing is drawn again with its numbers";

    // The swapped values must come back from the file, not from what the modules still remember.
    lumbra::testing::resetProgramModules();
    ui::LumbraApp restarted;
    documents::InitApp(restarted);
    EXPECT_TRUE(documents::Settings().FormatOptions[documents::Display].LineNumbers);
    EXPECT_FALSE(documents::Settings().FormatOptions[documents::Print].LineNumbers);
}

// Case below Select and the #If directives: one value for both media, "As the
// Dialect" (no key) by default, written by OK and kept over a restart.
TEST_F(FormatDialogTest, CaseAndDirectiveChoicesAreOneValueForBothMedia)
{
    // Directives gets no key, so one list starts on a stored choice and the other on its default.
    settings.write("LMBR.INI", "[Format]\r\nIndentCase=No\r\n");
    start();
    // -1 is not a position in either list, so a step that did not run cannot pass for a choice.
    int indentCase = -1;
    int directives = -1;
    script.then([&](QDialog& d) {
        indentCase = child<QComboBox>(d, "cboIndentCase")->currentIndex();
        directives = child<QComboBox>(d, "cboDirectives")->currentIndex();
        // The two lists move in opposite directions: position 0 takes a stored choice away,
        // position 2 of the other makes one where there was none.
        child<QComboBox>(d, "cboIndentCase")->setCurrentIndex(0);
        child<QComboBox>(d, "cboDirectives")->setCurrentIndex(2);
        press(d, "cmdOK");
    });
    trigger("mnuOptFormat");
    EXPECT_EQ(indentCase, 2) << "No";
    EXPECT_EQ(directives, 0) << "As the Dialect";
    const documents::LayoutOptions& layout = documents::Settings().Layout;
    // No choice is an empty optional, distinct from a stored No.
    EXPECT_FALSE(layout.IndentCase.has_value());
    ASSERT_TRUE(layout.Directives.has_value());
    EXPECT_EQ(*layout.Directives, engine::DirectiveStyle::Column0);
    // Taking a choice back leaves the key in the file with nothing after the equals sign.
    for (const char* line : {"IndentCase=\r\n", "Directives=Column0\r\n"})
        EXPECT_NE(ini().find(line), std::string::npos) << line << ini();

    lumbra::testing::resetProgramModules();
    ui::LumbraApp restarted;
    documents::InitApp(restarted);
    EXPECT_EQ(documents::Settings().Layout, layout);
}
