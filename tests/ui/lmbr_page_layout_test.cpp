// File / Page Layout: margins and columns in inches or centimetres, the
// field validations and the bounds check, the spacing and width following each
// other, and OK writing the printer's section and recomputing the print area.
#include "dialog_fixture.h"

#include "output/output_state.h"
#include "ui/lmbr_page_layout.h"

#include <QCheckBox>
#include <QGroupBox>

using namespace lumbra;
using lumbra::testing::child;
using lumbra::testing::labelText;
using lumbra::testing::press;
using lumbra::testing::typeInto;

namespace {

// Lengths here are twips, 1440 to the inch, so 8.5 × 1440 = 12240. With the default margins of
// 1440 left and 720 right, 10080 twips remain for the columns, and the expected widths in the
// tests are worked out from that.
constexpr float PaperWidth = 12240;  // 8.5 inches
constexpr float PaperHeight = 15840; // 11 inches

// Each test queues the user's part with script.then and then triggers the menu item, which comes
// back only once the dialog has closed. Values noted inside the callback can therefore be checked
// after the trigger, and locals captured by reference are still alive while it runs. The box names
// keep a fixed order: txtMargin_0 is left, 1 right, 2 bottom and 3 top.
class PageLayoutTest : public lumbra::testing::DialogTest {
protected:
    void startWithPaper(bool metric = false)
    {
        // The Windows settings have to be in place before start() for the dialog to show
        // centimetres. The device line keeps Laser 1 as the printer, the name that the label and
        // the ini section are checked against.
        if (metric)
            settings.useWinIni("[Windows]\r\ndevice=Laser 1,HPPCL,LPT1:\r\n[intl]\r\niMeasure=0\r\n");
        start();
        // A reference, so the assignments below change the shared output state itself. The area is
        // first replaced by a fresh one, which leaves Left and Top at their defaults, and Right
        // and Bottom are set equal to the width and height.
        output::PageArea& paper = output::Output().PrinterDefaultArea;
        paper = output::PageArea{};
        paper.Width = paper.Right = PaperWidth;
        paper.Height = paper.Bottom = PaperHeight;
    }
    static QLineEdit* margin(const QDialog& d, int i) { return child<QLineEdit>(d, ui::indexedName("txtMargin", i)); }
    static QLineEdit* box(const QDialog& d, const char* name) { return child<QLineEdit>(d, name); }
    static std::string text(const QDialog& d, const char* name) { return box(d, name)->text().toStdString(); }
};

} // namespace

TEST_F(PageLayoutTest, TheSameMarginsShowInInchesOrCentimetres)
{
    struct Row {
        bool metric;
        const char* left;
        const char* right;
        const char* marginsFrame;
        const char* columnsFrame;
    };
    const Row rows[] = {
        {false, "1", "0.5", "Margins (Inches)", "Columns (Inches)"},
        {true, "2.54", "1.27", "Margins (Centimeters)", "Columns (Centimeters)"},
    };
    for (const Row& row : rows) {
        // The measurement and the margins live in program-wide state. Without the reset the second
        // row would start on what the first one left behind.
        lumbra::testing::resetProgramModules();
        startWithPaper(row.metric);
        script.then([&](QDialog& d) {
            EXPECT_EQ(text(d, "txtMargin_0"), row.left) << row.metric;
            EXPECT_EQ(text(d, "txtMargin_1"), row.right) << row.metric;
            EXPECT_EQ(child<QGroupBox>(d, "fraMargins")->title().toStdString(), row.marginsFrame);
            EXPECT_EQ(child<QGroupBox>(d, "fraColumns")->title().toStdString(), row.columnsFrame);
            // One column across 12240 - 1440 - 720 twips.
            EXPECT_EQ(text(d, "txtWidth"), ui::LMBRPageLayout::formatLength(10080, row.metric ? 567 : 1440, true));
            EXPECT_EQ(text(d, "txtNumberOf"), "1");
            // One column has no gap beside it and simply fills the space between the margins, so
            // neither its spacing nor its width can be edited.
            EXPECT_FALSE(box(d, "txtSpacing")->isEnabled());
            EXPECT_FALSE(box(d, "txtWidth")->isEnabled());
            EXPECT_EQ(labelText(d, "lblPrinter"), "Printer: Laser 1");
            press(d, "cmdCancel");
        });
        trigger("mnuFilPageLayout");
        EXPECT_EQ(script.lastCaption, "Page Layout");
    }
    // The second argument is the number of twips in one unit: 1440 / 567 = 2.5397, shown as 2.54.
    // The right margin in the metric row comes out the same way, 720 / 567 = 1.2698, shown as
    // 1.27.
    EXPECT_EQ(ui::LMBRPageLayout::formatLength(1440, 567, false), "2.54");
    EXPECT_EQ(ui::LMBRPageLayout::formatLength(0, 1440, true), "0") << "no negative text for a zero length";
}

TEST_F(PageLayoutTest, FieldsAndBoundsAreCheckedWithTheirMessagesAndFocus)
{
    // One box is changed per row and OK pressed. An empty message means that the dialog accepts
    // the value and closes, and in such a row the focus column is not looked at.
    struct Row {
        const char* name;
        const char* box;
        const char* text;
        const char* message; // empty: accepted
        const char* focus;   // the box that has the focus afterwards
    };
    // The order matters, because accepted rows are stored and the later rows build on them.
    // TwoColumns has to come before the spacing and width rows, since those boxes are disabled
    // with one column. Nine columns leave (10080 - 8 × 720) / 9 = 480 twips each, and twenty would
    // need 13680 twips for the gaps alone. Two columns of 5 inches exceed the 7 inches between the
    // margins. A bounds message can put the focus in the other box of the pair, as for the 22-inch
    // left margin.
    const Row rows[] = {
        {"NegativeLeft", "txtMargin_0", "-1", "LEFT contains an invalid value.", "txtMargin_0"},
        {"LettersInTop", "txtMargin_3", "abc", "TOP contains an invalid value.", "txtMargin_3"},
        {"EmptyBottom", "txtMargin_2", "", "BOTTOM contains an invalid value.", "txtMargin_2"},
        {"TwentyThreeInches", "txtMargin_1", "23", "RIGHT contains an invalid value.", "txtMargin_1"},
        {"TwentyTwoInchesPassesTheFieldButNotTheBounds", "txtMargin_0", "22", "Left/Right Margins too large.",
         "txtMargin_1"},
        {"TallMargins", "txtMargin_3", "10", "Top/Bottom Margins too large.", "txtMargin_2"},
        {"NoColumns", "txtNumberOf", "0", "Number of Columns contains an invalid value.", "txtNumberOf"},
        {"LetterColumns", "txtNumberOf", "x", "Number of Columns contains an invalid value.", "txtNumberOf"},
        {"TooManyColumns", "txtNumberOf", "20", "Column Width too small.", "txtNumberOf"},
        // 0.33 inch each: fewer than 8 characters of the printer's fonts.
        {"NineColumnsOnLetter", "txtNumberOf", "9", "Column Width too small.", "txtNumberOf"},
        {"TwoColumns", "txtNumberOf", "2", "", ""},
        {"NegativeSpacing", "txtSpacing", "-0.5", "SPACING contains an invalid value.", "txtSpacing"},
        {"WidthLeavingNoSpacing", "txtWidth", "5", "Column Spacing too small.", "txtWidth"},
        {"WidthUnderEightCharacters", "txtWidth", "0.3", "Column Width too small.", "txtNumberOf"},
        {"HalfInchMargin", "txtMargin_0", "0.5", "", ""},
    };
    // Called once and not per row, so that the two columns accepted in one row are still there for
    // the next.
    startWithPaper();
    for (const Row& row : rows) {
        // Taken anew for each row, because an accepted row changes the file and a later refusal is
        // compared with that newer text.
        const std::string before = ini();
        std::string message;
        std::string focus;
        bool open = false;
        script.then([&](QDialog& d) {
            typeInto(box(d, row.box), row.text);
            press(d, "cmdOK");
            // Lets pending focus changes finish before the focus is read.
            QCoreApplication::processEvents();
            message = labelText(d, "lblMsg");
            open = d.isVisible();
            if (QWidget* w = QApplication::focusWidget())
                focus = w->objectName().toStdString();
            // A refused OK leaves the dialog open, and it has to be closed here or the trigger
            // below would not return. An accepted one is already hidden, though its label can
            // still be read inside the callback.
            if (open)
                press(d, "cmdCancel");
        });
        trigger("mnuFilPageLayout");
        EXPECT_EQ(message, row.message) << row.name;
        // The first character of the message is zero only for an empty text, so this expects the
        // dialog to stay open exactly when a message is due.
        EXPECT_EQ(open, *row.message != 0) << row.name;
        if (open) {
            EXPECT_EQ(focus, row.focus) << row.name;
            EXPECT_EQ(ini(), before) << row.name << ": nothing is written";
        }
    }
    // Only the accepted rows have left a trace: two columns, and the half-inch left margin of the
    // last row, 0.5 × 1440 = 720.
    EXPECT_EQ(documents::Settings().ColumnSettings[documents::Print].Columns, 2);
    EXPECT_EQ(documents::Settings().Margins.Left, 720);
}

TEST_F(PageLayoutTest, SpacingAndWidthFollowEachOther)
{
    startWithPaper();
    struct Seen {
        bool enabled = false;
        std::string widthAfterColumns, widthAfterSpacing, spacingAfterWidth, widthAfterMargin;
    } seen;
    // The focus moves on as Tab would; each box is validated when it loses it.
    const auto leave = [](QDialog& d, const char* next) {
        // Typing alone does not recompute the other box, so each step moves the focus to a
        // different box and lets the events run before the result is read.
        box(d, next)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    };
    script.then([&](QDialog& d) {
        typeInto(box(d, "txtNumberOf"), "2");
        leave(d, "txtMargin_3");
        seen.enabled = box(d, "txtSpacing")->isEnabled() && box(d, "txtWidth")->isEnabled();
        // Two columns with the default gap of 720 twips: (10080 - 720) / 2 = 4680, or 3.25 inches.
        seen.widthAfterColumns = text(d, "txtWidth");
        typeInto(box(d, "txtSpacing"), "1");
        leave(d, "txtWidth");
        seen.widthAfterSpacing = text(d, "txtWidth");
        // A typed width of 2.5 inches is 3600 twips. Now the spacing gives way: 10080 - 2 × 3600 =
        // 2880, or 2 inches.
        typeInto(box(d, "txtWidth"), "2.5");
        leave(d, "txtMargin_0");
        seen.spacingAfterWidth = text(d, "txtSpacing");
        // A left margin of 2 inches leaves 12240 - 2880 - 720 = 8640 twips. The spacing of 2880 is
        // kept and the columns share the rest, (8640 - 2880) / 2 = 2880 each.
        typeInto(box(d, "txtMargin_0"), "2");
        leave(d, "txtNumberOf");
        seen.widthAfterMargin = text(d, "txtWidth");
        press(d, "cmdOK");
    });
    trigger("mnuFilPageLayout");
    // Formats with the same unit and flag as the width box in inches, so that the texts compare
    // exactly.
    const auto shown = [](float twips) { return ui::LMBRPageLayout::formatLength(twips, 1440, true); };
    EXPECT_TRUE(seen.enabled) << "two columns enable spacing and width";
    EXPECT_EQ(seen.widthAfterColumns, shown((10080 - 720) / 2.0F));
    EXPECT_EQ(seen.widthAfterSpacing, shown((10080 - 1440) / 2.0F)) << "the width follows the spacing";
    EXPECT_EQ(seen.spacingAfterWidth, shown(10080 - 2 * 3600)) << "the spacing follows the width";
    EXPECT_EQ(seen.widthAfterMargin, shown((8640 - 2880) / 2.0F)) << "a wider left margin narrows the columns";
    const documents::ColumnSettings& stored = documents::Settings().ColumnSettings[documents::Print];
    EXPECT_EQ(stored.Columns, 2);
    // Spacing and width were derived through the text of the boxes, so a twip of rounding is
    // allowed here.
    EXPECT_NEAR(stored.ColumnSpacing, 2880, 1) << "as the box shows it";
    EXPECT_NEAR(stored.ColumnWidth, 2880, 1);
    EXPECT_FLOAT_EQ(output::Output().PrintArea.Left, 2880) << "the print area follows the new margins";
    EXPECT_FLOAT_EQ(output::Output().PrintArea.Width, PaperWidth - 2880 - 720);
}

TEST_F(PageLayoutTest, OkWritesThePrinterSectionAndCancelWritesNothing)
{
    startWithPaper();
    const std::string before = ini();
    // Changes a length and a check box, so that the Cancel has something of both kinds to discard.
    script.then([](QDialog& d) {
        typeInto(child<QLineEdit>(d, "txtMargin_2"), "1.5");
        child<QCheckBox>(d, "chkSeparator")->click();
        press(d, "cmdCancel");
    });
    trigger("mnuFilPageLayout");
    EXPECT_EQ(ini(), before) << "Cancel leaves the file as it was";

    bool dependentsDisabled = false;
    script.then([&](QDialog& d) {
        // The change is typed again, because the cancelled dialog dropped it. 1.5 inches become
        // the 2160 expected in the section.
        typeInto(child<QLineEdit>(d, "txtMargin_2"), "1.5");
        child<QCheckBox>(d, "chkFileName")->click();
        dependentsDisabled =
            !child<QCheckBox>(d, "chkFileDate")->isEnabled() && !child<QCheckBox>(d, "chkFullPath")->isEnabled();
        child<QCheckBox>(d, "chkCurrentDate")->click();
        // Return pressed in a text box must do what the OK button does; leftOpen below shows that
        // it closed the dialog.
        QTest::keyClick(child<QLineEdit>(d, "txtMargin_2"), Qt::Key_Return);
    });
    trigger("mnuFilPageLayout");
    EXPECT_TRUE(dependentsDisabled) << "clearing File Name disables File Date and Full Path";
    EXPECT_FALSE(script.leftOpen);
    const std::string section = lumbra::testing::sectionOf(ini(), "Print.Laser 1");
    // The four margins are stored in the order bottom, left, right, top. Columns and ProcName were
    // not touched here and still appear in the section, with the values they had.
    for (const char* line :
         {"Margins=2160 1440 720 720\r\n", "FileName=No\r\n", "PrintDate=No\r\n", "Columns=1\r\n", "ProcName=Yes\r\n"})
        EXPECT_NE(section.find(line), std::string::npos) << line << section;
    EXPECT_FLOAT_EQ(output::Output().PrintArea.Bottom, PaperHeight - 2160);

    // Throws away the settings in memory, so that the values checked below can only have come from
    // the file.
    lumbra::testing::resetProgramModules();
    ui::LumbraApp restarted;
    documents::InitApp(restarted);
    EXPECT_FLOAT_EQ(documents::Settings().Margins.Bottom, 2160);
    EXPECT_FALSE(documents::Settings().HeadingOptions.FileName);
}

TEST_F(PageLayoutTest, StoredMarginsThePaperCannotTakeOpenTheDialogToBeMended)
{
    // 6.25 inches left and right on 8.5-inch paper: no printable width.
    settings.write("LMBR.INI", "[Print.Laser 1]\r\nMargins=720 9000 9000 720\r\n");
    // The stored margins are written before this call, so that the program starts on them. They
    // add up to 18000 twips on paper 12240 wide.
    startWithPaper();
    std::string atOpening, atFirstOk, focus;
    script.then([&](QDialog& d) {
        atOpening = labelText(d, "lblMsg");
        press(d, "cmdOK");
        QCoreApplication::processEvents();
        atFirstOk = labelText(d, "lblMsg");
        if (QWidget* w = QApplication::focusWidget())
            focus = w->objectName().toStdString();
        // Mending the right margin alone is enough: 12240 - 9000 - 720 = 2520 twips remain, and
        // the second OK goes through.
        typeInto(margin(d, 1), "0.5");
        press(d, "cmdOK");
    });
    // The count is taken before the trigger, so that only a message raised by this command fails
    // the test. The bounds text belongs in the dialog's own label, not in a message box.
    const size_t messages = sink.shown.size();
    EXPECT_NO_THROW(trigger("mnuFilPageLayout")) << "no error report";
    EXPECT_EQ(sink.shown.size(), messages) << (sink.shown.empty() ? "" : sink.shown.back().text);
    EXPECT_EQ(atOpening, "Left/Right Margins too large.");
    EXPECT_EQ(atFirstOk, "Left/Right Margins too large.");
    EXPECT_EQ(focus, "txtMargin_1");
    EXPECT_FALSE(script.leftOpen) << "mended margins are accepted";
    EXPECT_FLOAT_EQ(documents::Settings().Margins.Right, 720);
    EXPECT_FLOAT_EQ(output::Output().PrintArea.Width, PaperWidth - 9000 - 720);
}

TEST_F(PageLayoutTest, SpacingAndWidthAreEnabledAsTheNumberOfColumnsIsTyped)
{
    startWithPaper();
    struct Seen {
        // Each flag starts at the opposite of what is expected, so a callback that did not run
        // would fail the test.
        bool afterTwo = false, afterOne = true;
        std::string focusAfterTab;
    } seen;
    script.then([&](QDialog& d) {
        typeInto(box(d, "txtNumberOf"), "2");
        // Read right after typing, with no focus change and no event loop run in between: the
        // boxes have to follow the text itself.
        seen.afterTwo = box(d, "txtSpacing")->isEnabled() && box(d, "txtWidth")->isEnabled();
        QTest::keyClick(box(d, "txtNumberOf"), Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (QWidget* w = QApplication::focusWidget())
            seen.focusAfterTab = w->objectName().toStdString();
        typeInto(box(d, "txtNumberOf"), "1");
        // Joined with "or", because either box left enabled would be wrong for one column.
        seen.afterOne = box(d, "txtSpacing")->isEnabled() || box(d, "txtWidth")->isEnabled();
        press(d, "cmdCancel");
    });
    trigger("mnuFilPageLayout");
    EXPECT_TRUE(seen.afterTwo) << "enabled before the focus leaves the box";
    EXPECT_EQ(seen.focusAfterTab, "txtSpacing") << "Tab from Number of reaches Spacing";
    EXPECT_FALSE(seen.afterOne);
}

// OK without a change writes back exactly what was there: every length shown
// in inches or centimetres reads back as the twips it came from.
TEST_F(PageLayoutTest, OkWithoutAChangeLeavesEveryKeyAsItWas)
{
    struct Row {
        const char* name;
        bool metric;
        const char* keys; // the printer's section before
    };
    // The odd lengths do not survive plain rounding. 1234 twips are 2.1764 cm; at two decimals
    // that shows as 2.18, which would read back as 1236. The top margin of 1 twip is 0.0007 inch
    // and would become zero.
    const Row rows[] = {
        {"DefaultsInInches", false, ""},
        {"DefaultsInCentimetres", true, ""},
        {"OddLengthsInCentimetres", true, "Columns=2\r\nColumnSpacing=1000\r\nMargins=1000 1234 567 890\r\n"},
        {"OddLengthsInInches", false, "Columns=3\r\nColumnSpacing=333.3\r\nMargins=701 1111.5 719 1\r\n"},
    };
    for (const Row& row : rows) {
        lumbra::testing::resetProgramModules();
        settings.write("LMBR.INI", std::string("[Print.Laser 1]\r\n") + row.keys);
        startWithPaper(row.metric);
        const std::string before = ini();
        // Copies, not references: OK writes to the live settings, and a reference would compare
        // them with themselves.
        const documents::ColumnSettings columns = documents::Settings().ColumnSettings[documents::Print];
        const documents::Margins margins = documents::Settings().Margins;
        // The second OK starts from what the first one stored, so a small drift per pass would
        // show as well.
        for (int time = 0; time < 2; ++time) {
            script.then([](QDialog& d) { press(d, "cmdOK"); });
            trigger("mnuFilPageLayout");
            EXPECT_FALSE(script.leftOpen) << row.name;
        }
        EXPECT_EQ(ini(), before) << row.name;
        const documents::ColumnSettings& after = documents::Settings().ColumnSettings[documents::Print];
        // Compared exactly, with no tolerance, because an untouched length has to keep its old
        // value to the last digit.
        EXPECT_EQ(after.ColumnSpacing, columns.ColumnSpacing) << row.name;
        EXPECT_EQ(after.Columns, columns.Columns) << row.name;
        EXPECT_EQ(documents::Settings().Margins.Left, margins.Left) << row.name;
        EXPECT_EQ(documents::Settings().Margins.Right, margins.Right) << row.name;
        EXPECT_EQ(documents::Settings().Margins.Bottom, margins.Bottom) << row.name;
        EXPECT_EQ(documents::Settings().Margins.Top, margins.Top) << row.name;
    }
}
