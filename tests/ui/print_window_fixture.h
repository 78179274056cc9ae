// The main window printing one long file, for tests of the print-status
// window: File / Print with a step that the event loop runs while the print
// is under way, and the status window's label read back.
#pragma once

#include "documents/startup_fixture.h"
#include "doubles/file_dialog_double.h"
#include "doubles/print_setup_double.h"
#include "doubles/qt_application.h"

#include "documents/startup.h"
#include "output/display.h"
#include "output/output_state.h"
#include "platform/qt/profile_qt.h"
#include "ui/lmbr_app.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace lumbra::testing {

// The main window with one long source file open, printing on the named
// printer (a queue of the print system, or "Lumbra PDF" into m_folder) with
// the print dialog answered OK.
class PrintWindowTest : public StartupTest {
protected:
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    explicit PrintWindowTest(std::string printerName) : m_printerName(std::move(printerName)) {}
    void SetUp() override
    {
        StartupTest::SetUp();
        printer.offered = {{m_printerName, "PDF", "FILE:", ""}};
        printer.identity = printer.offered[0];
        std::vector<std::string> faces;
        for (const QString& family : QFontDatabase::families())
            faces.push_back(family.toStdString());
        printer.fonts[m_printerName] = faces;
        ::unsetenv(platform::WinIniVariable);
        m_previousProfile = platform::services().profile;
        platform::services().profile = &m_systemProfile;
        documents::InitApp(app);
        dialog.choose(m_printerName, m_folder.string());
        app.window()->findChild<QAction*>("mnuFilPrintSetup")->trigger();
        app.setPrintDialog([](print::PrintChoice&, bool) { return true; });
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

    lumbra::testing::PrintSetupDouble dialog;
    ui::LumbraApp app;
    std::filesystem::path m_folder = settings.root / "pdf";

private:
    std::string m_printerName;
    platform::qt::QtProfileService m_systemProfile;
    platform::ProfileService* m_previousProfile = nullptr;
};

} // namespace lumbra::testing
