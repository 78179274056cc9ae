// The private cupsd of ../shared/tools/cups for the tests of this folder: one
// server with the queues CupsPDF (the default), Rejecting, Stopped and Broken,
// started once for the test program and stopped when it ends. Clients find it
// through CUPS_SERVER and CUPS_SERVERROOT, set here before libcups is used.
#pragma once

#include "print/cups_job.h"

#include <string>

namespace lumbra::testing {

// The folder of the private CUPS (its spool holds every job's document).
const std::string& PrivateCupsRoot();

// Runs a shell command with the private server's environment; its exit status.
int RunWithCups(const std::string& command);
// The command's standard output.
std::string OutputWithCups(const std::string& command);

// The newest job number the server knows of any queue; 0 when none.
int LastJobNumber();
// The job's document as the server keeps it.
std::string SpooledDocument(int job);

// Writes a one-page PDF written by hand (enough for the queue's filters) and returns its bytes.
std::string WriteSmallPdf(const std::string& path);
std::string ReadFile(const std::string& path);

// Waits until the job has ended (completed, cancelled, aborted), at most ten
// seconds; the state it was last seen in.
print::JobState WaitForJobEnd(const std::string& queue, int job);

} // namespace lumbra::testing
