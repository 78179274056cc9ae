// The File menu's print commands: Print..., Print Contents and Print Project
// Contents, each one print job with the print-status window, the main
// window's controls disabled meanwhile, and the files it wrote reported.
#pragma once

#include "documents/app_host.h"
#include "documents/settings_records.h"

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
// Told the files a job wrote (PDF), possibly none, when the job is over.
using PrintJobFinished = std::function<void(const std::vector<std::string>& written)>;

void LmbbPrint(documents::AppHost& host, const PrintDialogRunner& dialog, const PrintJobFinished& finished);
void LmbbPrintProcContents(documents::AppHost& host, const PrintJobFinished& finished);
void LmbbPrintProcContentsProject(documents::AppHost& host, const PrintJobFinished& finished);

// Where the built-in PDF printer writes: --pdf=DIR, else the folder of the
// settings, else the user's documents folder.
std::string PdfOutputFolder();

}  // namespace lumbra::ui
