// The Qt print-setup dialog and the PDF printer's folder: what the dialog shows
// for each printer, what it returns, and where a folder setting points.
#include "doubles/qt_application.h"

#include "platform/printer.h"
#include "platform/qt/pdf_folder.h"
#include "platform/qt/print_setup_qt.h"
#include "platform/qt/printer_qt.h"
#include "print/cups_queues.h"
#include "support/status.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace lumbra;
namespace qt = lumbra::platform::qt;

namespace {

// Apart from the service test, these tests work on a dialog that is never shown: fill() loads the
// request, the controls are found by object name and changed as a user would change them, and
// choice() reads the result. Checks on a button's presence therefore use isHidden(), because
// isVisible() is false for every child of a window that is not on the screen.
class PrintSetupDialogTest : public ::testing::Test {
protected:
    // The dialog is a member, so it is built with the fixture object, before SetUp runs. Qt needs
    // a QApplication before the first widget, which leaves the suite's set-up as the place to make
    // it.
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X characters, so it gets the buffer
        // of a string that can be changed.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbra_pdf_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The last field is the printer's state: "stopped" is shown as it is, and an empty one is
        // shown as "ready". The third is the port, FILE: for the PDF printer.
        request.printers = {{"Laser 1", "HP LaserJet 4", "CUPS:Laser 1", "stopped"},
                            {"Lumbra PDF", "PDF", "FILE:", ""}};
        request.currentPrinter = "Laser 1";
    }
    // This also runs when SetUp stops at its assertion; root is then still empty and nothing is
    // removed.
    void TearDown() override { std::filesystem::remove_all(root); }

    // A control must match both the type T and the object name. ADD_FAILURE is used because the
    // ASSERT macros return without a value and so cannot stand in a function that returns a
    // pointer.
    template <typename T> T* control(const char* name) const
    {
        T* found = dialog.findChild<T*>(name);
        if (found == nullptr)
            ADD_FAILURE() << "no control " << name;
        return found;
    }
    // Moving the combo box's index sends the same change signal as a user's pick, and the dialog
    // updates its other controls from that. The name must be in the list: findText gives -1
    // otherwise, which leaves no printer selected.
    void choosePrinter(const char* name) const
    {
        auto* printers = control<QComboBox>("cboPrinter");
        printers->setCurrentIndex(printers->findText(name));
    }

    std::filesystem::path root;
    platform::PrintSetupRequest request;
    qt::PrintSetupDialog dialog;
};

} // namespace

// The folder box and its Browse button follow the selected printer: disabled for the CUPS queue,
// enabled for the PDF printer.
TEST_F(PrintSetupDialogTest, TheFolderIsOfferedForThePdfPrinterOnly)
{
    dialog.fill(request);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Print Setup");
    auto* printers = control<QComboBox>("cboPrinter");
    ASSERT_EQ(printers->count(), 2);
    EXPECT_EQ(printers->currentText().toStdString(), "Laser 1");
    EXPECT_EQ(control<QLabel>("lblType")->text().toStdString(), "HP LaserJet 4");
    EXPECT_FALSE(control<QLineEdit>("txtPdfFolder")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdBrowse")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("cmdHelp")->isHidden()) << "no help file";

    choosePrinter("Lumbra PDF");
    EXPECT_TRUE(control<QLineEdit>("txtPdfFolder")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("cmdBrowse")->isEnabled());
    EXPECT_EQ(control<QLineEdit>("txtPdfFolder")->text(), qt::documentsFolder())
        << "an empty setting shows where PDFs go";
    EXPECT_EQ(dialog.choice().printer, "Lumbra PDF");

    // The same dialog is filled a second time, so fill() must also undo what the first call set:
    // the help button it hid for an empty helpFile has to come back.
    request.currentPrinter = "Lumbra PDF";
    request.helpFile = "/usr/share/lumbra/LMBR.html";
    dialog.fill(request);
    EXPECT_EQ(control<QComboBox>("cboPrinter")->currentText().toStdString(), "Lumbra PDF");
    EXPECT_FALSE(control<QPushButton>("cmdHelp")->isHidden());
}

// An empty setting is shown as the documents folder, but that shown path must not come back as a
// setting, or the setting would stop following the documents folder. The last row is the opposite
// case: the user typed that same path over another folder, so it is returned as a path.
TEST_F(PrintSetupDialogTest, TheFolderSettingComesBackAsTheUserLeftIt)
{
    struct Row {
        const char* name;
        std::string setting; // in the request
        std::string typed;   // "" leaves the shown text as it is
        std::string returned;
    } rows[] = {
        {"documents folder left alone", "", "", ""},
        {"documents folder replaced", "", "/srv/listings", "/srv/listings"},
        {"own folder left alone", "~/PDF", "", "~/PDF"},
        {"own folder cleared", "~/PDF", " ", ""},
        {"own folder set to the documents folder", "/srv/listings", qt::documentsFolder().toStdString(),
         qt::documentsFolder().toStdString()},
    };
    // One dialog serves all the rows, so each fill() must replace the text left by the row before.
    for (const Row& row : rows) {
        request.currentPrinter = "Lumbra PDF";
        request.pdfFolder = row.setting;
        dialog.fill(request);
        // An empty typed value means hands off, so the row that clears the box types a single
        // blank instead. With "~/PDF" as the setting, the blank comes back as "".
        if (!row.typed.empty())
            control<QLineEdit>("txtPdfFolder")->setText(QString::fromStdString(row.typed));
        EXPECT_EQ(dialog.choice().pdfFolder, row.returned) << row.name;
    }
}

// OK checks the folder before it accepts. An existing file of that name is refused with a message
// in lblMsg, while a path that does not exist yet is accepted.
TEST_F(PrintSetupDialogTest, OkRefusesAFileForTheFolder)
{
    const std::filesystem::path file = root / "not-a-folder";
    std::ofstream(file) << "x";
    request.currentPrinter = "Lumbra PDF";
    dialog.fill(request);
    control<QLineEdit>("txtPdfFolder")->setText(QString::fromStdString(file.string()));
    // The result is set by hand to a known value, so that Accepted after a click can only come
    // from that click. click() runs the button's handler before it returns, and the result can be
    // read on the next line.
    dialog.setResult(QDialog::Rejected);
    control<QPushButton>("cmdOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
    EXPECT_NE(control<QLabel>("lblMsg")->text().toStdString().find("is a file, not a folder"), std::string::npos);

    control<QLineEdit>("txtPdfFolder")->setText(QString::fromStdString((root / "new").string()));
    control<QPushButton>("cmdOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// showPrintSetup blocks in its own event loop until the dialog closes, so the user's part has to
// be queued before the call.
TEST_F(PrintSetupDialogTest, TheServiceReturnsTheChoiceOrNothingOnCancel)
{
    qt::QtPrintSetupService service;
    for (const bool accept : {true, false}) {
        QTimer::singleShot(0, [accept] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* shown = qobject_cast<qt::PrintSetupDialog*>(widget);
                // The fixture's own dialog is a top-level PrintSetupDialog too, but it is not
                // shown. The visibility test leaves just the one the service opened.
                if (shown == nullptr || !shown->isVisible())
                    continue;
                auto* printers = shown->findChild<QComboBox*>("cboPrinter");
                printers->setCurrentIndex(printers->findText("Lumbra PDF"));
                shown->findChild<QPushButton*>(accept ? "cmdOK" : "cmdCancel")->click();
            }
        });
        const std::optional<platform::PrintSetupChoice> choice = service.showPrintSetup(request);
        // The assertion is fatal on purpose: the lines below read through the optional, which is
        // valid only if it holds a choice.
        ASSERT_EQ(choice.has_value(), accept);
        if (accept) {
            EXPECT_EQ(choice->printer, "Lumbra PDF");
        }
    }
    // With no printers the call must throw before it opens a dialog. No timer is waiting here, so
    // an opened dialog would never be closed.
    request.printers.clear();
    EXPECT_THROW(service.showPrintSetup(request), support::PlatformError) << "nothing to offer";
}

// Blank text counts as empty. A relative name is taken from the home folder and not from the
// working directory, and the path is cleaned as text: "/srv/pdf/../listings/" loses its ".." step
// and its last slash and becomes "/srv/listings".
TEST_F(PrintSetupDialogTest, APdfFolderSettingStandsForOneFolder)
{
    const QString home = QDir::homePath();
    struct Row {
        std::string setting;
        QString folder;
    } rows[] = {
        {"", qt::documentsFolder()},
        {"  ", qt::documentsFolder()},
        {"~", home},
        {"~/Listings/", home + "/Listings"},
        {"Listings", home + "/Listings"},
        {"/srv/pdf/../listings/", "/srv/listings"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(qt::effectivePdfFolder(row.setting), row.folder) << row.setting;
}

TEST_F(PrintSetupDialogTest, EachPrinterShowsItsStateAndKeepsItsOwnPaper)
{
    // Widths and heights are in points, 72 to the inch: Letter is 8.5 x 72 = 612 by 11 x 72 = 792,
    // and A4 is 210 / 25.4 x 72 = 595.28 wide.
    const std::vector<platform::PaperSize> queueSizes = {{"na_letter_8.5x11in", "Letter (8.5x11in)", 612, 792},
                                                         {"iso_a4_210x297mm", "A4 (210x297mm)", 595.28, 841.89}};
    // The entries run parallel to request.printers: the first belongs to Laser 1, the second to
    // Lumbra PDF. Each holds the sizes on offer, the size setting and whether it is landscape; an
    // empty setting selects the first size.
    request.papers = {{queueSizes, "", false}, {platform::BuiltInPdfPaperSizes(true), "na_legal_8.5x14in", true}};
    dialog.fill(request);
    auto* sizes = control<QComboBox>("cboPaper");
    EXPECT_EQ(control<QLabel>("lblState")->text().toStdString(), "stopped");
    ASSERT_EQ(sizes->count(), 2);
    EXPECT_EQ(sizes->currentText().toStdString(), "Letter (8.5x11in)") << "the queue's default";
    EXPECT_TRUE(control<QRadioButton>("optPortrait")->isChecked());
    platform::PrintSetupChoice choice = dialog.choice();
    EXPECT_EQ(choice.paperSize, "") << "left at the default, it keeps following the queue";
    EXPECT_FALSE(choice.landscape);

    // A4 landscape on the queue, then a look at the PDF printer and back.
    sizes->setCurrentIndex(1);
    control<QRadioButton>("optLandscape")->setChecked(true);
    // All printers share one size list and one pair of orientation buttons. On a change the dialog
    // has to keep A4 landscape for Laser 1 before it loads the PDF printer's values into the same
    // controls.
    choosePrinter("Lumbra PDF");
    EXPECT_EQ(control<QLabel>("lblState")->text().toStdString(), "ready");
    ASSERT_EQ(sizes->count(), 4);
    EXPECT_EQ(sizes->itemText(0).toStdString(), "A4 (210x297mm)");
    EXPECT_EQ(sizes->itemText(3).toStdString(), "A3 (297x420mm)");
    EXPECT_EQ(sizes->currentText().toStdString(), "Legal (8.5x14in)");
    EXPECT_TRUE(control<QRadioButton>("optLandscape")->isChecked());
    // Portrait is now set for the PDF printer alone. Laser 1 must still be landscape on return,
    // which shows that the orientation is not carried from one printer to the next.
    control<QRadioButton>("optPortrait")->setChecked(true);
    choice = dialog.choice();
    EXPECT_EQ(choice.printer, "Lumbra PDF");
    EXPECT_EQ(choice.paperSize, "na_legal_8.5x14in");
    EXPECT_FALSE(choice.landscape);

    choosePrinter("Laser 1");
    EXPECT_EQ(sizes->currentText().toStdString(), "A4 (210x297mm)");
    choice = dialog.choice();
    EXPECT_EQ(choice.paperSize, "iso_a4_210x297mm");
    EXPECT_TRUE(choice.landscape);
}

// A setting can match a size by its full name, by its label or by a short form such as "a3".
// Anything else, the empty setting included, falls back to the first size in the list. Landscape
// swaps width and height and leaves the name as it is, so A4 becomes 841.89 by 595.28.
TEST(PaperChoice, TheNamedSizeOrTheDefaultTurnedForLandscape)
{
    const std::vector<platform::PaperSize> sizes = platform::BuiltInPdfPaperSizes(false);
    ASSERT_EQ(sizes.front().name, "na_letter_8.5x11in") << "Letter first where the locale measures in inches";
    struct Row {
        const char* setting;
        bool landscape;
        const char* name;
        double width;
        double height;
    };
    const Row rows[] = {
        {"", false, "na_letter_8.5x11in", 612, 792},
        {"iso_a4_210x297mm", true, "iso_a4_210x297mm", 841.89, 595.28},
        {"a3", false, "iso_a3_297x420mm", 841.89, 1190.55},
        {"Legal (8.5x14in)", false, "na_legal_8.5x14in", 612, 1008},
        {"no such size", true, "na_letter_8.5x11in", 792, 612},
    };
    for (const Row& row : rows) {
        const std::optional<platform::PaperSize> paper = platform::ChoosePaper(sizes, row.setting, row.landscape);
        ASSERT_TRUE(paper.has_value()) << row.setting;
        EXPECT_EQ(paper->name, row.name) << row.setting;
        EXPECT_DOUBLE_EQ(paper->width, row.width) << row.setting;
        EXPECT_DOUBLE_EQ(paper->height, row.height) << row.setting;
    }
    // With no sizes there is no first one to fall back to, so even a well-known name gives no
    // result.
    EXPECT_FALSE(platform::ChoosePaper({}, "A4", false).has_value());
}

TEST(QtPrinterChoice, TheChosenPrinterIsTheDefaultWhileItExists)
{
    lumbra::testing::ensureQtApplication();
    qt::QtPrinterService printers;
    const std::vector<platform::PrinterIdentity> all = printers.printers();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().name, platform::BuiltInPdfPrinterName);
    // The list is the CUPS queues followed by the built-in PDF printer. It is never empty, even on
    // a machine without queues.
    EXPECT_EQ(all.size(), print::cupsQueues().size() + 1);

    // The system's own default is read before anything is chosen, because later calls to
    // defaultPrinter() answer with the choice.
    const std::string system = printers.defaultPrinter().name;
    printers.choosePrinter(platform::BuiltInPdfPrinterName);
    EXPECT_EQ(platform::deviceEntry(printers.defaultPrinter()), "Lumbra PDF,PDF,FILE:");
    printers.choosePrinter("No Such Printer 4711");
    EXPECT_EQ(printers.defaultPrinter().name, system) << "a printer that is gone gives way to the system's default";
    EXPECT_EQ(printers.unavailableNote(),
              "The printer No Such Printer 4711 is not available; printing to " + system + ".");
    EXPECT_EQ(printers.unavailableNote(), "") << "said once";
    // An empty name withdraws the choice, and the system's default applies again.
    printers.choosePrinter("");
    EXPECT_EQ(printers.defaultPrinter().name, system);
}
