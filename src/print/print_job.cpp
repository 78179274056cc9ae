/*
 * Carries out print requests from the interface and the command line, one document at a time, on
 * whichever surface output::Output().Printer points to. PrintJob's constructor resets the shared
 * printing state and disables the controls, document() runs each body and gathers the paths it
 * wrote, and the destructor undoes the setup. A job may swap in one PdfSurface that collects its
 * documents; finish() then has to run before outcome(), or that file is missing from the list.
 * Failures are reported and end one document, while a cancel ends the job.
 */
#include "print/print_job.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "documents/settings.h"
#include "documents/startup.h"
#include "documents/startup_printer.h"
#include "engine/text_mode.h"
#include "output/contents.h"
#include "output/output_state.h"
#include "output/print_area.h"
#include "output/print_driver.h"
#include "pdf/checked_file.h"
#include "platform/pdf_folder.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "print/pdf_surface.h"
#include "support/command_line.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace lumbra::print {

using documents::Print;
using documents::Settings;
using support::LineBreak;
using support::Status;

namespace {

// Decides where messages go: any program argument sends failures to standard error, none brings up
// a message box.
bool fromCommandLine()
{
    return !platform::services().program.arguments.empty();
}

// The result refers into yFile, so it holds only while that list is unchanged. A negative
// CurrentFile turns into a huge index in the cast, which at() rejects by throwing.
const std::string& currentFileName()
{
    const documents::FileSetShared& files = documents::FileSet();
    return files.yFile.at(static_cast<size_t>(files.CurrentFile));
}

// If the parse throws, the pointer is still reset, because ~PrintJob clears it as well.
void readToEnd(documents::AppHost& host)
{
    host.setBusyPointer(true);
    int16_t target = -1;
    documents::LmbbParseRecord(target, nullptr);
    host.setBusyPointer(false);
}

// Standard output of command-line printing, written with the system's calls so
// that a failed write keeps its reason.
struct ListedOutput {
    // Declared before stream, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse.
    engine::OutputFile file{STDOUT_FILENO};
    std::ostream stream{&file};
};

// One instance, built on first use, serves both the path callback in
// CommandLinePrinting::printFile and the final check in finish(), so a write error seen by one is
// seen by the other.
ListedOutput& listedOutput()
{
    static ListedOutput output;
    return output;
}

} // namespace

std::string PdfOutputFolder()
{
    // A folder given to the program wins over the one in the settings.
    if (const std::string& folder = platform::services().program.pdfFolder; !folder.empty())
        return folder;
    return platform::EffectivePdfFolder(Settings().PdfFolder);
}

// An empty folder falls back to PdfOutputFolder(). Without a known printer paper the sizes stay 0,
// which leaves the choice to the surface.
std::unique_ptr<PdfSurface> MakePdfPrinter(const std::string& singleFile, const std::string& folder)
{
    PdfSurface::Options options;
    options.folder = folder.empty() ? PdfOutputFolder() : folder;
    // The current printer's paper, once the settings are read.
    if (const std::optional<platform::PaperSize> paper = documents::CurrentPrinterPaper()) {
        options.paperWidth = paper->width;
        options.paperHeight = paper->height;
    }
    options.singleFile = singleFile;
    options.version = documents::ApplicationVersion;
    return std::make_unique<PdfSurface>(std::move(options));
}

// Compares only with the paths in taken, not with the disk, so a file from an earlier job is not
// avoided. With "out/Form1.pdf" taken the result is "out/Form1-2.pdf"; with that taken too,
// "out/Form1-3.pdf".
std::string DistinctPdfPath(const std::string& folder, const std::string& documentName,
                            const std::set<std::string>& taken)
{
    const std::string stem = (std::filesystem::path(folder) / documentName).string();
    std::string path = stem + ".pdf";
    for (int n = 2; taken.count(path) > 0; ++n)
        path = stem + "-" + std::to_string(n) + ".pdf";
    return path;
}

// The log gets every failure, wherever else it is shown.
void ReportPrintFailure(const std::string& name, const std::string& reason)
{
    support::LobWrite("lmbr: " + name + ": " + reason);
    if (fromCommandLine()) {
        std::fprintf(stderr, "lmbr: %s: %s\n", name.c_str(), reason.c_str());
        std::fflush(stderr);
        return;
    }
    support::ShowMessage(name + LineBreak + LineBreak + reason, platform::MessageIcon::Exclamation);
}

// The first matching case wins, so one cancelled job out of three sent still reads as cancelled.
// With none cancelled, two sent gives "printed already", and none sent gives the wording for
// files, provided anythingSent is true.
std::string CancelledText(const output::QueueJobs& jobs, bool anythingSent)
{
    if (jobs.cancelled > 0)
        return "Printing cancelled: the job was cancelled.";
    if (!anythingSent)
        return "Printing cancelled: nothing was sent.";
    if (jobs.sent > 0)
        return "Printing cancelled: the job had been printed already.";
    return "Printing cancelled: the files listed had been written already.";
}

std::string CancelQueuedJobs()
{
    output::Surface* printer = output::Output().Printer;
    const output::QueueJobs jobs = printer != nullptr ? printer->cancelPrintJob() : output::QueueJobs{};
    support::LobWrite("CancelledJobs=" + support::n(jobs.cancelled) + " of" + support::n(jobs.sent));
    return CancelledText(jobs, true);
}

// The lists and the cancel flag are shared by all jobs, so they are reset here; otherwise an old
// cancel request could stop this job. beginPrintJob goes to the printer current now, before
// printIntoOne can replace it.
PrintJob::PrintJob(documents::AppHost& host) : m_host(host)
{
    output::Printing().DocumentsWritten.clear();
    documents::Reading().CancelRequest = false;
    if (output::Surface* printer = output::Output().Printer)
        printer->beginPrintJob();
    m_host.disableControls();
    m_host.showPrintStatus("Reading...");
}

// The folder sync has to come before the printer is restored, since it looks up the surface
// through Output().Printer. The restore in turn happens before m_one is destroyed as a member, so
// the shared pointer never outlives the surface it points to.
PrintJob::~PrintJob()
{
    // The job's PDFs are durable under their names once it ends.
    if (auto* pdf = dynamic_cast<PdfSurface*>(output::Output().Printer))
        pdf->syncFolders();
    if (m_one) {
        output::Output().Printer = m_previousPrinter;
        output::Output().RefreshPrinterCache = true;
    }
    m_host.setBusyPointer(false);
    m_host.hidePrintStatus();
    m_host.enableControls();
}

// The job owns the new surface while Output().Printer only borrows it. Call this at most once a
// job and before the first document: a second call would record the first m_one as the previous
// printer and then destroy it.
void PrintJob::printIntoOne(std::unique_ptr<PdfSurface> printer, const std::string& path)
{
    m_previousPrinter = output::Output().Printer;
    m_one = std::move(printer);
    m_onePath = path;
    output::Output().Printer = m_one.get();
    output::Output().RefreshPrinterCache = true;
}

// Returns true only when body ran without an abort; a refusal or failure is reported here, so
// callers need not report it again. sourceListing turns on the refused-input check, which does not
// apply to a project file.
bool PrintJob::document(const std::string& source, const std::string& documentName, bool sourceListing,
                        const std::function<void()>& body)
{
    // Once cancelled, the job silently refuses every later document.
    if (m_cancelled)
        return false;
    Status = 0;
    if (output::Output().Printer == nullptr || !Settings().PrinterAvailable) {
        ReportPrintFailure(source, "no printer to print on");
        return false;
    }
    if (sourceListing && documents::App().InputRefused) {
        ReportPrintFailure(source, "not a Visual Basic source file: nothing of it is printed");
        return false;
    }
    // Margins or columns that leave no room would print page after blank page.
    if (const std::string problem = output::PrintAreaProblem(); !problem.empty()) {
        ReportPrintFailure(source, problem + " (File / Page Layout): nothing is printed");
        return false;
    }
    auto* pdf = dynamic_cast<PdfSurface*>(output::Output().Printer);
    // Two files of the same name in different folders would otherwise share one PDF path. The path
    // is set anew for each document because the surface keeps it for one only, and it stays
    // reserved even if the document fails.
    if (pdf != nullptr && !m_one) {
        const std::string path = DistinctPdfPath(PdfOutputFolder(), documentName, m_taken);
        m_taken.insert(path);
        pdf->setOutputPath(path);
    }
    output::PrintShared& printing = output::Printing();
    // DocumentsWritten grows over the whole job, so the old size marks where this document's
    // entries start: with 2 before and 3 after, only index 2 is new.
    const size_t before = printing.DocumentsWritten.size();
    body();
    // An abort with no Failure text is a cancel; with a text it is an error in this document.
    if (output::PrintAborted()) {
        if (printing.Failure.empty()) {
            m_cancelled = true; // the status window's Cancel
            return false;
        }
        // A failure ends this document only: the job goes on with the next.
        ReportPrintFailure(source, printing.Failure);
        Status = 0;
        return false;
    }
    // Nothing is on disk yet in this mode: finish() writes the file and lists its path.
    if (m_one) {
        m_oneHolds = true;
        return true;
    }
    for (size_t i = before; i < printing.DocumentsWritten.size(); ++i) {
        const std::string& path = printing.DocumentsWritten[i];
        support::LobWrite("Written=|" + path + "|");
        m_written.push_back(path);
        if (m_onWritten)
            m_onWritten(path);
    }
    return true;
}

// Index 1 of an open project is the project file itself, which is not checked as a source listing.
bool PrintJob::printCurrentFile(bool procSelected, bool wantContents, bool allFiles)
{
    const documents::FileSetShared& files = documents::FileSet();
    const std::string& name = currentFileName();
    const bool projectFile = files.ProjectOpen && files.CurrentFile == 1;
    return document(name, documents::FileNameOnly(name), !projectFile, [&] {
        output::PageArea area = output::WorkingArea();
        output::PrintFile(area, procSelected, wantContents, allFiles);
    });
}

// The project's contents take their name from entry 1, whichever file is current.
bool PrintJob::printContents(bool project)
{
    const documents::FileSetShared& files = documents::FileSet();
    const std::string& name = project ? files.yFile.at(1) : currentFileName();
    return document(name, documents::FileNameOnly(name) + ".contents", !project, [&] {
        output::PageArea area = output::WorkingArea();
        output::BeginPrintDocument(name, ".contents");
        if (project) {
            output::PrintProcContentsProject(area);
        } else {
            // One file's contents need the file read first. A cancel during that read skips the
            // contents, but EndPrintDocument still closes the document that was begun.
            readToEnd(m_host);
            if (!output::PrintAborted())
                output::PrintProcContentsOneFile(area, true);
        }
        output::EndPrintDocument();
    });
}

// For a cancelled job this also cancels the printer's queued jobs, so it is more than a query. A
// job that wrote nothing and was not cancelled gives an outcome without text. Three files give
// "Written (3 files):", or "Sent to the printer (3 jobs):" on a queue.
PrintOutcome PrintJob::outcome()
{
    PrintOutcome outcome;
    const bool queue = Settings().PrinterName != platform::BuiltInPdfPrinterName;
    if (m_cancelled) {
        output::Surface* printer = output::Output().Printer;
        outcome.text =
            CancelledText(printer != nullptr ? printer->cancelPrintJob() : output::QueueJobs{}, !m_written.empty());
        // Files written before the Cancel stay, whole: the list says which.
        if (!queue)
            outcome.items = m_written;
        return outcome;
    }
    if (m_written.empty())
        return outcome;
    outcome.items = m_written;
    outcome.jobsQueued = queue;
    const std::string count = std::to_string(m_written.size());
    if (queue)
        outcome.text = m_written.size() == 1 ? "Sent to the printer:" : "Sent to the printer (" + count + " jobs):";
    else
        outcome.text = m_written.size() == 1 ? "Written:" : "Written (" + count + " files):";
    return outcome;
}

// True also when there is no combined file to write, so callers can call it after any job that was
// not cancelled.
bool PrintJob::finish()
{
    if (!m_one || !m_oneHolds)
        return true;
    // Cleared before the write, so a second call does not try again, even after a failure.
    m_oneHolds = false;
    try {
        // What a killed run left beside the file goes first.
        pdf::RemoveStaleTemporaries(std::filesystem::path(m_onePath).parent_path().string());
        m_one->finish();
    } catch (const support::PlatformError& error) {
        ReportPrintFailure(m_onePath, error.text);
        return false;
    }
    support::LobWrite("Written=|" + m_onePath + "|");
    m_written.push_back(m_onePath);
    if (m_onWritten)
        m_onWritten(m_onePath);
    return true;
}

// A null dialog prints with the stored settings; a dialog that returns false ends the call before
// any setting changes. Settings are written back only where the choice differs.
void LmbbPrint(documents::AppHost& host, const PrintDialogRunner& dialog, const PrintJobFinished& finished)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbPrint");
    documents::FileSetShared& files = documents::FileSet();
    if (files.CurrentFile < 1)
        return;
    documents::SettingsState& settings = Settings();
    PrintChoice choice;
    choice.ProcContents = settings.ProcContents[Print];
    choice.Headings = settings.HeadingOptions;
    const bool isProject = files.ProjectOpen && files.CurrentFile == 1;
    if (dialog && !dialog(choice, isProject))
        return;
    Status = 0;
    if (choice.Headings.OptionalHeading != settings.HeadingOptions.OptionalHeading) {
        settings.HeadingOptions.OptionalHeading = choice.Headings.OptionalHeading;
        documents::writeOptionalHeading();
    }
    if (choice.ProcContents != settings.ProcContents[Print]) {
        settings.ProcContents[Print] = choice.ProcContents;
        documents::writePrintContents();
    }

    PrintOutcome outcome;
    {
        // The inner block ends the job before finished is called, so the callback finds the
        // controls enabled and the previous printer back in place.
        PrintJob job(host);
        if (!choice.AllFiles) {
            job.printCurrentFile(choice.ProcSelected, choice.ProcContents, false);
            outcome = job.outcome();
        } else {
            if (choice.OnePdf && dynamic_cast<PdfSurface*>(output::Output().Printer) != nullptr) {
                const std::string path =
                    (std::filesystem::path(PdfOutputFolder()) / (documents::FileNameOnly(files.yFile.at(1)) + ".pdf"))
                        .string();
                std::unique_ptr<PdfSurface> one = MakePdfPrinter(path);
                job.printIntoOne(std::move(one), path);
            }
            // A selection belongs to the file it was made in: every file prints whole.
            const int16_t shown = files.CurrentFile;
            for (int16_t J = 1; J <= files.UBound() && !job.cancelled(); ++J) {
                if (!settings.ViewOptions[Print].FormDef)
                    host.showPrintStatus(files.yFile[static_cast<size_t>(J)] + LineBreak + LineBreak + "Initializing");
                documents::LmbbProcessFile(host, J);
                // Repeated after each load, so that the controls are disabled while the file
                // prints whatever the load did to them.
                host.disableControls();
                job.printCurrentFile(false, choice.ProcContents, true);
            }
            // A cancelled job leaves the combined PDF unwritten. The outcome is taken afterwards
            // so that it includes that file.
            if (!job.cancelled())
                job.finish();
            outcome = job.outcome();
            // The display returns to the file that was shown.
            if (files.CurrentFile != shown && shown <= files.UBound()) {
                // Loading the shown file again may change Status, so the job's value is kept
                // across it.
                const int16_t status = Status;
                documents::LmbbProcessFile(host, shown);
                Status = status;
            }
        }
    }
    if (finished)
        finished(outcome);
}

void LmbbPrintProcContents(documents::AppHost& host, const PrintJobFinished& finished)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbPrintProcContents");
    if (documents::FileSet().CurrentFile < 1)
        return;
    PrintOutcome outcome;
    {
        PrintJob job(host);
        job.printContents(false);
        outcome = job.outcome();
    }
    if (finished)
        finished(outcome);
}

void LmbbPrintProcContentsProject(documents::AppHost& host, const PrintJobFinished& finished)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbPrintProcContentsProject");
    documents::FileSetShared& files = documents::FileSet();
    if (!files.ProjectOpen || files.UBound() < 1)
        return;
    // Taken before printing, which may move CurrentFile. It can be below 1 when no file was shown,
    // and then nothing is loaded again.
    const int16_t shown = files.CurrentFile;
    PrintOutcome outcome;
    {
        PrintJob job(host);
        job.printContents(true);
        outcome = job.outcome();
    }
    if (shown >= 1 && shown <= files.UBound()) {
        const int16_t status = Status;
        documents::LmbbProcessFile(host, shown);
        // The job has already ended here, so no destructor will enable the controls after this
        // load.
        host.enableControls();
        Status = status;
    }
    if (finished)
        finished(outcome);
}

CommandLinePrinting::CommandLinePrinting(documents::AppHost& host) : m_host(host)
{
}

CommandLinePrinting::~CommandLinePrinting() = default;

// The first call creates the job and later calls share it, which keeps PDF names distinct across
// the whole run and lets one cancel stop the remaining files.
bool CommandLinePrinting::printFile()
{
    if (!m_job) {
        m_job = std::make_unique<PrintJob>(m_host);
        // Each path is listed and flushed as soon as its file is written. After a failed write
        // nothing more is listed, though printing goes on.
        m_job->onWritten([](const std::string& path) {
            ListedOutput& out = listedOutput();
            if (out.file.error() == 0)
                out.stream << support::ListedPath(path) << '\n' << std::flush;
        });
        const std::string& one = platform::services().program.pdfFile;
        if (!one.empty() && dynamic_cast<PdfSurface*>(output::Output().Printer) != nullptr)
            m_job->printIntoOne(MakePdfPrinter(one), one);
    }
    if (m_job->cancelled())
        return false;
    return m_job->printCurrentFile(false, true, true);
}

// Call once after the last printFile. A cancelled job counts as failure and its combined PDF is
// not written; with no job at all the result depends on standard output alone.
bool CommandLinePrinting::finish()
{
    bool ok = true;
    if (m_job) {
        ok = m_job->cancelled() ? false : m_job->finish();
        // Ending the job here syncs the folders and restores the printer before the result is
        // returned.
        m_job.reset();
    }
    ListedOutput& out = listedOutput();
    out.stream.flush();
    // A path list that could not be written makes the run fail even if every PDF was.
    if (const int error = out.file.error(); error != 0) {
        std::fprintf(stderr, "lmbr: standard output: %s\n", std::strerror(error));
        ok = false;
    }
    return ok;
}

} // namespace lumbra::print
