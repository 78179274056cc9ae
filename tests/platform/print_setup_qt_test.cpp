// The Qt print-setup dialog and the PDF printer's folder: what the dialog shows
// for each printer, what it returns, and where a folder setting points.
#include "doubles/qt_application.h"

#include "platform/printer.h"
#include "platform/qt/pdf_folder.h"
#include "platform/qt/print_setup_qt.h"
#include "platform/qt/printer_qt.h"
#include "support/status.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace lumbra;
namespace qt = lumbra::platform::qt;

namespace {

class PrintSetupDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbra_pdf_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        request.printers = {{"Laser 1", "HP LaserJet 4", "CUPS:Laser 1", "stopped"}, {"Lumbra PDF", "PDF", "FILE:", ""}};
        request.currentPrinter = "Laser 1";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    template <typename T>
    T* control(const char* name) const
    {
        T* found = dialog.findChild<T*>(name);
        if (found == nullptr)
            ADD_FAILURE() << "no control " << name;
        return found;
    }
    void choosePrinter(const char* name) const
    {
        auto* printers = control<QComboBox>("cboPrinter");
        printers->setCurrentIndex(printers->findText(name));
    }

    std::filesystem::path root;
    platform::PrintSetupRequest request;
    qt::PrintSetupDialog dialog;
};

}  // namespace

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
    EXPECT_EQ(control<QLineEdit>("txtPdfFolder")->text(), qt::documentsFolder()) << "an empty setting shows where PDFs go";
    EXPECT_EQ(dialog.choice().printer, "Lumbra PDF");

    request.currentPrinter = "Lumbra PDF";
    request.helpFile = "/usr/share/lumbra/LMBR.html";
    dialog.fill(request);
    EXPECT_EQ(control<QComboBox>("cboPrinter")->currentText().toStdString(), "Lumbra PDF");
    EXPECT_FALSE(control<QPushButton>("cmdHelp")->isHidden());
}

TEST_F(PrintSetupDialogTest, TheFolderSettingComesBackAsTheUserLeftIt)
{
    struct Row {
        const char* name;
        std::string setting;  // in the request
        std::string typed;    // "" leaves the shown text as it is
        std::string returned;
    } rows[] = {
        {"documents folder left alone", "", "", ""},
        {"documents folder replaced", "", "/srv/listings", "/srv/listings"},
        {"own folder left alone", "~/PDF", "", "~/PDF"},
        {"own folder cleared", "~/PDF", " ", ""},
        {"own folder set to the documents folder", "/srv/listings", qt::documentsFolder().toStdString(),
         qt::documentsFolder().toStdString()},
    };
    for (const Row& row : rows) {
        request.currentPrinter = "Lumbra PDF";
        request.pdfFolder = row.setting;
        dialog.fill(request);
        if (!row.typed.empty())
            control<QLineEdit>("txtPdfFolder")->setText(QString::fromStdString(row.typed));
        EXPECT_EQ(dialog.choice().pdfFolder, row.returned) << row.name;
    }
}

TEST_F(PrintSetupDialogTest, OkRefusesAFileForTheFolder)
{
    const std::filesystem::path file = root / "not-a-folder";
    std::ofstream(file) << "x";
    request.currentPrinter = "Lumbra PDF";
    dialog.fill(request);
    control<QLineEdit>("txtPdfFolder")->setText(QString::fromStdString(file.string()));
    dialog.setResult(QDialog::Rejected);
    control<QPushButton>("cmdOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
    EXPECT_NE(control<QLabel>("lblMsg")->text().toStdString().find("is a file, not a folder"), std::string::npos);

    control<QLineEdit>("txtPdfFolder")->setText(QString::fromStdString((root / "new").string()));
    control<QPushButton>("cmdOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PrintSetupDialogTest, TheServiceReturnsTheChoiceOrNothingOnCancel)
{
    qt::QtPrintSetupService service;
    for (const bool accept : {true, false}) {
        QTimer::singleShot(0, [accept] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* shown = qobject_cast<qt::PrintSetupDialog*>(widget);
                if (shown == nullptr || !shown->isVisible())
                    continue;
                auto* printers = shown->findChild<QComboBox*>("cboPrinter");
                printers->setCurrentIndex(printers->findText("Lumbra PDF"));
                shown->findChild<QPushButton*>(accept ? "cmdOK" : "cmdCancel")->click();
            }
        });
        const std::optional<platform::PrintSetupChoice> choice = service.showPrintSetup(request);
        ASSERT_EQ(choice.has_value(), accept);
        if (accept) {
            EXPECT_EQ(choice->printer, "Lumbra PDF");
        }
    }
    request.printers.clear();
    EXPECT_THROW(service.showPrintSetup(request), support::PlatformError) << "nothing to offer";
}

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

TEST(QtPrinterChoice, TheChosenPrinterIsTheDefaultWhileItExists)
{
    lumbra::testing::ensureQtApplication();
    qt::QtPrinterService printers;
    const std::vector<platform::PrinterIdentity> all = printers.printers();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().name, platform::BuiltInPdfPrinterName);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(QPrinterInfo::availablePrinters().size()) + 1);

    const std::string system = printers.defaultPrinter().name;
    printers.choosePrinter(platform::BuiltInPdfPrinterName);
    EXPECT_EQ(platform::deviceEntry(printers.defaultPrinter()), "Lumbra PDF,PDF,FILE:");
    printers.choosePrinter("No Such Printer 4711");
    EXPECT_EQ(printers.defaultPrinter().name, system) << "a printer that is gone gives way to the system's default";
    printers.choosePrinter("");
    EXPECT_EQ(printers.defaultPrinter().name, system);
}
