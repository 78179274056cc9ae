// The print-status window on the built-in PDF printer: a window of its own
// whose Cancel, by mouse or by Esc, stops every print of the session, says
// what became of it and leaves no PDF; the files of a print listed whole.
#include "documents/startup_fixture.h"
#include "doubles/file_dialog_double.h"
#include "doubles/print_setup_double.h"
#include "doubles/qt_application.h"

#include "documents/error_report.h"
#include "documents/startup.h"
#include "output/display.h"
#include "output/output_state.h"
#include "platform/qt/profile_qt.h"
#include "ui/lmbr_app.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

using namespace lumbra;

namespace {

class PrintStatusTest : public lumbra::testing::StartupTest {
protected:
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    void SetUp() override
    {
        StartupTest::SetUp();
        printer.offered = {{"Lumbra PDF", "PDF", "FILE:", ""}};
        printer.identity = printer.offered[0];
        std::vector<std::string> faces;
        for (const QString& family : QFontDatabase::families())
            faces.push_back(family.toStdString());
        printer.fonts["Lumbra PDF"] = faces;
        ::unsetenv(platform::WinIniVariable);
        m_previousProfile = platform::services().profile;
        platform::services().profile = &m_systemProfile;
        documents::InitApp(app);
        dialog.choose("Lumbra PDF", m_folder.string());
        app.window()->findChild<QAction*>("mnuFilPrintSetup")->trigger();
        app.setPrintDialog([](ui::PrintChoice&, bool) { return true; });
        // Enough lines for several pages, so that the print yields to the window often.
        std::string source;
        for (int procedure = 1; procedure <= 30; ++procedure) {
            source += "Sub P" + std::to_string(procedure) + " ()\r\n";
            for (int line = 0; line < 20; ++line)
                source += "    a = a + " + std::to_string(line) + "\r\n";
            source += "End Sub\r\n";
        }
        lumbra::testing::FileDialogDouble open;
        open.choose({writeSource("LONG.BAS", source)});
        app.getFilesToProcess();
    }
    void TearDown() override
    {
        platform::services().profile = m_previousProfile;
        StartupTest::TearDown();
    }

    QDialog* statusWindow() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "LMBRPrintStatus")
                return qobject_cast<QDialog*>(widget);
        return nullptr;
    }
    // File / Print, with `during` run by the event loop while the print runs.
    void printWith(const std::function<void(QDialog&)>& during)
    {
        bool ran = false;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QDialog* window = statusWindow();
            if (ran || window == nullptr || !window->isVisible() || !output::Display().PrintingActive)
                return;
            ran = true;
            during(*window);
        });
        timer.start();
        // The print lets events run at most every 40 ms: a pause first makes its first chance one.
        QTest::qWait(50);
        app.window()->findChild<QAction*>("mnuFilPrint")->trigger();
        EXPECT_TRUE(ran) << "the print never let the window act";
    }
    std::string label() const { return statusWindow()->findChild<QLabel*>("lblPage")->text().toStdString(); }
    bool nothingWritten() const
    {
        return !std::filesystem::exists(m_folder) || std::filesystem::is_empty(m_folder);
    }

    lumbra::testing::PrintSetupDouble dialog;
    ui::LumbraApp app;
    std::filesystem::path m_folder = settings.root / "pdf";

private:
    platform::qt::QtProfileService m_systemProfile;
    platform::ProfileService* m_previousProfile = nullptr;
};

}  // namespace

TEST_F(PrintStatusTest, ASecondPrintOfTheSessionCancelsAsWell)
{
    // Nothing printed first: the window then is in the state every later print finds it in.
    printWith([](QDialog&) {});
    ASSERT_TRUE(std::filesystem::exists(m_folder / "LONG.BAS.pdf"));
    std::filesystem::remove_all(m_folder);

    struct Row {
        const char* name;
        std::function<void(QDialog&)> cancel;
    };
    const Row rows[] = {
        {"mouse", [](QDialog& window) { QTest::mouseClick(window.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton); }},
        {"Esc", [](QDialog& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"mouse again", [](QDialog& window) { QTest::mouseClick(window.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        printWith([&](QDialog& window) {
            EXPECT_EQ(window.parentWidget(), nullptr) << "a window of its own";
            EXPECT_TRUE(window.isEnabled());
            row.cancel(window);
            EXPECT_TRUE(documents::Reading().CancelRequest);
        });
        EXPECT_TRUE(nothingWritten());
        ASSERT_NE(statusWindow(), nullptr);
        EXPECT_TRUE(statusWindow()->isVisible());
        EXPECT_EQ(label(), "Printing cancelled: nothing was sent.");
        EXPECT_FALSE(documents::Reading().CancelRequest) << "forgotten after the command";
    }
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text;
}

TEST_F(PrintStatusTest, TheFilesWrittenAreListedWhole)
{
    printWith([](QDialog&) {});
    QDialog* window = statusWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(label(), "Written:");
    auto* list = window->findChild<QListWidget*>("lstWritten");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    const std::string path = (m_folder / "LONG.BAS.pdf").string();
    EXPECT_EQ(list->item(0)->text().toStdString(), path);
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(QString::fromStdString(path)))
        << "the whole path shows";
    // The button closes the window, and so does Esc.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}
