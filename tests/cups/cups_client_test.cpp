// The CUPS client against the private server: queues and their states, a
// queue's paper, jobs submitted, refused, held and cancelled.
#include "print/cups_job.h"
#include "print/cups_queues.h"
#include "private_cups.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumbra::print {
namespace {

using testing::LastJobNumber;
using testing::ReadFile;
using testing::RunWithCups;
using testing::WaitForJobEnd;
using testing::WriteSmallPdf;

// Gives each test a fresh folder with one small PDF and keeps the PDF's bytes in m_content, to
// compare with what the server received. The process number in the folder's name keeps test
// programs that run side by side apart.
class CupsClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("lumbra-cups-client-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        m_pdf = (m_folder / "LEDGER.BAS.pdf").string();
        m_content = WriteSmallPdf(m_pdf);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    JobRequest request(const std::string& queue) const { return {queue, m_pdf, "LEDGER.BAS", ""}; }

    std::filesystem::path m_folder;
    std::string m_pdf;
    std::string m_content;
};

TEST_F(CupsClient, ListsEveryQueueWithItsStateAndTheDefault)
{
    const std::vector<QueueInfo> queues = cupsQueues();
    struct Row {
        const char* name;
        QueueState state;
        bool isDefault;
    };
    const Row rows[] = {
        {"CupsPDF", QueueState::Idle, true},
        {"Rejecting", QueueState::Rejecting, false},
        {"Stopped", QueueState::Stopped, false},
    };
    // Rows are looked up by name, so further queues on the server do not fail the test. The lookup
    // is asserted because the iterator is dereferenced right after it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto found =
            std::find_if(queues.begin(), queues.end(), [&](const QueueInfo& q) { return q.name == row.name; });
        ASSERT_NE(found, queues.end());
        EXPECT_EQ(found->state, row.state) << queueStateText(found->state);
        EXPECT_EQ(found->isDefault, row.isDefault);
    }
    EXPECT_EQ(cupsDefaultQueue(), "CupsPDF");
}

TEST_F(CupsClient, TheQueuesPaperIsItsMediaDefault)
{
    // Makes a second queue that differs in its default paper, so that a fixed answer could not
    // satisfy both halves of the test.
    ASSERT_EQ(RunWithCups("lpadmin -p LetterQueue -E -v cups-pdf:/lmbrtest -P "
                          "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o PageSize=Letter 2>/dev/null"),
              0);
    const QueuePaper letter = cupsQueuePaper("LetterQueue");
    const QueuePaper a4 = cupsQueuePaper("CupsPDF");
    // Deleted before the checks, once both papers are read, so a failed check does not leave the
    // queue behind.
    RunWithCups("lpadmin -x LetterQueue");

    EXPECT_EQ(letter.defaultMedia.name, "na_letter_8.5x11in");
    // Sizes are in points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792. For A4, 210 / 25.4 x
    // 72 is about 595.3 and 297 / 25.4 x 72 about 841.9.
    EXPECT_NEAR(letter.defaultMedia.width, 612, 0.5);
    EXPECT_NEAR(letter.defaultMedia.height, 792, 0.5);
    EXPECT_EQ(a4.defaultMedia.name, "iso_a4_210x297mm");
    EXPECT_NEAR(a4.defaultMedia.width, 595.3, 0.5);
    EXPECT_NEAR(a4.defaultMedia.height, 841.9, 0.5);
    // The list offers the other sizes of the queue, each once, with a name to show.
    const auto has = [&](const char* name) {
        // Counting instead of finding makes a size listed twice fail as well as one that is
        // absent.
        return std::count_if(letter.media.begin(), letter.media.end(),
                             [&](const QueueMedia& m) { return m.name == name; });
    };
    EXPECT_EQ(has("na_letter_8.5x11in"), 1);
    EXPECT_EQ(has("iso_a4_210x297mm"), 1);
    EXPECT_EQ(has("na_legal_8.5x14in"), 1);
    for (const QueueMedia& media : letter.media)
        EXPECT_FALSE(media.label.empty()) << media.name;
    EXPECT_EQ(a4.defaultMedia.label, "A4 (210x297mm)");
    EXPECT_EQ(letter.defaultMedia.label, "Letter (8.5x11in)");
}

TEST_F(CupsClient, AMissingQueueIsAnErrorNamingIt)
{
    try {
        cupsQueuePaper("NoSuchQueue");
        // Reached only when nothing was thrown; without it the test would pass by never entering
        // the catch block.
        FAIL() << "no error";
    } catch (const support::PlatformError& error) {
        EXPECT_EQ(error.number, support::PlatformErrorNumber::Printer);
        EXPECT_EQ(error.text, "NoSuchQueue: there is no such print queue");
    }
    EXPECT_THROW(cupsSubmitPdf(request("NoSuchQueue")), support::PlatformError);
}

TEST_F(CupsClient, ASubmittedJobCompletesWithTheDocumentSent)
{
    const int job = cupsSubmitPdf(request("CupsPDF"));
    EXPECT_GT(job, 0);
    EXPECT_EQ(WaitForJobEnd("CupsPDF", job), JobState::Completed);
    // Read after the job has ended, so this relies on the server keeping a finished job's file.
    EXPECT_EQ(ReadFile(testing::SpooledDocument(job)), m_content);
}

TEST_F(CupsClient, ARejectingQueueRefusesTheJobWithTheQueueAndTheReason)
{
    // Job numbers rise with each new job, so the same highest number before and after shows that
    // the refused request left no job behind.
    const int before = LastJobNumber();
    try {
        cupsSubmitPdf(request("Rejecting"));
        FAIL() << "no error";
    } catch (const support::PlatformError& error) {
        EXPECT_EQ(error.number, support::PlatformErrorNumber::Printer);
        // rfind with position 0 looks only at the start, so this checks the prefix; after it, only
        // a fragment of the reason is required.
        EXPECT_EQ(error.text.rfind("Rejecting: the job was refused: ", 0), 0U) << error.text;
        EXPECT_NE(error.text.find("not accepting jobs"), std::string::npos) << error.text;
    }
    EXPECT_EQ(LastJobNumber(), before);
}

TEST_F(CupsClient, AStoppedQueueHoldsTheJobUntilCancelled)
{
    const int job = cupsSubmitPdf(request("Stopped"));
    // Gives a job that was wrongly started time to leave Pending before its state is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(cupsJobState("Stopped", job), JobState::Pending);

    cupsCancelJob("Stopped", job);
    // Polls because the new state need not be visible the moment the cancel call returns.
    EXPECT_EQ(WaitForJobEnd("Stopped", job), JobState::Cancelled);
    // Cancelling a job that is over is no error.
    EXPECT_NO_THROW(cupsCancelJob("Stopped", job));
}

TEST_F(CupsClient, AFileThatCannotBeReadIsNotSubmitted)
{
    const int before = LastJobNumber();
    JobRequest missing = request("CupsPDF");
    // The folder exists and only the file is absent, so the expected text is the system's message
    // for a missing file.
    missing.file = (m_folder / "gone.pdf").string();
    try {
        cupsSubmitPdf(missing);
        FAIL() << "no error";
    } catch (const support::PlatformError& error) {
        EXPECT_EQ(error.text, "CupsPDF: " + missing.file + ": No such file or directory");
    }
    // An unchanged number shows that the file was found unreadable without leaving an empty job on
    // the queue.
    EXPECT_EQ(LastJobNumber(), before);
}

} // namespace
} // namespace lumbra::print
