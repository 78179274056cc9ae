// Options / Colors and Options / Fonts: the buttons and lists show the working
// copy, a choice goes through the platform's chooser (scripted here) and, for
// fonts, the medium's validation; Restore starts again, Cancel keeps the
// settings, OK writes the element keys and redraws the listing.
#include "dialog_fixture.h"

#include "documents/settings_records.h"
#include "output/output_state.h"
#include "ui/choice_dialogs.h"
#include "ui/lmbr_color.h"
#include "ui/lmbr_font.h"
#include "ui/sample_panel.h"

#include <QListWidget>

#include <vector>

using namespace lumbra;
// The constants double as subscripts of Attributes and as the suffix of the control names: 1 is
// the screen, 2 the printer.
constexpr int OnScreen = documents::Display;
constexpr int OnPrinter = documents::Print;
using documents::Rgb;
using lumbra::testing::child;
using lumbra::testing::labelText;
using lumbra::testing::press;

namespace {

// Replaces the process-wide choosers with two lambdas driven by the members below. A test sets
// nextColor or nextFont before it clicks, then reads captions and initialColors for what the
// dialog asked. The lambdas hold this, so they must be taken out again before the fixture goes
// away.
class FontColorTest : public lumbra::testing::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The copy has to be taken before either chooser is overwritten, or TearDown would put the
        // scripted ones back.
        m_saved = ui::Choosers();
        // There is no cancelled colour choice here: a click on a colour button takes whatever
        // nextColor holds at that moment.
        ui::Choosers().chooseColor = [this](uint32_t initial, const std::string& caption, QWidget*) {
            captions.push_back(caption);
            initialColors.push_back(initial);
            return nextColor;
        };
        // The return type is spelled out because the two returns, nullopt and an
        // ElementAttributes, would not deduce to one type.
        ui::Choosers().chooseFont = [this](const documents::ElementAttributes& current, const std::string& caption,
                                           QWidget*) -> std::optional<documents::ElementAttributes> {
            // Recorded ahead of the cancel check, so a cancelled chooser counts in captions as
            // well.
            captions.push_back(caption);
            if (!nextFont)
                return std::nullopt;
            // Starting from the current attributes keeps italic, strike-through, underline and the
            // colours; name, size and bold are the fields a scripted choice changes.
            documents::ElementAttributes chosen = current;
            chosen.FontName = nextFont->FontName;
            chosen.FontSize = nextFont->FontSize;
            chosen.FontBold = nextFont->FontBold;
            return chosen;
        };
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, while the base fixture is still in place.
        ui::Choosers() = m_saved;
        DialogTest::TearDown();
    }
    // The index runs over the elements in pairs, background first. Element = index / 2 + 1, and an
    // odd index is the foreground: 5 gives 5 / 2 + 1 = 3, the KeyWords foreground, and 0 gives
    // element 1, the Comments background.
    static QPushButton* colorButton(const QDialog& d, int medium, int index)
    {
        return child<QPushButton>(d, ui::indexedName(medium == OnScreen ? "btnDisplay" : "btnPrint", index));
    }
    // Copies the texts out, so a test can still compare them after the dialog has closed. Row r
    // describes element r + 1.
    static std::vector<std::string> lines(const QDialog& d, const char* list)
    {
        std::vector<std::string> texts;
        const auto* l = child<QListWidget>(d, list);
        for (int i = 0; i < l->count(); ++i)
            texts.push_back(l->item(i)->text().toStdString());
        return texts;
    }
    // The chooser runs inside these events, so when this returns the list already shows the
    // outcome. The row must exist, since its item is used without a check.
    static void doubleClick(const QDialog& d, const char* list, int row)
    {
        auto* l = child<QListWidget>(d, list);
        // As the window system sends it: a click, then the second press as a double-click.
        const QPoint at = l->visualItemRect(l->item(row)).center();
        // visualItemRect answers in viewport coordinates, so the events go to the viewport and not
        // to the list itself.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at);
    }

    // Both choosers append here in the order they are opened, and the tests rely on that order
    // when they index it.
    std::vector<std::string> captions;
    std::vector<uint32_t> initialColors;
    uint32_t nextColor = Rgb(200, 0, 0);
    // Empty means the user cancels the font chooser. The value stays set between clicks until a
    // test changes or resets it.
    std::optional<documents::ElementAttributes> nextFont;

private:
    ui::ChoiceDialogs m_saved;
};

} // namespace

// The rows fix the limit between the two text colours. One channel at 161 is enough for black
// text, as in (0, 0, 161), while 160 in all three channels still gives white.
TEST_F(FontColorTest, ButtonTextContrastsWithItsFace)
{
    struct Row {
        uint32_t face;
        uint32_t text;
    };
    const Row rows[] = {{Rgb(200, 0, 0), documents::Black}, {Rgb(100, 100, 100), documents::White},
                        {Rgb(0, 0, 161), documents::Black}, {Rgb(160, 160, 160), documents::White},
                        {Rgb(0, 255, 0), documents::Black}, {documents::Black, documents::White}};
    for (const Row& row : rows)
        EXPECT_EQ(ui::LMBRColor::contrastingText(row.face), row.text) << std::hex << row.face;
}

TEST_F(FontColorTest, AColourChoiceShowsAtOnceAndRestoreStartsAgain)
{
    start();
    // A copy, not a reference, so that it still holds the old elements if the dialog were to
    // change the settings.
    const documents::ElementTable before = documents::Settings().Elements;
    const std::string file = ini();
    // Filled while the dialog is open and checked once trigger has returned, when its widgets can
    // no longer be asked.
    struct Seen {
        std::string label, caption, faceStyle;
        // The starting values are the opposite of what is expected, so a script step that did not
        // run makes the test fail.
        bool pageHeadsHidden = false, restoreBefore = true, restoreAfter = false;
        QImage sampleBefore, sampleAfter;
        std::string styleAfterRestore;
    } seen;
    // One script step serves one showing of a dialog, in the order queued. Restore ends the first
    // showing, so what follows it belongs in a second step.
    script.then([&](QDialog& d) {
        // The cast to a reference throws if the menu opened some other dialog, so the step cannot
        // go on with the wrong one.
        auto& dialog = dynamic_cast<ui::LMBRColor&>(d);
        seen.label = labelText(d, "lblElement_0");
        // Buttons 8 and 9 are the background and foreground of element 5, the page headings, which
        // exist on paper but not on the screen.
        seen.pageHeadsHidden = colorButton(d, OnScreen, 8)->isHidden() && colorButton(d, OnScreen, 9)->isHidden() &&
                               !colorButton(d, OnPrinter, 8)->isHidden();
        seen.restoreBefore = child<QPushButton>(d, "cmdRestore")->isEnabled();
        // Element 1 is the one whose background button 0 changes, so its sample has to differ
        // after the click.
        seen.sampleBefore = d.findChild<ui::SamplePanel*>("picSample")->sample(OnScreen, 1);
        colorButton(d, OnScreen, 0)->click();
        seen.caption = d.windowTitle().toStdString();
        seen.faceStyle = colorButton(d, OnScreen, 0)->styleSheet().toStdString();
        seen.restoreAfter = child<QPushButton>(d, "cmdRestore")->isEnabled();
        seen.sampleAfter = d.findChild<ui::SamplePanel*>("picSample")->sample(OnScreen, 1);
        // The choice lands in the dialog's working copy at once; the settings are compared
        // separately at the end.
        EXPECT_EQ(dialog.working()[1].Attributes[OnScreen].BackColor, Rgb(200, 0, 0));
        press(d, "cmdRestore");
    });
    script.then([&](QDialog& d) {
        auto& dialog = dynamic_cast<ui::LMBRColor&>(d);
        // This has to be checked inside the step, because working() belongs to the dialog.
        EXPECT_EQ(dialog.working()[1].Attributes[OnScreen].BackColor, before[1].Attributes[OnScreen].BackColor);
        seen.styleAfterRestore = colorButton(d, OnScreen, 0)->styleSheet().toStdString();
        // A change is made after Restore too, so that Cancel has something to throw away.
        nextColor = Rgb(0, 0, 90);
        colorButton(d, OnPrinter, 7)->click(); // Literals foreground
        press(d, "cmdCancel");
    });
    trigger("mnuOptColors");
    EXPECT_EQ(script.shown, 2) << "Restore shows the dialog again";
    EXPECT_EQ(seen.label, "Comments Background");
    EXPECT_TRUE(seen.pageHeadsHidden);
    EXPECT_FALSE(seen.restoreBefore);
    EXPECT_TRUE(seen.restoreAfter);
    // An assertion, since the lines below index both entries.
    ASSERT_EQ(captions.size(), 2U);
    EXPECT_EQ(captions[0], "Comments Background Display Color");
    EXPECT_EQ(captions[1], "Literals Foreground Print Color");
    EXPECT_EQ(initialColors[0], before[1].Attributes[OnScreen].BackColor) << "the chooser starts from the colour";
    EXPECT_EQ(seen.caption, "Colors") << "the caption is put back";
    // 200 is c8 in hexadecimal, and as it lies above 160 the text on that face is black.
    EXPECT_NE(seen.faceStyle.find("background-color: #c80000; color: #000000"), std::string::npos) << seen.faceStyle;
    EXPECT_NE(seen.sampleAfter, seen.sampleBefore) << "the sample is drawn in the new colour";
    EXPECT_EQ(seen.styleAfterRestore.find("#c80000"), std::string::npos);
    EXPECT_EQ(documents::Settings().Elements, before) << "Cancel keeps the caller's elements";
    EXPECT_EQ(ini(), file);
}

TEST_F(FontColorTest, WithoutAPrinterThePrintSideIsNotAvailable)
{
    // The section holds no entries, so no printer is named. It must be in place before start()
    // reads it.
    settings.useWinIni("[Windows]\r\n");
    start();
    // Without this precondition the checks below would say nothing about a missing printer.
    ASSERT_FALSE(documents::Settings().PrinterAvailable);
    script.then([&](QDialog& d) {
        // Twelve buttons are six elements with a background and a foreground each, the page
        // headings included.
        for (int index = 0; index < 12; ++index) {
            EXPECT_FALSE(colorButton(d, OnPrinter, index)->isEnabled()) << index;
            EXPECT_EQ(colorButton(d, OnPrinter, index)->text().toStdString(), "Not Available") << index;
        }
        EXPECT_FALSE(child<QLabel>(d, "lblPrintHeading")->isEnabled());
        EXPECT_EQ(labelText(d, "lblPrinter"), "Printer: None selected");
        press(d, "cmdCancel");
    });
    trigger("mnuOptColors");
    // Queued after the Colors dialog has used up its step, so this one meets the Fonts dialog.
    script.then([&](QDialog& d) {
        EXPECT_FALSE(child<QListWidget>(d, "lstPrint")->isEnabled());
        EXPECT_FALSE(child<QLabel>(d, "lblPrintHeading")->isEnabled());
        press(d, "cmdCancel");
    });
    trigger("mnuOptFonts");
    EXPECT_EQ(script.shown, 2);
}

TEST_F(FontColorTest, ColoursOkWritesBothMediaAndRedrawsTheListing)
{
    start();
    // A listing must be on display before the first image is taken, or there would be no text
    // whose colour could change.
    show(example("LEDGER.BAS"));
    const QImage before = displayImage();
    // Green 128 is 128 * 256 = 32768, hexadecimal 8000, which the file holds as &H8000&. Both
    // clicks below take this colour.
    nextColor = Rgb(0, 128, 0);
    script.then([&](QDialog& d) {
        colorButton(d, OnScreen, 5)->click();  // KeyWords foreground on the screen
        colorButton(d, OnPrinter, 4)->click(); // KeyWords background on the printer
        press(d, "cmdOK");
    });
    trigger("mnuOptColors");
    EXPECT_EQ(documents::Settings().Elements[documents::KeyWords].Attributes[OnScreen].ForeColor, Rgb(0, 128, 0));
    // The key names do not tell the medium, the section does. Searching one section at a time
    // catches a colour written to the wrong side.
    const std::string screen = lumbra::testing::sectionOf(ini(), "Display");
    const std::string printer = lumbra::testing::sectionOf(ini(), "Print.Laser 1");
    EXPECT_NE(screen.find("Color.Foreground.KeyWords=&H8000&\r\n"), std::string::npos) << screen;
    EXPECT_NE(printer.find("Color.Background.KeyWords=&H8000&\r\n"), std::string::npos) << printer;
    EXPECT_NE(displayImage(), before) << "the listing is drawn in the new colour";
}

TEST_F(FontColorTest, FontListsDescribeEachElement)
{
    struct Row {
        const char* name;
        float size;
        bool bold, italic, strike, underline;
        const char* line;
    };
    // A name of blanks counts as no name, and a default font shows no size. Sizes drop needless
    // decimals, 10 but 8.25, and the attributes follow in a fixed order: Bold, Italic, StrikeThru,
    // Underline.
    const Row rows[] = {
        {"", 0, false, false, false, false, "<default>"},
        {"   ", 0, true, false, false, false, "<default> Bold"},
        {"Courier New", 10, true, false, false, false, "Courier New 10 Bold"},
        {"Arial", 8.25F, false, true, true, true, "Arial 8.25 Italic StrikeThru Underline"},
    };
    for (const Row& row : rows) {
        documents::ElementAttributes a;
        a.FontName = row.name;
        a.FontSize = row.size;
        a.FontBold = row.bold;
        a.FontItalic = row.italic;
        a.FontStrikeThru = row.strike;
        a.FontUnderline = row.underline;
        EXPECT_EQ(ui::LMBRFont::describe(a), row.line) << row.line;
    }
}

TEST_F(FontColorTest, AFontChoiceIsValidatedAndOkWritesAndRedraws)
{
    start();
    show(example("LEDGER.BAS"));
    const QImage before = displayImage();
    const documents::ElementTable original = documents::Settings().Elements;
    std::vector<std::string> screenLines, printLines;
    documents::ElementAttributes wanted;
    // At 12 points the height is 12 * 96 / 72 = 16 pixels, with no fraction to round, so the size
    // can be compared exactly later on.
    wanted.FontName = "DejaVu Sans";
    wanted.FontSize = 12; // whole pixels at 96 dpi: the screen takes it as it is
    wanted.FontBold = true;
    script.then([&](QDialog& d) {
        // Row 4 is element 5, the page headings, which have no font on the screen.
        EXPECT_EQ(lines(d, "lstDisplay")[4], "Not applicable");
        EXPECT_EQ(lines(d, "lstElement")[5], "Project File");
        nextFont = wanted;
        doubleClick(d, "lstDisplay", 2); // KeyWords
        // Read before Restore is pressed, as Restore drops the choice.
        screenLines = lines(d, "lstDisplay");
        EXPECT_TRUE(child<QPushButton>(d, "cmdRestore")->isEnabled());
        press(d, "cmdRestore");
    });
    script.then([&](QDialog& d) {
        EXPECT_EQ(lines(d, "lstDisplay")[2], ui::LMBRFont::describe(original[3].Attributes[OnScreen]))
            << "Restore shows the fonts the dialog was opened with";
        // Restore discarded the first choice, so it is made again for OK to save. nextFont still
        // holds it.
        doubleClick(d, "lstDisplay", 2);
        nextFont->FontName = "No Such Face Anywhere";
        doubleClick(d, "lstPrint", 0); // not installed: the printer takes its substitute
        printLines = lines(d, "lstPrint");
        // From here the chooser cancels. The title check below shows that the caption is put back
        // on this path too.
        nextFont.reset();
        doubleClick(d, "lstPrint", 1); // cancelled chooser
        EXPECT_EQ(d.windowTitle().toStdString(), "Fonts");
        press(d, "cmdOK");
    });
    trigger("mnuOptFonts");
    // Four openings are expected at least: KeyWords twice on the screen, before and after Restore,
    // then Comments and the next element on the printer, the last one cancelled.
    ASSERT_GE(captions.size(), 4U);
    EXPECT_EQ(captions[0], "KeyWords Display Font");
    EXPECT_EQ(captions[2], "Comments Print Font");
    EXPECT_EQ(screenLines[2], "DejaVu Sans 12 Bold");
    // Which face is substituted depends on the machine, so the test checks that the missing name
    // is gone and not what replaced it.
    EXPECT_EQ(printLines[0].find("No Such Face"), std::string::npos) << "a missing face prints as its substitute";
    const documents::ElementAttributes& keywords = documents::Settings().Elements[3].Attributes[OnScreen];
    EXPECT_EQ(keywords.FontName, "DejaVu Sans");
    EXPECT_TRUE(keywords.FontBold);
    EXPECT_NE(documents::Settings().Elements[1].Attributes[OnPrinter].FontName, "No Such Face Anywhere");
    const std::string screen = lumbra::testing::sectionOf(ini(), "Display");
    EXPECT_NE(screen.find("FontName.KeyWords=DejaVu Sans\r\n"), std::string::npos) << screen;
    // The first number is bold, with -1 for on; the other three attributes are off, and the size
    // comes last.
    EXPECT_NE(screen.find("FontAttr.KeyWords=-1 0 0 0 12\r\n"), std::string::npos) << screen;
    EXPECT_NE(displayImage(), before) << "the listing is drawn in the new font";

    // Plays a new program start: the modules forget their state and InitApp reads the settings
    // back from the file just written.
    lumbra::testing::resetProgramModules();
    ui::LumbraApp restarted;
    documents::InitApp(restarted);
    EXPECT_EQ(documents::Settings().Elements[3].Attributes[OnScreen].FontName, "DejaVu Sans");
}

TEST_F(FontColorTest, AMissingPrinterFontTriedAndCancelledLeavesThePrinterFontsAsTheyWere)
{
    start();
    // Set by hand so that the test starts from a known state. Trying a missing face in the dialog
    // must not leave this flag cleared once the dialog is cancelled.
    output::Output().PrinterFontsValid = true; // as after a validation that found every font usable
    const documents::ElementTable original = documents::Settings().Elements;
    documents::ElementAttributes missing;
    missing.FontName = "No Such Face Anywhere";
    missing.FontSize = 12;
    nextFont = missing;
    script.then([&](QDialog& d) {
        // Row 3 is element 4, Literals, on the printer side.
        doubleClick(d, "lstPrint", 3);
        press(d, "cmdCancel");
    });
    trigger("mnuOptFonts");
    // The printer takes the face the platform substitutes; Cancel keeps none of it.
    EXPECT_TRUE(output::Output().PrinterFontsValid);
    EXPECT_EQ(documents::Settings().Elements, original);
}

// Enter in a font list opens the chooser for the current line, as a
// double-click does; however the chooser closes (a choice, or Esc / Cancel),
// the Fonts dialog stays open and saves nothing until its own OK.
TEST_F(FontColorTest, EnterInAFontListOpensTheChooserAndLeavesTheDialogOpen)
{
    struct Row {
        const char* name;
        bool chosen; // the chooser closed with OK, else cancelled
    };
    const Row rows[] = {{"ChooserCancelled", false}, {"ChooserOk", true}};
    start();
    const documents::ElementTable original = documents::Settings().Elements;
    const std::string before = ini();
    for (const Row& row : rows) {
        bool openAfterEnter = false;
        std::string line;
        // captions belongs to the fixture and would carry over from the previous row, upsetting
        // the count of two.
        captions.clear();
        script.then([&](QDialog& d) {
            documents::ElementAttributes wanted;
            wanted.FontName = "DejaVu Sans";
            wanted.FontSize = 12;
            nextFont = wanted;
            doubleClick(d, "lstDisplay", 0); // a change made earlier in the same dialog
            // The reset comes after the first choice, so in both rows an accepted change is
            // already pending when Enter opens the second chooser.
            if (!row.chosen)
                nextFont.reset();
            auto* printList = child<QListWidget>(d, "lstPrint");
            // A key press goes by focus and current row, not by position, so both are set before
            // Return is sent.
            printList->setFocus(Qt::TabFocusReason);
            printList->setCurrentRow(2);
            QTest::keyClick(printList, Qt::Key_Return);
            // Lets a close that was merely queued take effect before visibility is read.
            QCoreApplication::processEvents();
            openAfterEnter = d.isVisible();
            line = lines(d, "lstPrint")[2];
            // Cancelled in both rows, so the second one starts from the same settings as the
            // first.
            press(d, "cmdCancel");
        });
        trigger("mnuOptFonts");
        EXPECT_TRUE(openAfterEnter) << row.name;
        ASSERT_EQ(captions.size(), 2U) << row.name;
        EXPECT_EQ(captions[1], "KeyWords Print Font") << row.name;
        // rfind from position 0 tests for a prefix. One comparison covers both rows: the line must
        // start with the chosen face after OK and must not after a cancel.
        EXPECT_EQ(line.rfind("DejaVu Sans", 0) == 0, row.chosen) << row.name << ": " << line;
        EXPECT_EQ(documents::Settings().Elements, original) << row.name << ": nothing is kept after Cancel";
        EXPECT_EQ(ini(), before) << row.name;
    }
}
