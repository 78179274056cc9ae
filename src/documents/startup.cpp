/*
 * Takes the program from start-up to its end and drives the processing of each file. Main prepares
 * everything through InitApp, then either enters the host's event loop or prints the files of the
 * command line and closes. Printing goes file by file through LmbbProcessFile, which opens one
 * entry of the shared file set and lets ProcessSourceFile settle its dialect. Failures of a file
 * travel in support::Status and not in return values, so it has to be read and cleared between
 * files. LmbbCloseApp collects and saves the exit settings before the main window is unloaded.
 */
#include "documents/startup.h"

#include "config.h"
#include "documents/app_state.h"
#include "documents/error_report.h"
#include "documents/file_set.h"
#include "documents/project_file.h"
#include "documents/reading_driver.h"
#include "documents/settings.h"
#include "documents/startup_printer.h"
#include "engine/basiclan.h"
#include "platform/services.h"
#include "support/code_page.h"
#include "support/command_line.h"
#include "support/global.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"
#include "support/strings.h"

#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace lumbra::documents {

using support::LineBreak;
using support::Log;
using support::n;

namespace {

// Holds the host for code that is not handed one. The pointer does not own it: Main sets it and
// clears it again before returning.
struct StartupModule {
    AppHost* host = nullptr;
};
StartupModule startupModule;

// The application's modules only announce themselves.
void Lmbb1000Init()
{
    support::LobWrite("lmbb1000: Lumbra start-up and file driver " LUMBRA_VERSION);
}
void Lmbb2000Init()
{
    support::LobWrite("lmbb2000: Lumbra file set, projects and reading driver " LUMBRA_VERSION);
}
void Lmbb3000Init()
{
    support::LobWrite("lmbb3000: Lumbra settings store and error report " LUMBRA_VERSION);
}
void Lmbb4000Init()
{
    support::LobWrite("lmbb4000: Lumbra layout, display and printing " LUMBRA_VERSION);
}
void Lmbb5000Init()
{
    support::LobWrite("lmbb5000: Lumbra windows and dialogs " LUMBRA_VERSION);
}

std::string shortDateToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[64] = "";
    // The date is in the form of the current locale; if the local time cannot be had, the text
    // stays empty.
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(text, sizeof text, "%x", &local);
    return text;
}

bool fileExists(const std::string& name)
{
    std::error_code error;
    // The error_code overload keeps a path that cannot be examined from throwing; it counts as not
    // existing.
    return !name.empty() && std::filesystem::is_regular_file(name, error);
}

// Runs body; while error traps are on, every error goes to the error report.
template <typename Body> void trapped(Body&& body)
{
    // The switch is read once, on entry. A body that turns the traps off is still trapped itself,
    // and the next call is the first to let errors through.
    if (!support::Global.ErrorTrapsEnabled) {
        body();
        return;
    }
    try {
        // The two specific types are tried before std::exception, so that their number and text
        // reach the report; for other exceptions the number is 0.
        body();
    } catch (const support::ApplicationError&) {
        LmbbError(support::ApplicationError::Number);
    } catch (const support::PlatformError& error) {
        LmbbError(error.number, error.text);
    } catch (const std::exception& error) {
        LmbbError(0, error.what());
    }
}

} // namespace

// Null before Main has stored its host and again after it has finished.
AppHost* CurrentHost()
{
    return startupModule.host;
}

// Looks beside the program first, then in the data folder. programPath is joined without a
// separator, so it must end with one. An empty result means no help file, and LmbbCloseApp then
// leaves the help viewer alone.
std::string FindHelpFile(const std::string& programPath, const std::string& programName)
{
    std::string name = programPath + programName + ".html";
    if (fileExists(name))
        return name;
    const std::string installed = programPath + config::DataFolder + "/" + programName + ".html";
    if (fileExists(installed))
        return std::filesystem::weakly_canonical(installed).string();
    return {};
}

// Tells why a name cannot be printed; an empty text means that it can be opened and is a regular
// file.
std::string CommandLineFileProblem(const std::string& name)
{
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here. A directory
    // opens for reading without an error, which is why the type is checked as well.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? std::string() : std::string("not a regular file");
}

std::string MainWindowCaption(const std::string& fileName)
{
    return std::string(ApplicationTitle) + " - " + FileNameOnly(fileName);
}

namespace {

// A name of the command line as headings show it: full, or as given when it has no full form.
std::string commandLineFullName(const std::string& word)
{
    std::error_code error;
    // Resolved against the current folder by text alone, so links are not followed: "../a.bas" in
    // /work/src gives /work/a.bas.
    const std::filesystem::path full = std::filesystem::absolute(word, error).lexically_normal();
    return error ? word : full.string();
}

// --codepage=N: a code page the program knows replaces the setting for this run.
void applyCommandLineCodePage()
{
    const int codePage = platform::services().program.codePage;
    // 0 means that no code page was given.
    if (codePage == 0)
        return;
    if (support::FindCodePage(codePage) != nullptr) {
        // For this run only: the settings file keeps the user's choice.
        Settings().CodePage = codePage;
        return;
    }
    // An unknown number does not stop the run: the problem and the list of known pages go to the
    // log and to stderr, and the setting stays in force.
    std::string known;
    for (const support::CodePageInfo& page : support::KnownCodePages()) {
        known += ' ';
        known += std::to_string(page.number);
    }
    const std::string problem = "--codepage: not a code page this program knows; it knows" + known;
    support::LobWrite("lmbr: " + problem);
    std::fprintf(stderr, "lmbr: %s\n", problem.c_str());
}

} // namespace

// Brings up the program in a fixed order: logging first, then the engine, the empty file set, the
// printer, the settings and last the windows. Later steps use what earlier ones leave in
// Settings() and App(), so moving one means checking what it reads.
void InitApp(AppHost& host)
{
    support::zbInit();
    support::LobInit();
    // Comes before the TraceScope, which is given the LogTraceApp flag when it is created.
    support::zbSetLogTraceApp();
    support::TraceScope trace(Log.LogTraceApp, "InitApp");
    if (Log.LogTraceApp) {
        Lmbb1000Init();
        Lmbb2000Init();
        Lmbb3000Init();
        Lmbb4000Init();
        Lmbb5000Init();
    }
    support::IfbInit();
    host.showStartupNotice();

    AppShared& app = App();
    app.StartupDate = shortDateToday();
    app.PrintTime.clear();

    readStartupSettingsDebug();

    engine::BabInit(engine::FindKeyWordFile(support::Global.ProgramPath));
    if (!support::Stb.Initialized)
        support::StbInit();
    // A copy, so a later change of the global switch does not reach the engine unless it is copied
    // again.
    engine::Bab.FixUpTrapsEnabled = support::Global.FixUpTrapsEnabled; // the analysis keeps its own copy

    FileSet().clear();
    app.Store = engine::SourceStore{};
    app.InputFile.reset();
    host.clearOutputState();

    app.HelpFileName = FindHelpFile(support::Global.ProgramPath, support::Global.ProgramName);
    support::LobWrite("HelpFile=|" + app.HelpFileName + "|");

    // Has to run before the values below are gathered, since they are taken from what is known of
    // the printer at that moment.
    InitDefaultPrinter();

    StartupValues values;
    values.PrinterAvailable = Settings().PrinterAvailable;
    values.PrinterName = Settings().PrinterName;
    values.PrinterDevice = Settings().PrinterDevice;
    values.DefaultPrinterFontName = app.DefaultPrinterFontName;
    // The host adds its own values before the settings are read with them.
    host.fillStartupValues(values);
    readStartupSettings(values);
    // Comes after readStartupSettings, so that the code page read from the file cannot replace the
    // one given for this run.
    applyCommandLineCodePage();

    host.loadMainWindow();
    host.validatePrinterFonts();
    host.computePrintArea();
    // The rectangle comes with the settings and the window has just been loaded, so neither step
    // can come later than this one.
    host.moveMainWindow(Settings().MainWindowRect);

    host.validateScreenFonts();
    host.applyStartupStates();
    host.closeStartupNotice();
}

// Returns the exit status: that of the event loop, or 0 or 1 from ProcessCommandLine. Start-up and
// the run are trapped separately, because the second call must go by the trap setting that
// start-up has left.
int Main(AppHost& host)
{
    InstallTerminateHandler();
    // Set before InitApp, so that CurrentHost already answers during start-up.
    startupModule.host = &host;
    support::Status = 0;
    support::Reason = 0;
    // Errors of start-up are reported while the traps are on; the settings may switch them off.
    trapped([&] { InitApp(host); });

    int exitStatus = 0;
    trapped([&] {
        host.showMainWindow();
        const platform::ProgramInfo& program = platform::services().program;
        if (program.arguments.empty()) {
            host.getFilesToProcess();
            exitStatus = host.runEventLoop();
        } else if (program.openFiles) {
            OpenCommandLineFiles(host);
            exitStatus = host.runEventLoop();
        } else {
            exitStatus = ProcessCommandLine(host);
            // No event loop runs in this mode, so the program is closed from here.
            LmbbCloseApp(host);
        }
    });
    startupModule.host = nullptr;
    return exitStatus;
}

void OpenCommandLineFiles(AppHost& host)
{
    support::TraceScope trace(Log.LogTraceApp, "OpenCommandLineFiles");
    std::vector<std::string> names(1); // Files[1..], as the Open dialog gives them
    for (const std::string& word : support::ParsePrintCommandLine(platform::services().program.arguments).files)
        names.push_back(commandLineFullName(word));
    // Only the unused element 0 is there: the arguments named no file, so the user is asked for
    // files as in a start without arguments.
    if (names.size() == 1)
        host.getFilesToProcess();
    else
        AddFilesToProcess(host, std::move(names));
}

// Prints every file named on the command line and returns 0 only if all of them were printed,
// otherwise 1. A bad name or an unreadable file is reported and passed over, and the rest still
// get their turn. Each word becomes a file set of its own; a project adds its members to it.
int ProcessCommandLine(AppHost& host)
{
    support::TraceScope trace(Log.LogTraceApp, "ProcessCommandLine");
    host.disableControls();
    host.setBusyPointer(true);

    bool allPrinted = true;
    FileSetShared& files = FileSet();
    for (const std::string& word : support::ParsePrintCommandLine(platform::services().program.arguments).files) {
        // A script must be able to tell a name that printed nothing from success.
        const std::string problem = CommandLineFileProblem(word);
        if (!problem.empty()) {
            support::LobWrite("lmbr: " + word + ": " + problem);
            std::fprintf(stderr, "lmbr: %s: %s\n", word.c_str(), problem.c_str());
            allPrinted = false;
            continue;
        }
        // Starts each word afresh, so that an abort or a failure of the word before is not taken
        // for one of this word.
        support::Status = 0;
        files.clear();
        // The loop below expects the word at index 1, so clear() has to leave the unused element 0
        // in yFile.
        files.yFile.push_back(commandLineFullName(word));
        files.ProjectOpen = IsProjectFileName(word);
        if (files.ProjectOpen) {
            // The count is shared between projects; without the reset, files refused in one
            // project would fail the next one too.
            Project().RefusedFiles = 0;
            host.parseProjectFile();
            // Members that cannot be printed fail the run, as missing names do.
            if (files.UBound() == 0 || Project().RefusedFiles > 0)
                allPrinted = false;
        }
        for (int16_t J = 1; J <= files.UBound(); ++J) {
            host.showPrintStatus("Reading...");
            if (!Settings().ViewOptions[Print].FormDef)
                host.showPrintStatus(files.yFile[J] + LineBreak + LineBreak + "Initializing");
            LmbbProcessFile(host, J);
            // LmbbProcessFile ends by setting the file buttons, so the controls are disabled again
            // before printing.
            host.disableControls();
            // A file that could not be opened was reported; there is nothing of it to print.
            if (support::Status == support::StatusIOError) {
                const std::string& name = files.yFile[static_cast<size_t>(J)];
                support::LobWrite("lmbr: " + name + ": could not be read: nothing of it is printed");
                std::fprintf(stderr, "lmbr: %s: could not be read: nothing of it is printed\n", name.c_str());
                allPrinted = false;
                // Cleared because Status is otherwise reset only once for each word, and the next
                // member of a project would inherit the failure.
                support::Status = 0;
                continue;
            }
            // printFile stands on the left because && stops at the first false: the other way
            // round, one failure would keep all later files from being printed.
            allPrinted = host.printFile() && allPrinted;
            // Leaves out the remaining files of this word.
            if (support::Status == support::StatusAborted)
                break;
        }
    }

    // Called first for the same reason as printFile: it must run even after a failure.
    allPrinted = host.finishPrinting() && allPrinted;
    host.enableControls();
    host.setBusyPointer(false);
    host.hidePrintStatus();
    return allPrinted ? 0 : 1;
}

// Makes entry Which of the file set the current one, opens it and starts its processing. Entries
// count from 1. A file that cannot be opened is reported here and leaves StatusIOError in
// support::Status, which ProcessCommandLine tests.
void LmbbProcessFile(AppHost& host, int16_t Which)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbProcessFile");
    FileSetShared& files = FileSet();
    if (Which > files.UBound() || Which <= 0) {
        platform::MessageRequest request;
        request.text = std::string("LmbbProcessFile -- Assertion Failure") + LineBreak + LineBreak +
                       "Specified File-index not within bounds of yFile()" + LineBreak +
                       "Specified File-index =" + n(Which) + LineBreak + "yFile() bounds = (1," + n(files.UBound()) +
                       ")";
        request.icon = platform::MessageIcon::Exclamation;
        support::ShowMessage(request);
        // The code below indexes yFile with Which, so it depends on RaiseStatus not returning.
        support::RaiseStatus(static_cast<int16_t>(-support::StatusInternalError));
    }
    files.CurrentFile = Which;
    host.setCaption(MainWindowCaption(files.yFile[Which]));
    host.setRecordLabel("Record:");
    host.clearDisplay();
    host.processEvents();

    AppShared& app = App();
    // Reset before the attempt to open, so that after a failure no file of an earlier call is left
    // for ReadCurrentFileToEnd.
    app.InputFile.reset();
    app.InputRefused = false;
    app.InputIncomplete = false;
    ResetProcedureIndex();
    if (files.ProjectOpen && Which == 1) {
        // The project shows its own lines: no source is read, and no record of
        // the file shown before stays in the store to be read on.
        engine::BabInitFile(app.Store, Settings().DialectOptions.DefaultDialect);
        host.processProjectFile();
    } else {
        try {
            app.InputFile = engine::SourceFile::open(files.yFile[Which]);
        } catch (const engine::SourceFileError& error) {
            // A file that cannot be read is the user's matter, not a fault of the program.
            support::LobWrite("VBErr=" + n(error.number));
            support::ShowMessage(engine::FileErrorMessage(files.yFile[Which], error),
                                 platform::MessageIcon::Exclamation);
            // Drops the records of the file shown before, which would otherwise remain under the
            // new caption.
            app.Store = engine::SourceStore{};
            // The two flags are false at the first and at the last entry: of three files, entry 1
            // gives false and true, entry 3 true and false. They are set before the early return
            // as well, so that the user can move on from an unreadable file.
            host.setFileButtons(Which != 1, Which != files.UBound());
            support::Status = support::StatusIOError;
            return;
        }
        ProcessSourceFile(host, Which);
    }
    host.setFileButtons(Which != 1, Which != files.UBound());
}

// Settles which dialect the open file is read in, prepares the store for it and shows it from its
// first record. InputFile must be open, as it is used without a test. The choice runs from
// detection through the rule for project members to the default dialect.
void ProcessSourceFile(AppHost& host, int16_t /*Which: the file LmbbProcessFile has just opened*/)
{
    support::TraceScope trace(Log.LogTraceApp, "ProcessSourceFile");
    host.resetOutputClasses();
    DialectOptions& dialect = Settings().DialectOptions;
    // The question mark stands for undecided, and it remains if detection is off or finds nothing.
    std::string used = "?";
    if (dialect.AutoDetect) {
        engine::ValidateOpenedFile(*App().InputFile, used);
        // Binary, or unreadable from its first line: shown as far as it goes, never printed.
        App().InputRefused = support::Status == support::StatusIOError ||
                             (support::Status == support::StatusInvalidData && support::Reason == 2);
        // Cleared only after InputRefused has been taken from them. A StatusIOError left standing
        // would make ProcessCommandLine report the file as one that could not be opened.
        support::Status = 0;
        support::Reason = 0;
        // Remembers only what detection itself found, before the project rule or the default can
        // change it.
        if (used != "?")
            dialect.LastDialect = used;
    }
    // A member of a project of the later language whose header VB4 writes too.
    if (dialect.AutoDetect && FileSet().ProjectOpen && Project().LaterLanguage && (used == "?" || used == "4"))
        used = "6";
    // Comes after the project rule: an undecided member of such a project is already "6" and does
    // not fall back to the default, while an undecided file outside one does.
    if (!dialect.AutoDetect || used == "?")
        used = dialect.DefaultDialect;
    support::LobWrite("Dialect used=" + used);
    engine::BabInitFile(App().Store, used);
    host.showFromRecord1();
}

// Does nothing without an open file, which is the case after a failed open and for a project's own
// entry, since LmbbProcessFile resets InputFile and opens nothing for it.
void ReadCurrentFileToEnd()
{
    if (App().InputFile) {
        int16_t target = -1;
        LmbbParseRecord(target, nullptr);
    }
}

// Closes the program in an order that matters: the secondary windows go first, the settings are
// collected and written, and only then is the main window unloaded. The log is ended after that,
// so messages belong before LobEnd.
void LmbbCloseApp(AppHost& host)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbCloseApp");
    AppShared& app = App();
    // AppClosing is set just before the main window is unloaded, so a second call that arises from
    // the unloading returns at once and does not write the settings again.
    if (app.AppClosing)
        return;
    if (!app.HelpFileName.empty())
        host.closeHelpViewer();
    host.unloadSecondaryWindows();
    // The checks and the rectangle are asked of the host while the main window is still loaded.
    const TraceChecks checks = host.traceChecks();
    const WindowRect rect = host.normalWindowRect();
    writeExitSettings(rect, checks);
    app.AppClosing = true;
    host.unloadMainWindow();
    app.InputFile.reset();
    support::LobEnd();
    host.endProgram();
}

} // namespace lumbra::documents
