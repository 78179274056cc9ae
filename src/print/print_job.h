// The print job that the File menu's print commands and command-line printing
// share: one document per file, the status text, Cancel (the status window's
// button sets Reading().CancelRequest), every failure reported naming its file,
// and the list of the files written.
#pragma once

#include "documents/app_host.h"
#include "documents/settings_records.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "output/surface.h"

namespace lumbra::print {

class PdfSurface;

// What the print dialog returns on OK.
struct PrintChoice {
    bool AllFiles = false;              // every open file, else the current one
    bool ProcSelected = false;          // only the selected procedures of the current file
    bool ProcContents = false;          // contents pages after each listing
    bool OnePdf = false;                // with AllFiles on the PDF printer: every file into one PDF
    documents::HeadingOptions Headings; // the optional heading line edited
};

// Runs the print dialog on the choice; false when it was cancelled.
using PrintDialogRunner = std::function<bool(PrintChoice& choice, bool isProject)>;
// What a print command came to, as the status window shows it.
struct PrintOutcome {
    std::string text;               // "Written:", "Printing cancelled: nothing was sent.", ...; "" says nothing
    std::vector<std::string> items; // the files written, or the jobs sent ("QUEUE: job N: NAME")
    bool jobsQueued = false;        // the items are jobs that a Cancel can still stop in their queue
};

// Told what a job came to when it is over.
using PrintJobFinished = std::function<void(const PrintOutcome& outcome)>;

// What the status window says after a Cancel: the jobs Cancel stopped in their
// queue; whether anything had been sent or written before it.
std::string CancelledText(const output::QueueJobs& jobs, bool anythingSent);

// Cancels the jobs the last print command sent to the printer's queue; what became of them.
std::string CancelQueuedJobs();

// Where the built-in PDF printer writes: --pdf=DIR, else the PdfFolder
// setting, else the user's documents folder.
std::string PdfOutputFolder();

// The surface of the built-in PDF printer: a PDF per document in folder (""
// is PdfOutputFolder), or every document into singleFile when that is given;
// on the current printer's paper (documents::CurrentPrinterPaper).
std::unique_ptr<PdfSurface> MakePdfPrinter(const std::string& singleFile = std::string(),
                                           const std::string& folder = std::string());

// The file one document of this name goes to in folder: "NAME.pdf", or
// "NAME-2.pdf", "NAME-3.pdf" ... when an earlier document of the same job took
// that name (two sources of one name in two folders).
std::string DistinctPdfPath(const std::string& folder, const std::string& documentName,
                            const std::set<std::string>& taken);

// Reports a document that was not printed whole: "lmbr: NAME: reason" on
// standard error from the command line, a message box naming it in the window.
void ReportPrintFailure(const std::string& name, const std::string& reason);

// One job: the host's controls off and the status shown while it lives.
class PrintJob {
public:
    explicit PrintJob(documents::AppHost& host);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Every document of the job goes into one PDF on `printer` (installed as
    // Output().Printer while the job lives) and finish() writes it.
    void printIntoOne(std::unique_ptr<PdfSurface> printer, const std::string& path);

    // The current file as one document: the listing (whole or the selected
    // procedures), then its contents pages when wanted. True when it was
    // printed whole; a failure has been reported naming the file.
    bool printCurrentFile(bool procSelected, bool wantContents, bool allFiles);
    // The contents pages alone, of the current file or of the whole project.
    bool printContents(bool project);
    // Writes the one PDF of printIntoOne; true when there was none to write or it was written.
    bool finish();

    // Cancel ended the job: nothing more is printed.
    bool cancelled() const { return m_cancelled; }
    // What the job came to: the files written or jobs sent, or, after a Cancel,
    // what it left (the jobs already sent are cancelled in their queue).
    PrintOutcome outcome();
    // The files written so far, in order.
    const std::vector<std::string>& written() const { return m_written; }
    // Called with each file as it is written.
    void onWritten(std::function<void(const std::string& path)> listener) { m_onWritten = std::move(listener); }

private:
    // One document named documentName of the source `source`, drawn by body.
    bool document(const std::string& source, const std::string& documentName, bool sourceListing,
                  const std::function<void()>& body);

    documents::AppHost& m_host;
    std::vector<std::string> m_written;
    std::set<std::string> m_taken; // PDF paths given to documents of this job
    std::function<void(const std::string&)> m_onWritten;
    std::unique_ptr<PdfSurface> m_one; // printIntoOne's surface
    output::Surface* m_previousPrinter = nullptr;
    std::string m_onePath;
    bool m_oneHolds = false; // a document went into m_one
    bool m_cancelled = false;
};

// The File menu's print commands.
void LmbbPrint(documents::AppHost& host, const PrintDialogRunner& dialog, const PrintJobFinished& finished);
void LmbbPrintProcContents(documents::AppHost& host, const PrintJobFinished& finished);
void LmbbPrintProcContentsProject(documents::AppHost& host, const PrintJobFinished& finished);

// Command-line printing: one job for the whole run, each file printed whole
// with its contents pages, the path of every PDF on standard output (one a
// line, see support::ListedPath). With --pdf=NAME.pdf every document goes
// into that one file.
class CommandLinePrinting {
public:
    explicit CommandLinePrinting(documents::AppHost& host);
    ~CommandLinePrinting();
    CommandLinePrinting(const CommandLinePrinting&) = delete;
    CommandLinePrinting& operator=(const CommandLinePrinting&) = delete;

    // The current file; false when it was not printed whole (reported).
    bool printFile();
    // The end of the run: the one PDF written and listed, standard output
    // checked; false when either failed (reported). The next file printed
    // begins a new run.
    bool finish();

private:
    documents::AppHost& m_host;
    std::unique_ptr<PrintJob> m_job;
};

} // namespace lumbra::print
