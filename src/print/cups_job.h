// Jobs on a print queue through libcups: a PDF file submitted as one job
// (create the job, start its document, send the file, finish it, every step
// checked), a job cancelled, a job's state asked.
#pragma once

#include <string>

namespace lumbra::print {

struct JobRequest {
    std::string queue;
    std::string file;  // the PDF to send
    std::string title; // the job's name in the queue
    std::string media; // a media keyword of the queue ("iso_a4_210x297mm"); "" leaves the queue's default
};

// Submits the file and returns the job's number. Throws support::PlatformError
// 482 "QUEUE: reason" when any step fails; a job created before the failure is
// cancelled, so that no empty or partial job is left in the queue.
int cupsSubmitPdf(const JobRequest& request);

// Cancels the job. Throws 482 "QUEUE: reason" when the print system refuses;
// a job that has already ended is not an error.
void cupsCancelJob(const std::string& queue, int job);

enum class JobState { Unknown, Pending, Held, Processing, Stopped, Cancelled, Aborted, Completed };

// The job's state as the print system reports it; Unknown when it does not know the job.
JobState cupsJobState(const std::string& queue, int job);

// "pending", "held", ...
const char* jobStateText(JobState state);

} // namespace lumbra::print
