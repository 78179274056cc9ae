/*
 * Carries out the three print commands and picks the folder for PDF output. Each command first
 * checks that there is a file to print, then creates a PrintJob, whose lifetime spans the work and
 * whose destructor restores the main window on each way out. Printing a listing also runs the
 * dialog, saves changed choices and, for all files, loads them one after another. The commands
 * share the file set, the settings, the output state and Status, so the file shown and the Status
 * of the print are put back after other files were loaded.
 */
#include "ui/lmbr_print_commands.h"

#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "documents/settings.h"
#include "documents/startup.h"
#include "output/contents.h"
#include "output/output_state.h"
#include "output/print_driver.h"
#include "platform/qt/pdf_folder.h"
#include "platform/services.h"
#include "support/logging.h"
#include "support/status.h"


namespace lumbra::ui {

using documents::Print;
using documents::Settings;
using support::LineBreak;
using support::Status;

namespace {

// Controls off and the status window up for the job; back when it is over,
// with the files it wrote logged and reported.
class PrintJob {
public:
    // Clears the list of written files, so the job has to exist before the first document is
    // begun. It keeps references only: host and finished must outlive it.
    PrintJob(documents::AppHost& host, const PrintJobFinished& finished) : m_host(host), m_finished(finished)
    {
        output::Printing().DocumentsWritten.clear();
        m_host.disableControls();
        m_host.showPrintStatus("Reading...");
    }
    // Runs on early returns and exceptions too. The callback comes last, when the status window is
    // hidden and the controls are back, so it finds the main window usable.
    ~PrintJob()
    {
        const std::vector<std::string> written = output::Printing().DocumentsWritten;
        for (const std::string& file : written)
            support::LobWrite("Written=|" + file + "|");
        m_host.setBusyPointer(false);
        m_host.hidePrintStatus();
        m_host.enableControls();
        if (m_finished)
            m_finished(written);
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

private:
    documents::AppHost& m_host;
    const PrintJobFinished& m_finished;
};

// If the read throws, the busy pointer stays on here and the destructor of the surrounding
// PrintJob turns it off.
void readToEnd(documents::AppHost& host)
{
    host.setBusyPointer(true);
    int16_t target = -1;
    documents::LmbbParseRecord(target, nullptr);
    host.setBusyPointer(false);
}

}  // namespace

void LmbbPrint(documents::AppHost& host, const PrintDialogRunner& dialog, const PrintJobFinished& finished)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbPrint");
    documents::FileSetShared& files = documents::FileSet();
    if (files.CurrentFile < 1)
        return;
    output::PageArea area = output::WorkingArea();
    documents::SettingsState& settings = Settings();
    PrintChoice choice;
    // The dialog edits this copy, so a Cancel leaves the settings as they were.
    choice.ProcContents = settings.ProcContents[Print];
    choice.Headings = settings.HeadingOptions;
    // The project file sits at index 1 of the file set while a project is open.
    const bool isProject = files.ProjectOpen && files.CurrentFile == 1;
    // Without a dialog function the print goes ahead with the saved settings, for the current file
    // only.
    if (dialog && !dialog(choice, isProject))
        return;
    // Clears what the dialog left in Status, so that it is not taken for a result of the print.
    Status = 0;
    // Settings are written only when changed, and before the job starts, so the choice is kept
    // even if the print is aborted.
    if (choice.Headings.OptionalHeading != settings.HeadingOptions.OptionalHeading) {
        settings.HeadingOptions.OptionalHeading = choice.Headings.OptionalHeading;
        documents::writeOptionalHeading();
    }
    if (choice.ProcContents != settings.ProcContents[Print]) {
        settings.ProcContents[Print] = choice.ProcContents;
        documents::writePrintContents();
    }

    // Created only after the dialog was accepted: a Cancel disables no controls and leaves the
    // list of written files alone.
    PrintJob job(host, finished);
    if (!choice.AllFiles) {
        output::PrintFile(area, choice.ProcSelected, choice.ProcContents, false);
        return;
    }
    // A selection belongs to the file it was made in: every file prints whole.
    const int16_t shown = files.CurrentFile;
    // The file list counts from 1. Abort is tested before each file: when the second of four is
    // aborted, the third and fourth are not loaded.
    for (int16_t J = 1; J <= files.UBound() && !output::PrintAborted(); ++J) {
        if (!settings.ViewOptions[Print].FormDef)
            host.showPrintStatus(files.yFile[static_cast<size_t>(J)] + LineBreak + LineBreak + "Initializing");
        documents::LmbbProcessFile(host, J);
        // Repeated after each load, so the controls are off during the print whatever the load did
        // to them.
        host.disableControls();
        // A fresh copy for each file, so that no change to the area carries over from one file to
        // the next.
        output::PageArea fileArea = area;
        output::PrintFile(fileArea, false, choice.ProcContents, true);
    }
    // The display returns to the file that was shown.
    if (files.CurrentFile != shown && shown <= files.UBound()) {
        // Loading can overwrite Status, and the caller needs the one the print left.
        const int16_t status = Status;
        documents::LmbbProcessFile(host, shown);
        Status = status;
    }
}

void LmbbPrintProcContents(documents::AppHost& host, const PrintJobFinished& finished)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbPrintProcContents");
    const documents::FileSetShared& files = documents::FileSet();
    if (files.CurrentFile < 1)
        return;
    output::PageArea area = output::WorkingArea();
    const std::string& name = files.yFile[static_cast<size_t>(files.CurrentFile)];
    PrintJob job(host, finished);
    output::BeginPrintDocument(name, ".contents");
    // The contents need the procedure index of the whole file, so the rest is read first. An abort
    // skips the pages, but the document is still ended.
    readToEnd(host);
    if (!output::PrintAborted())
        output::PrintProcContentsOneFile(area, true);
    output::EndPrintDocument();
}

void LmbbPrintProcContentsProject(documents::AppHost& host, const PrintJobFinished& finished)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbPrintProcContentsProject");
    documents::FileSetShared& files = documents::FileSet();
    if (!files.ProjectOpen || files.UBound() < 1)
        return;
    output::PageArea area = output::WorkingArea();
    const int16_t shown = files.CurrentFile;
    {
        PrintJob job(host, finished);
        const std::string& name = files.yFile[1];
        output::BeginPrintDocument(name, ".contents");
        output::PrintProcContentsProject(area);
        output::EndPrintDocument();
    }
    // The lower bound matters because this command, unlike the other two, does not require a
    // current file at its start.
    if (shown >= 1 && shown <= files.UBound()) {
        const int16_t status = Status;
        documents::LmbbProcessFile(host, shown);
        host.enableControls();
        Status = status;
    }
}

std::string PdfOutputFolder()
{
    // An empty folder from the program's options counts as not given and falls through to the
    // settings.
    if (const std::string& folder = platform::services().program.pdfFolder; !folder.empty())
        return folder;
    return platform::qt::effectivePdfFolder(Settings().PdfFolder).toStdString();
}

}  // namespace lumbra::ui
