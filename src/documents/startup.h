// The program's entry and exit and the step that makes one open file the shown
// one: start-up of every module in its order, the command-line mode, the file
// driver and closing.
#pragma once

#include "documents/app_host.h"

#include <cstdint>
#include <string>

namespace lumbra::documents {

// Start-up, then the Open dialog and the event loop, or the command-line files
// and closing. Returns the program's exit status.
int Main(AppHost& host);

// Initialises every module and reads the settings.
void InitApp(AppHost& host);

// Prints each file or project named on the command line
// (support::ParsePrintCommandLine's names), then lets the host finish the run.
// A named file that is missing or cannot be read is reported on standard error
// and the others still print. Returns the exit status: 0 when every named file
// printed whole, else 1.
int ProcessCommandLine(AppHost& host);

// --open: the files named on the command line are added to the file set as
// files chosen in the Open dialog are (checked, a project alone), and the
// first is shown; with no name the Open dialog runs.
void OpenCommandLineFiles(AppHost& host);

// Makes yFile(Which) the current file and shows its start.
void LmbbProcessFile(AppHost& host, int16_t Which);

// Chooses the dialect, resets the store and shows the first records.
void ProcessSourceFile(AppHost& host, int16_t Which);

// Saves the window state, ends the log and the program.
void LmbbCloseApp(AppHost& host);

// Reads the rest of the current input file into the store (the command-line
// mode's stand-in for printing until printing exists).
void ReadCurrentFileToEnd();

// The help file: program directory, program name and ".html", or the installed
// copy in ../share/lumbra/; empty when neither exists.
std::string FindHelpFile(const std::string& programPath, const std::string& programName);

// Why a named file cannot be printed (the system's reason, or that it is not a
// regular file); empty when it can be read.
std::string CommandLineFileProblem(const std::string& name);

// "Lumbra for Visual Basic - NAME.BAS": the title and the name after the last separator.
std::string MainWindowCaption(const std::string& fileName);

// The main window's host while the program runs, for the event handlers.
AppHost* CurrentHost();

} // namespace lumbra::documents
