// The Qt Open dialog: what it returns when a user picks files, and its filters.
#include "doubles/qt_application.h"

#include "platform/qt/file_dialog_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace lumbra::testing {

namespace {
// The Open dialog on the screen, if one is.
QFileDialog* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}
} // namespace

TEST(QtFileDialog, ReturnsTheFullNamesOfTheChosenFiles)
{
    ensureQtApplication();
    const std::filesystem::path examples = std::filesystem::path(LUMBRA_SOURCE_DIR) / "examples";
    // The user: picks two files in the examples folder and presses Open.
    QTimer::singleShot(0, [&examples] {
        QFileDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr); // the dialog would stay open: the test then times out
        EXPECT_EQ(dialog->windowTitle().toStdString(), "File(s) to Process");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // The filter list shows each description exactly as given, not followed by its patterns again.
        const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 2);
        EXPECT_EQ(types->itemText(0).toStdString(), "VB files(*.FRM;*.BAS)");
        EXPECT_EQ(types->itemText(1).toStdString(), "All files(*.*)");
        dialog->setDirectory(QString::fromStdString(examples.string()));
        dialog->selectFile("\"LEDGER.BAS\" \"LEDGER.FRM\"");
        static_cast<QDialog*>(dialog)->accept(); // as the Open button does
    });
    platform::qt::QtFileDialogService service;
    platform::OpenDialogRequest request;
    request.title = "File(s) to Process";
    request.filters = {{"VB files(*.FRM;*.BAS)", "*.FRM;*.BAS"}, {"All files(*.*)", "*.*"}};
    const std::vector<std::string> names = service.getOpenFileNames(request);
    ASSERT_EQ(names.size(), 2U);
    for (const std::string& name : names) {
        EXPECT_TRUE(std::filesystem::path(name).is_absolute()) << name;
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    EXPECT_EQ(std::filesystem::path(names[0]).filename(), "LEDGER.BAS");
}

TEST(QtFileDialog, CancelReturnsNothing)
{
    ensureQtApplication();
    QTimer::singleShot(0, [] {
        if (QFileDialog* dialog = shownDialog())
            dialog->reject();
    });
    platform::qt::QtFileDialogService service;
    EXPECT_TRUE(service.getOpenFileNames(platform::OpenDialogRequest{}).empty());
}

TEST(QtFileDialog, FiltersMatchBothCasesOfAnExtension)
{
    EXPECT_EQ(platform::qt::qtNameFilter("VB files(*.FRM;*.BAS)", "*.FRM;*.BAS"),
              "VB files(*.FRM;*.BAS) (*.FRM *.frm *.BAS *.bas)");
    EXPECT_EQ(platform::qt::qtNameFilter("All files(*.*)", "*.*"), "All files(*.*) (*.*)");
}

} // namespace lumbra::testing
