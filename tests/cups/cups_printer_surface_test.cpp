// The system printer's surface: documents drawn into a private folder, sent as
// jobs when they end whole, never sent when aborted; a print's jobs cancelled;
// the private folder gone when the process is ended by a signal.
#include "doubles/recording_surface.h"
#include "print/cups_printer_surface.h"
#include "private_cups.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace lumbra::print {
namespace {

using testing::LastJobNumber;

// A PDF writer double: an ended document with something drawn becomes a small
// PDF "<folder>/<name>.pdf".
class PdfFileWriter : public testing::RecordingSurface {
public:
    explicit PdfFileWriter(std::string folder) : m_folder(std::move(folder)) {}
    void setDocumentName(const std::string& name) override { m_name = name; }
    void endDocument() override
    {
        // The base class does the counting: if its number is the same after endDocument, the
        // document did not count and no file is written.
        const int before = documents;
        RecordingSurface::endDocument();
        // Cleared for each document, so that an empty one does not report the path of the one
        // before.
        m_written.clear();
        if (documents != before) {
            m_written = m_folder + "/" + m_name + ".pdf";
            testing::WriteSmallPdf(m_written);
        }
    }
    std::string documentPath() const override { return m_written; }

private:
    std::string m_folder;
    std::string m_name;
    std::string m_written;
};

// The surface calls the given function with the path of its private folder, and the function
// copies that path out when asked. A test that inspects the folder before drawing relies on the
// call happening during construction. The string is held by pointer and must outlive that call.
std::unique_ptr<CupsPrinterSurface> surfaceFor(const std::string& queue, std::string* folder = nullptr)
{
    return std::make_unique<CupsPrinterSurface>(queue, "", [folder](const std::string& path) {
        if (folder != nullptr)
            *folder = path;
        return std::make_unique<PdfFileWriter>(path);
    });
}

// Leaves the document open with one thing drawn; the caller decides whether it is ended or
// aborted.
void drawDocument(output::Surface& surface, const std::string& name)
{
    surface.setDocumentName(name);
    surface.print("Sub Main", true);
}

bool emptyFolder(const std::string& folder)
{
    return std::filesystem::is_empty(folder);
}

TEST(CupsPrinterSurface, AnEndedDocumentIsSentAndItsFileRemoved)
{
    std::string folder;
    auto surface = surfaceFor("CupsPDF", &folder);
    // The mask leaves only the read, write and execute bits, which must be the owner's alone,
    // since documents wait here before they are sent.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    drawDocument(*surface, "LEDGER.BAS");
    surface->endDocument();
    ASSERT_EQ(surface->jobs().size(), 1U);
    const int job = surface->jobs()[0];
    // The file is gone once the job is sent, so the path names the queue, the job and the document
    // instead.
    EXPECT_EQ(surface->documentPath(), "CupsPDF: job " + std::to_string(job) + ": LEDGER.BAS");
    EXPECT_TRUE(emptyFolder(folder));
    EXPECT_EQ(testing::WaitForJobEnd("CupsPDF", job), JobState::Completed);
    surface.reset();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(CupsPrinterSurface, AnAbortedOrEmptyDocumentSendsNothing)
{
    const int before = LastJobNumber();
    std::string folder;
    auto surface = surfaceFor("CupsPDF", &folder);
    drawDocument(*surface, "LEDGER.BAS");
    surface->abortDocument();
    // The second way to send nothing: this document has a name and is ended, but nothing was drawn
    // in it.
    surface->setDocumentName("EMPTY.BAS");
    surface->endDocument();
    EXPECT_TRUE(surface->jobs().empty());
    EXPECT_EQ(surface->documentPath(), "");
    EXPECT_TRUE(emptyFolder(folder));
    EXPECT_EQ(LastJobNumber(), before);
}

TEST(CupsPrinterSurface, ARefusedDocumentIsAPrinterErrorAndLeavesNothing)
{
    const int before = LastJobNumber();
    std::string folder;
    auto surface = surfaceFor("Rejecting", &folder);
    drawDocument(*surface, "LEDGER.BAS");
    try {
        surface->endDocument();
        FAIL() << "no error";
    } catch (const support::PlatformError& error) {
        EXPECT_EQ(error.number, support::PlatformErrorNumber::Printer);
        EXPECT_EQ(error.text.rfind("Rejecting: ", 0), 0U) << error.text;
    }
    // After a refusal neither the file nor a path may remain, so the document cannot be taken for
    // one that was sent.
    EXPECT_TRUE(emptyFolder(folder));
    EXPECT_EQ(surface->documentPath(), "");
    EXPECT_EQ(LastJobNumber(), before);
}

TEST(CupsPrinterSurface, CancelStopsTheJobsOfThePrintTheQueueStillHolds)
{
    // A stopped queue keeps its jobs pending, so they are still there to cancel when the test gets
    // to it.
    auto surface = surfaceFor("Stopped");
    drawDocument(*surface, "OLD.BAS");
    surface->endDocument();
    const int old = surface->jobs().at(0);
    surface->beginPrintJob();
    drawDocument(*surface, "A.BAS");
    surface->endDocument();
    drawDocument(*surface, "B.BAS");
    surface->endDocument();
    const std::vector<int> jobs = surface->jobs();
    // Three documents were sent, but only A and B came after beginPrintJob, so a size of 2 shows
    // that the call started a new list.
    ASSERT_EQ(jobs.size(), 2U);

    const output::QueueJobs result = surface->cancelPrintJob();
    EXPECT_EQ(result.sent, 2);
    EXPECT_EQ(result.cancelled, 2);
    for (const int job : jobs)
        EXPECT_EQ(testing::WaitForJobEnd("Stopped", job), JobState::Cancelled);
    // A job of an earlier print is not this print's to cancel.
    EXPECT_EQ(cupsJobState("Stopped", old), JobState::Pending);
    // The old job would otherwise stay pending on the stopped queue for the tests that follow.
    cupsCancelJob("Stopped", old);
}

TEST(CupsPrinterSurface, APrintedJobIsNotCountedAsCancelled)
{
    auto surface = surfaceFor("CupsPDF");
    surface->beginPrintJob();
    drawDocument(*surface, "A.BAS");
    surface->endDocument();
    // Waiting for the end first makes the cancel come too late: one job sent, none cancelled.
    ASSERT_EQ(testing::WaitForJobEnd("CupsPDF", surface->jobs().at(0)), JobState::Completed);
    const output::QueueJobs result = surface->cancelPrintJob();
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(result.cancelled, 0);
}

// A child makes the folder and a file in it, says where, then waits for the
// signal, or (signal 0) ends with exit() while the folder object still lives.
TEST(CupsPrinterSurface, TheTemporaryFileGoesWhenTheProcessEndsUnfinished)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGABRT, 0}) {
        SCOPED_TRACE(signal);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            PrivateFolder folder;
            testing::WriteSmallPdf(folder.path() + "/LEDGER.BAS.pdf");
            const std::string line = folder.path() + "\n";
            (void)!write(pipeEnds[1], line.data(), line.size());
            // std::exit does not destroy local objects, so the folder's destructor does not run
            // and the removal has to come from clean-up at process exit. The status 3 lets the
            // parent recognise this path.
            if (signal == 0)
                std::exit(3);
            pause();
            // Reached only if a signal handler returns. The child then ends normally, which the
            // parent's WIFSIGNALED check reports, and does not run on into the parent's tests.
            _exit(0);
        }
        // With the parent's copy of the writing end closed, a child that dies early makes read
        // return 0, which fails the assertion instead of blocking for good.
        close(pipeEnds[1]);
        char buffer[4096] = {};
        std::string path;
        // One read may bring only part of the line; the newline marks the path as complete and is
        // cut off afterwards.
        while (path.find('\n') == std::string::npos) {
            const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1);
            ASSERT_GT(got, 0);
            path.append(buffer, static_cast<size_t>(got));
        }
        close(pipeEnds[0]);
        path.pop_back();
        // Sent only after the path has arrived, so the folder and its file are known to exist by
        // then.
        if (signal != 0)
            kill(child, signal);
        int status = 0;
        // The wait must precede the check of the path, because the child removes the folder while
        // it is ending. The status must show death by the signal itself, not an ordinary exit.
        waitpid(child, &status, 0);
        if (signal != 0)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

} // namespace
} // namespace lumbra::print
