// The File menu's print commands: Print..., Print Contents and Print Project
// Contents, each one print job with the print-status window, the main
// window's controls disabled meanwhile, and the files it wrote reported.
#pragma once

#include "documents/app_host.h"
#include "documents/settings_records.h"
#include "output/surface.h"
#include "ui/lmbr_print_status.h"

#include <functional>
#include <string>
#include <vector>

namespace lumbra::ui {

// What the print dialog returns on OK.
struct PrintChoice {
    bool AllFiles = false;      // every open file, else the current one
    bool ProcSelected = false;  // only the selected procedures of the current file
    bool ProcContents = false;  // contents pages after each listing
    documents::HeadingOptions Headings;  // the optional heading line edited
};

// Runs the print dialog on the choice; false when it was cancelled.
using PrintDialogRunner = std::function<bool(PrintChoice& choice, bool isProject)>;
// Told what a job came to when it is over.
using PrintJobFinished = std::function<void(const PrintOutcome& outcome)>;

void LmbbPrint(documents::AppHost& host, const PrintDialogRunner& dialog, const PrintJobFinished& finished);
void LmbbPrintProcContents(documents::AppHost& host, const PrintJobFinished& finished);
void LmbbPrintProcContentsProject(documents::AppHost& host, const PrintJobFinished& finished);

// What the status window says after a Cancel: the jobs Cancel stopped in their
// queue; whether anything had been sent or written before it.
std::string CancelledText(const output::QueueJobs& jobs, bool anythingSent);

// Cancels the jobs the last print sent to the printer's queue; what became of them.
std::string CancelQueuedJobs();

// Where the built-in PDF printer writes: --pdf=DIR, else the folder of the
// settings, else the user's documents folder.
std::string PdfOutputFolder();

}  // namespace lumbra::ui
