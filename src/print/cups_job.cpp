/*
 * Submits a PDF to a queue as one job, and cancels jobs or asks their state. A submission opens
 * the file, looks up the queue, creates the job and then streams the file into it; once the job
 * exists, a failure on the way cancels it before the error goes on. Submitting and cancelling
 * throw when the print system refuses, while asking a state answers Unknown. The calls share the
 * default server connection, whose last error supplies the reason in most messages.
 */
#include "print/cups_job.h"

#include "print/cups_dest.h"
#include "print/cups_library.h"
#include "support/status.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lumbra::print {

namespace {

[[noreturn]] void fail(const std::string& text)
{
    throw support::PlatformError(support::PlatformErrorNumber::Printer, text);
}

// IPP numbers its success codes below its errors, so one comparison with the last success code
// separates them. A job accepted with ignored or substituted attributes therefore counts as
// created.
bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Sends the open file as the job's only document.
void sendDocument(const CupsDest& dest, int job, int fd, const JobRequest& request)
{
    const http_status_t started = Cups().cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), job,
                                                               request.title.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1);
    // HTTP_STATUS_CONTINUE is libcups' sign that it is ready for data, both here and after each
    // written block.
    if (started != HTTP_STATUS_CONTINUE)
        fail(cupsFailure(dest.name(), "the document could not be started"));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // The reason is copied first, since finishing the request may change errno.
            const std::string reason = std::strerror(errno);
            Cups().cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest.dest(), dest.info());
            fail(dest.name() + ": " + request.file + ": " + reason);
        }
        if (got == 0)
            break;
        if (Cups().cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<size_t>(got)) != HTTP_STATUS_CONTINUE) {
            // Built before the request is finished, because that call can replace the last error.
            const std::string text = cupsFailure(dest.name(), "the document could not be sent");
            Cups().cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest.dest(), dest.info());
            fail(text);
        }
    }
    // The server's verdict on the document arrives only here, so blocks that were all sent can
    // still end in a refusal.
    if (failed(Cups().cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest.dest(), dest.info())))
        fail(cupsFailure(dest.name(), "the document was not accepted"));
}

} // namespace

int cupsSubmitPdf(const JobRequest& request)
{
    // Opened before the queue is asked, so an unreadable file fails without a job having been
    // created.
    const int fd = ::open(request.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(request.queue + ": " + request.file + ": " + std::strerror(errno));
    // Closes the file on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    // Its constructor throws when libcups is not loaded, so the function pointers used from here
    // on are set.
    const CupsDest dest(request.queue);
    cups_option_t* options = nullptr;
    int optionCount = 0;
    // A size the queue does not support is left out, and the job is then created without a media
    // option.
    if (!request.media.empty() &&
        Cups().cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), CUPS_MEDIA, request.media.c_str()))
        optionCount = Cups().cupsAddOption(CUPS_MEDIA, request.media.c_str(), optionCount, &options);
    int job = 0;
    const ipp_status_t created = Cups().cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest.dest(), dest.info(), &job,
                                                          request.title.c_str(), optionCount, options);
    Cups().cupsFreeOptions(optionCount, options);
    // A success status without a positive job number is a failure too, as there would be no job to
    // send to.
    if (failed(created) || job <= 0)
        fail(cupsFailure(request.queue, "the job was refused"));
    // From here a job exists in the queue. The result of the cancel is ignored so that the caller
    // gets the original error, whose text is already complete.
    try {
        sendDocument(dest, job, fd, request);
    } catch (...) {
        Cups().cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest.dest(), job);
        throw;
    }
    return job;
}

void cupsCancelJob(const std::string& queue, int job)
{
    const CupsDest dest(queue);
    const ipp_status_t status = Cups().cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest.dest(), job);
    // A job that is over already cannot be cancelled, and need not be.
    if (status == IPP_STATUS_ERROR_NOT_POSSIBLE)
        return;
    if (failed(status))
        fail(cupsFailure(queue, "job " + std::to_string(job) + " could not be cancelled"));
}

JobState cupsJobState(const std::string& queue, int job)
{
    // Without the library the pointers are null, and a state query reports that as Unknown instead
    // of throwing.
    if (!Cups().loaded)
        return JobState::Unknown;
    cups_job_t* jobs = nullptr;
    // Ended jobs are asked for as well, otherwise a completed job could not be told from an
    // unknown one. On an error the count is negative, the loop does not run and the state stays
    // Unknown.
    const int count = Cups().cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    JobState state = JobState::Unknown;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id != job)
            continue;
        switch (jobs[i].state) {
        case IPP_JSTATE_PENDING:
            state = JobState::Pending;
            break;
        case IPP_JSTATE_HELD:
            state = JobState::Held;
            break;
        case IPP_JSTATE_PROCESSING:
            state = JobState::Processing;
            break;
        case IPP_JSTATE_STOPPED:
            state = JobState::Stopped;
            break;
        case IPP_JSTATE_CANCELED:
            state = JobState::Cancelled;
            break;
        case IPP_JSTATE_ABORTED:
            state = JobState::Aborted;
            break;
        case IPP_JSTATE_COMPLETED:
            state = JobState::Completed;
            break;
        }
    }
    Cups().cupsFreeJobs(count, jobs);
    return state;
}

const char* jobStateText(JobState state)
{
    switch (state) {
    case JobState::Unknown:
        return "unknown";
    case JobState::Pending:
        return "pending";
    case JobState::Held:
        return "held";
    case JobState::Processing:
        return "processing";
    case JobState::Stopped:
        return "stopped";
    case JobState::Cancelled:
        return "cancelled";
    case JobState::Aborted:
        return "aborted";
    case JobState::Completed:
        return "completed";
    }
    return "unknown";
}

} // namespace lumbra::print
