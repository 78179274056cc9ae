// The print dialog and the procedure-selection dialog offscreen, on a file of
// ten procedures read through the reading driver; the user's part is scripted.
#include "documents/reading_fixture.h"
#include "doubles/qt_application.h"
#include "ui/dialog_script.h"

#include "documents/app_state.h"
#include "documents/reading_driver.h"
#include "platform/services.h"
#include "support/global.h"
#include "support/status.h"
#include "ui/lmbr_print.h"
#include "ui/lmbr_select_proc.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <set>
#include <string>
#include <vector>

using namespace lumbra;
using lumbra::testing::click;
using lumbra::testing::control;
using lumbra::testing::DialogScript;

namespace {

// Also the size of the complete index and of the selection lists below. At three records each, Pn
// begins at record 3n, counting from zero.
constexpr int ProcCount = 10;

// Ten procedures P0..P9 of three records each; P0 begins the file.
std::string tenProcedures()
{
    std::string text;
    for (int i = 0; i < ProcCount; ++i)
        text += "Sub P" + std::to_string(i) + " ()\r\n    x = " + std::to_string(i) + "\r\nEnd Sub\r\n";
    return text;
}

std::string text(QDialog& dialog, const char* name)
{
    return control<QLabel>(dialog, name)->text().toStdString();
}

// What LmbbLMBRPrintProcessDialog returned.
struct PrintResult {
    bool allFiles = false;
    bool procSelected = false;
    // This field and the headings go in as well as out: what they hold before the call is what the
    // dialog shows on opening.
    bool procContents = false;
    documents::HeadingOptions headings;
    int16_t status = 0;
};

// Gives each test a freshly opened file and an available printer. A test flags procedures, queues
// the user's steps in script and calls runPrint, which returns when the print dialog has closed.
// The print flags live in the shared procedure index and not in the dialog, which is why flag and
// flagged work on that index directly.
class LmbrPrintTest : public lumbra::testing::ReadingTest {
protected:
    // Widgets cannot be created without a QApplication, so it is made sure of once, before the
    // first test of the suite.
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    void SetUp() override
    {
        ReadingTest::SetUp();
        // The setting is program-wide, so the old value is kept here and put back in TearDown.
        m_traps = support::Global.ErrorTrapsEnabled;
        support::Global.ErrorTrapsEnabled = false; // a failing handler fails the test
        documents::Settings().PrinterAvailable = true;
        documents::Settings().PrinterName = "Laser 1";
        // The file is only opened here. Tests that need the complete index call readAll first.
        open(tenProcedures());
    }
    void TearDown() override
    {
        support::Global.ErrorTrapsEnabled = m_traps;
        ReadingTest::TearDown();
    }

    // Sets the flag of the given procedures and clears that of the others. Only entries already in
    // the index are reached: a number beyond its end is dropped without notice, so the file has to
    // be read far enough before this call.
    static void flag(const std::set<int>& procs)
    {
        std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
        for (std::size_t i = 0; i < index.size(); ++i)
            index[i].Selected[documents::Print] = procs.count(static_cast<int>(i)) != 0;
    }
    static std::set<int> flagged()
    {
        std::set<int> found;
        const std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
        for (std::size_t i = 0; i < index.size(); ++i)
            if (index[i].Selected[documents::Print])
                found.insert(static_cast<int>(i));
        return found;
    }
    // Queue the script steps before calling this. The arguments are the values that the dialog
    // opens with, and the result holds what it returned in the same variables.
    PrintResult runPrint(bool procContents = false, const std::string& heading = "", bool isProject = false)
    {
        PrintResult result;
        result.procContents = procContents;
        result.headings.OptionalHeading = heading;
        ui::LmbbLMBRPrintProcessDialog(result.allFiles, result.procSelected, result.procContents, result.headings,
                                       isProject);
        // Copied at once, because the status is a global that the next call may overwrite.
        result.status = support::Status;
        return result;
    }

    // Steps are used up in the order in which dialogs open. A selection dialog opened from within
    // a print step takes the next step while the first is still running.
    DialogScript script;

private:
    bool m_traps = true;
};

TEST_F(LmbrPrintTest, SelectionTextCountsTheFlaggedProcedures)
{
    // No flag and all ten flags give the same text, since both mean the whole file. From one to
    // nine the count is shown, with a leading blank and the plural even for one.
    struct Row {
        const char* name;
        std::set<int> flags;
        const char* text;
    } rows[] = {
        {"three of ten", {1, 4, 8}, " 3 Procs selected."},
        {"one", {0}, " 1 Procs selected."},
        {"nine", {0, 1, 2, 3, 4, 5, 6, 7, 8}, " 9 Procs selected."},
        {"none", {}, "Entire file selected."},
        {"all ten", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Entire file selected."},
    };
    const int16_t last = readAll();
    // Stops the test if the file was not read to its end, because flag would then drop the higher
    // numbers and the counts would be off.
    ASSERT_EQ(last, recordCount() - 1);
    ASSERT_EQ(documents::Reading().vLmbProc.size(), static_cast<std::size_t>(ProcCount));
    for (const Row& row : rows) {
        flag(row.flags);
        std::string shown;
        script.then([&](QDialog& dialog) {
            shown = text(dialog, "lblProcs");
            click(dialog, "cmdCancel");
        });
        const PrintResult result = runPrint();
        EXPECT_EQ(shown, row.text) << row.name;
        EXPECT_EQ(result.status, support::StatusDialogCancel) << row.name;
        EXPECT_EQ(flagged(), row.flags) << row.name << ": a cancel changes no flag";
    }
}

TEST_F(LmbrPrintTest, OkReturnsTheChoicesAndProcSelectedOnlyForSomeProcedures)
{
    // The result is true only for a real part of the file: three of ten, but neither ten of ten
    // nor zero.
    struct Row {
        const char* name;
        std::set<int> flags;
        bool procSelected;
    } rows[] = {
        {"some", {2, 3, 9}, true},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
        {"none", {}, false},
    };
    readAll();
    for (const Row& row : rows) {
        flag(row.flags);
        // The contents box opens ticked, as runPrint passes true, so one click clears it. All
        // files and a partial selection are returned side by side: the first row expects both to
        // be true.
        script.then([](QDialog& dialog) {
            click(dialog, "chkAll");
            click(dialog, "chkProcContents");
            control<QLineEdit>(dialog, "txtHeading")->setText("Release 2");
            click(dialog, "cmdOK");
        });
        const PrintResult result = runPrint(true, "Draft");
        EXPECT_EQ(result.status, support::StatusDialogOK) << row.name;
        EXPECT_EQ(result.procSelected, row.procSelected) << row.name;
        EXPECT_TRUE(result.allFiles) << row.name;
        EXPECT_FALSE(result.procContents) << row.name << ": the check box was cleared";
        EXPECT_EQ(result.headings.OptionalHeading, "Release 2") << row.name;
        EXPECT_EQ(flagged(), row.flags) << row.name;
    }
}

TEST_F(LmbrPrintTest, FillingShowsThePrinterTheChoicesAndTheHeading)
{
    struct Row {
        bool available;
        const char* printer;
    } rows[] = {{true, "Printer: Laser 1"}, {false, "Printer: None selected"}};
    for (const Row& row : rows) {
        // The name stays Laser 1 in both rows. The availability alone decides whether the label
        // shows it.
        documents::Settings().PrinterAvailable = row.available;
        script.then([&](QDialog& dialog) {
            EXPECT_EQ(text(dialog, "lblPrinter"), row.printer);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Print");
            EXPECT_TRUE(control<QRadioButton>(dialog, "chkCurrent")->isChecked());
            EXPECT_TRUE(control<QCheckBox>(dialog, "chkProcContents")->isChecked());
            EXPECT_EQ(control<QLineEdit>(dialog, "txtHeading")->text().toStdString(), "Draft");
            EXPECT_TRUE(control<QPushButton>(dialog, "cmdHelp")->isHidden()) << "no help file";
            EXPECT_TRUE(control<QLabel>(dialog, "lblReading")->text().isEmpty());
            // OK without a change has to return the values the dialog was opened with.
            click(dialog, "cmdOK");
        });
        const PrintResult result = runPrint(true, "Draft");
        EXPECT_FALSE(result.allFiles);
        EXPECT_TRUE(result.procContents);
        EXPECT_EQ(result.headings.OptionalHeading, "Draft");
    }
}

TEST_F(LmbrPrintTest, AllFilesHidesTheSelectionAndCurrentFileShowsItAgain)
{
    script.then([](QDialog& dialog) {
        auto* select = control<QPushButton>(dialog, "cmdSelect");
        auto* procs = control<QLabel>(dialog, "lblProcs");
        EXPECT_TRUE(select->isEnabled());
        click(dialog, "chkAll");
        EXPECT_FALSE(select->isEnabled());
        // isHidden tells whether the label itself was hidden, whereas isVisible would also depend
        // on the dialog being on the screen.
        EXPECT_TRUE(procs->isHidden());
        click(dialog, "chkCurrent");
        EXPECT_TRUE(select->isEnabled());
        EXPECT_FALSE(procs->isHidden());
        click(dialog, "cmdCancel");
    });
    EXPECT_EQ(runPrint().status, support::StatusDialogCancel);
    EXPECT_EQ(script.shown, std::vector<std::string>{"LMBRPrint"});
}

TEST_F(LmbrPrintTest, AProjectJobKeepsSelectProcsDisabledWhateverIsChosen)
{
    // Flags are set where the index has such entries, yet the label must name the project file and
    // show no count.
    flag({1, 2});
    script.then([](QDialog& dialog) {
        auto* select = control<QPushButton>(dialog, "cmdSelect");
        EXPECT_EQ(text(dialog, "lblProcs"), "Project-file selected.");
        EXPECT_FALSE(select->isEnabled());
        // Each choice is made twice, so that going back to the current file gets a chance to
        // enable the button by mistake. The last click is on chkCurrent, hence allFiles is false
        // at the end.
        for (const char* option : {"chkAll", "chkCurrent", "chkAll", "chkCurrent"}) {
            click(dialog, option);
            EXPECT_FALSE(select->isEnabled()) << option;
            EXPECT_EQ(text(dialog, "lblProcs"), "Project-file selected.") << option;
        }
        click(dialog, "cmdOK");
    });
    const PrintResult result = runPrint(false, "", true);
    EXPECT_EQ(result.status, support::StatusDialogOK);
    EXPECT_FALSE(result.allFiles);
}

TEST_F(LmbrPrintTest, SelectProcsCompletesTheIndexOnceAndTheChoiceSetsThePrintFlags)
{
    // Record 4 is the middle line of P1, so the index is still short of the ten procedures when
    // the dialog opens.
    int16_t target = 4;
    documents::LmbbParseRecord(target, &label);
    ASSERT_LT(documents::Reading().vLmbProc.size(), static_cast<std::size_t>(ProcCount)) << "read in part";
    // P0 begins the file and is already in the index, so its flag is there for the list to show.
    flag({0});

    std::vector<std::string> listed;
    script
        .then([&](QDialog& print) {
            // The click returns only when the selection dialog has closed, so the label read below
            // already shows its outcome.
            click(print, "cmdSelect"); // the selection dialog takes the next two steps
            EXPECT_TRUE(print.isEnabled());
            EXPECT_TRUE(control<QLabel>(print, "lblReading")->text().isEmpty());
            EXPECT_EQ(text(print, "lblProcs"), " 3 Procs selected.");
            click(print, "cmdSelect");
            EXPECT_EQ(text(print, "lblProcs"), " 3 Procs selected.") << "the second selection was cancelled";
            click(print, "cmdOK");
        })
        .then([&](QDialog& select) {
            EXPECT_EQ(select.windowTitle().toStdString(), "Proc Selection");
            auto* list = control<QListWidget>(select, "lstProc");
            for (int row = 0; row < list->count(); ++row)
                listed.push_back(list->item(row)->text().toStdString());
            ASSERT_EQ(list->count(), ProcCount) << "every procedure of the file";
            EXPECT_TRUE(list->item(0)->isSelected()) << "P0 was flagged before";
            // Added to P0, which stays selected, so OK stores the flags 0, 3 and 7 and the print
            // dialog counts 3.
            list->item(3)->setSelected(true);
            list->item(7)->setSelected(true);
            click(select, "cmdOK");
        })
        .then([&](QDialog& select) {
            auto* list = control<QListWidget>(select, "lstProc");
            std::set<int> selected;
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->isSelected())
                    selected.insert(row);
            EXPECT_EQ(selected, (std::set<int>{0, 3, 7})) << "the list opens with the flags";
            // Selects all ten and then cancels. If Cancel stored anything, the label would change
            // to the entire file and the flags below would not be 0, 3 and 7.
            click(select, "cmdAll");
            click(select, "cmdCancel");
        });
    const PrintResult result = runPrint();
    EXPECT_EQ(script.shown, (std::vector<std::string>{"LMBRPrint", "LMBRSelectProc", "LMBRSelectProc"}));
    EXPECT_TRUE(script.unscripted.empty());
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(ProcCount));
    EXPECT_EQ(listed.front(), "P0");
    EXPECT_EQ(listed.back(), "P9");
    // Opening the selection has to read the rest of the file, since the list could otherwise offer
    // only the procedures met so far.
    EXPECT_TRUE(documents::IsEndRecord(recordCount())) << "the file is read to its end";
    EXPECT_TRUE(result.procSelected);
    EXPECT_EQ(flagged(), (std::set<int>{0, 3, 7}));
}

TEST_F(LmbrPrintTest, NoneThenOkSelectsNothingAndTheWholeFileIsPrinted)
{
    readAll();
    flag({1, 5, 6});
    script
        .then([](QDialog& print) {
            EXPECT_EQ(text(print, "lblProcs"), " 3 Procs selected.");
            click(print, "cmdSelect");
            EXPECT_EQ(text(print, "lblProcs"), "Entire file selected.");
            click(print, "cmdOK");
        })
        .then([](QDialog& select) {
            // Clearing the list and confirming stores zero flags. That counts as the whole file,
            // so procSelected comes back false although a selection was confirmed.
            click(select, "cmdNone");
            click(select, "cmdOK");
        });
    const PrintResult result = runPrint();
    EXPECT_EQ(result.status, support::StatusDialogOK);
    EXPECT_FALSE(result.procSelected);
    EXPECT_TRUE(flagged().empty());
}

TEST_F(LmbrPrintTest, FlagsChangedInTheSelectionStayAfterCancellingThePrintDialog)
{
    readAll();
    script
        .then([](QDialog& print) {
            // The selection dialog stores its flags with its own OK. The Cancel that follows ends
            // the print job but does not take them back.
            click(print, "cmdSelect");
            click(print, "cmdCancel");
        })
        .then([](QDialog& select) {
            control<QListWidget>(select, "lstProc")->item(2)->setSelected(true);
            click(select, "cmdOK");
        });
    EXPECT_EQ(runPrint().status, support::StatusDialogCancel);
    EXPECT_EQ(flagged(), std::set<int>{2});
}

TEST_F(LmbrPrintTest, ADoubleClickInTheListActsAsOk)
{
    readAll();
    // One element per procedure, read for the initial selection and written with the final one.
    // Procedure 1 is preset to show that the double click adds to it.
    std::vector<bool> selected(ProcCount, false);
    selected[1] = true;
    script.then([](QDialog& select) {
        // The list has to be laid out before visualItemRect can give the place of an item to click
        // on.
        select.show();
        QCoreApplication::processEvents();
        auto* list = control<QListWidget>(select, "lstProc");
        QWidget* viewport = list->viewport();
        const QPointF at = QRectF(list->visualItemRect(list->item(4))).center();
        // The order Qt delivers for a real double click: press, release, double click, release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // On a release the button is no longer among those held down, so the two button
            // arguments of the event differ.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    });
    // Called directly, without the print dialog, so the vector and the status can be checked on
    // their own.
    ui::LmbbLMBRSelectProcProcessDialog(selected);
    EXPECT_EQ(support::Status, support::StatusDialogOK);
    std::vector<bool> expected(ProcCount, false);
    expected[1] = expected[4] = true;
    EXPECT_EQ(selected, expected);
}

TEST_F(LmbrPrintTest, EnterIsOkAndEscapeIsCancel)
{
    struct Row {
        int key;
        int16_t status;
    } rows[] = {{Qt::Key_Return, support::StatusDialogOK}, {Qt::Key_Escape, support::StatusDialogCancel}};
    for (const Row& row : rows) {
        script.then([&](QDialog& print) {
            print.show();
            auto* heading = control<QLineEdit>(print, "txtHeading");
            heading->setFocus();
            QCoreApplication::processEvents();
            // Sent to the text box that has the focus and not to the dialog, because the key has
            // to get from there to OK or Cancel.
            QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier);
            QApplication::sendEvent(heading, &press);
        });
        EXPECT_EQ(runPrint().status, row.status) << row.key;
    }
}

TEST_F(LmbrPrintTest, HelpShowsEachDialogsOwnContext)
{
    struct Help : platform::HelpService {
        // Puts itself in place of the help service and keeps the old one. The destructor restores
        // it, also when the test ends early, so no pointer to this local object remains.
        Help() : previous(platform::services().help) { platform::services().help = this; }
        ~Help() override { platform::services().help = previous; }
        void winHelp(const std::string& file, int command, uint32_t data) override
        {
            // Joins file, command and data into one text, so that a single comparison checks all
            // three and the order of the calls.
            asked.push_back(file + " " + std::to_string(command) + " " + std::to_string(data));
        }
        platform::HelpService* previous;
        std::vector<std::string> asked;
    } help;
    // With a help file named, both dialogs show their Help button. It has to be set before they
    // open.
    documents::App().HelpFileName = "/opt/lumbra/LMBR.html";
    readAll();
    script
        .then([](QDialog& print) {
            EXPECT_FALSE(control<QPushButton>(print, "cmdHelp")->isHidden());
            click(print, "cmdHelp");
            click(print, "cmdSelect");
        })
        .then([](QDialog& select) {
            EXPECT_FALSE(control<QPushButton>(select, "cmdHelp")->isHidden());
            click(select, "cmdHelp");
        });
    runPrint();
    // Both requests use the same file and command; only the last number tells the dialogs apart,
    // 320 for printing and 330 for the selection.
    EXPECT_EQ(help.asked, (std::vector<std::string>{"/opt/lumbra/LMBR.html 1 320", "/opt/lumbra/LMBR.html 1 330"}));
}

} // namespace

TEST_F(LmbrPrintTest, OnePdfForAllFilesOnlyOnThePdfPrinter)
{
    // The box is offered for the PDF printer alone, and ticking it counts only together with All
    // Files. With the current file it is shown but stays disabled.
    struct Row {
        const char* name;
        const char* printer;
        bool all;  // All Files chosen
        bool tick; // "One PDF for all files" ticked when it can be
        bool shown;
        bool onePdf; // what the dialog returns
    } rows[] = {
        {"all files into one PDF", "Lumbra PDF", true, true, true, true},
        {"all files, a PDF each", "Lumbra PDF", true, false, true, false},
        {"the current file", "Lumbra PDF", false, true, true, false},
        {"a system printer", "Laser 1", true, true, false, false},
    };
    for (const Row& row : rows) {
        documents::Settings().PrinterName = row.printer;
        bool shown = false;
        bool enabledBefore = true;
        script.then([&](QDialog& dialog) {
            auto* one = control<QCheckBox>(dialog, "chkOnePdf");
            shown = !one->isHidden();
            // Read before chkAll is clicked, so it gives the state at opening, when the current
            // file is chosen.
            enabledBefore = one->isEnabled();
            if (row.all)
                click(dialog, "chkAll");
            // Checked after the click above, since choosing all files is what enables the box. In
            // the current-file row it is still disabled and is left unticked.
            if (row.tick && one->isEnabled())
                one->setChecked(true);
            click(dialog, "cmdOK");
        });
        PrintResult result;
        // Starts at the opposite of the expected value, so the test fails if the dialog does not
        // write it.
        bool onePdf = !row.onePdf;
        // Called directly because runPrint has no parameter for the one-PDF choice.
        ui::LmbbLMBRPrintProcessDialog(result.allFiles, result.procSelected, result.procContents, result.headings,
                                       false, nullptr, &onePdf);
        EXPECT_EQ(shown, row.shown) << row.name;
        EXPECT_FALSE(enabledBefore) << row.name << ": the current file is chosen when the dialog opens";
        EXPECT_EQ(onePdf, row.onePdf) << row.name;
        EXPECT_EQ(result.allFiles, row.all) << row.name;
    }
}
