// The print-status window on the built-in PDF printer: a window of its own
// whose Cancel, by mouse or by Esc, stops every print of the session, says
// what became of it and leaves no PDF; the files of a print listed whole.
#include "ui/print_window_fixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>

using namespace lumbra;

namespace {

class PrintStatusTest : public lumbra::testing::PrintWindowTest {
protected:
    PrintStatusTest() : PrintWindowTest("Lumbra PDF") {}
    bool nothingWritten() const { return !std::filesystem::exists(m_folder) || std::filesystem::is_empty(m_folder); }
};

} // namespace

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
        {"mouse",
         [](QDialog& window) { QTest::mouseClick(window.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton); }},
        {"Esc", [](QDialog& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"mouse again",
         [](QDialog& window) { QTest::mouseClick(window.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton); }},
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
