// File / Print from the window to a queue of the private server: a Cancel
// while the document is drawn sends nothing; the jobs of a print are listed
// and the window's Cancel still stops them in the queue; a queue that refuses
// the job is reported in a message box naming it.
#include "private_cups.h"
#include "ui/print_window_fixture.h"

#include "print/cups_job.h"

#include <QListWidget>
#include <QPushButton>

#include <cstdlib>

namespace lumbra {
namespace {

class QueueWindowTest : public testing::PrintWindowTest {
protected:
    QueueWindowTest() : PrintWindowTest(queueName()) {}
    static std::string queueName()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test->name();
        if (name.find("Stopped") != std::string::npos)
            return "Stopped";
        return name.find("Rejecting") != std::string::npos ? "Rejecting" : "CupsPDF";
    }
    void clickCancel() const
    {
        QTest::mouseClick(statusWindow()->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    }
};

TEST_F(QueueWindowTest, CancelWhileDrawingSendsNothing)
{
    ASSERT_TRUE(sink.shown.empty()) << sink.shown.front().text;
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        const int before = testing::LastJobNumber();
        printWith(
            [](QDialog& window) { QTest::mouseClick(window.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton); });
        EXPECT_EQ(label(), "Printing cancelled: nothing was sent.");
        EXPECT_EQ(testing::LastJobNumber(), before);
    }
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text;
}

TEST_F(QueueWindowTest, TheJobsOfAPrintOnAStoppedQueueAreListedAndCancelStopsThem)
{
    printWith([](QDialog&) {});
    ASSERT_TRUE(sink.shown.empty()) << sink.shown.front().text;
    EXPECT_EQ(label(), "Sent to the printer:");
    auto* list = statusWindow()->findChild<QListWidget*>("lstWritten");
    ASSERT_EQ(list->count(), 1);
    const std::string line = list->item(0)->text().toStdString();
    const int job = std::atoi(line.c_str() + std::string("Stopped: job ").size());
    EXPECT_EQ(line, "Stopped: job " + std::to_string(job) + ": LONG.BAS");
    EXPECT_EQ(print::cupsJobState("Stopped", job), print::JobState::Pending);

    clickCancel();
    EXPECT_EQ(label(), "Printing cancelled: the job was cancelled.");
    EXPECT_EQ(testing::WaitForJobEnd("Stopped", job), print::JobState::Cancelled);
}

TEST_F(QueueWindowTest, ARejectingQueueIsReportedInAMessageBox)
{
    const int before = testing::LastJobNumber();
    printWith([](QDialog&) {});
    ASSERT_EQ(sink.shown.size(), 1U);
    // The file, then the queue and its reason.
    const std::string& text = sink.shown[0].text;
    EXPECT_EQ(text.rfind(settings.root.string(), 0), 0U) << text;
    EXPECT_NE(text.find("LONG.BAS\r\n\r\nRejecting: the job was refused: "), std::string::npos) << text;
    EXPECT_EQ(testing::LastJobNumber(), before);
    EXPECT_FALSE(statusWindow()->isVisible()) << "nothing was sent or written";
}

} // namespace
} // namespace lumbra
