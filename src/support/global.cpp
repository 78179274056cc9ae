/*
 * Fills the shared Global texts and switches once at start-up and flips the trace categories in
 * Log. zbInit must come first for the trap switches and zbIsMetricMeasure, which raise
 * StatusNotInitialized until it has run; the category switches and help calls work without it.
 * zbIsMetricMeasure also needs IfbInit, since it reads through IfbGetString. Apart from
 * zbSetLogAll, category changes are announced with LobWrite whatever the categories say, and such
 * lines are lost when written before LobInit.
 */
#include "support/global.h"

#include "platform/help_commands.h"
#include "platform/services.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/status.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace lumbra::support {

GlobalShared Global;

namespace {

struct GlobalModule {
    bool initialised = false;
};
GlobalModule module;

void requireInitialised()
{
    if (!module.initialised)
        RaiseStatus(StatusNotInitialized);
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The executable's file: NAME.EXE as the program knows itself, else the file
// names it really has here.
std::filesystem::path executableFile()
{
    namespace fs = std::filesystem;
    // The error_code form of is_regular_file answers false on a failed lookup instead of throwing,
    // so an unreadable folder just moves the search on to the next candidate.
    std::error_code error;
    const std::string& path = Global.ProgramPath;
    const std::string& name = Global.ProgramName;
    std::vector<fs::path> candidates;
    // For LMBR in /opt/app/ the order is /opt/app/LMBR.EXE, /opt/app/LMBR, /opt/app/lmbr. The
    // parts are joined as plain text, so ProgramPath must already end in a slash.
    if (!name.empty())
        candidates = {path + name + ".EXE", path + name, path + lowered(name)};
    candidates.emplace_back("/proc/self/exe");
    for (const fs::path& candidate : candidates)
        if (fs::is_regular_file(candidate, error))
            return candidate;
    return {};
}

// The early returns leave both texts as zbInit cleared them, so a failed lookup shows as empty
// texts and never stops start-up.
void readExecutableStamp()
{
    namespace fs = std::filesystem;
    const fs::path file = executableFile();
    struct stat info {};
    if (file.empty() || ::stat(file.c_str(), &info) != 0)
        return;
    const std::time_t stamp = info.st_mtime;
    std::tm local{};
    if (localtime_r(&stamp, &local) == nullptr)
        return;
    char text[64];
    if (std::strftime(text, sizeof text, "%x", &local) > 0)
        Global.ExecutableDate = text;
    Global.ExecutableTime = TwelveHourTime(local);
}

// The line is written whatever the new value is, so switching off is logged too, as "No LogDebug".
void setCategory(bool& flag, bool on, const char* name)
{
    flag = on;
    LobWrite(on ? std::string(name) : std::string("No ") + name);
}

} // namespace

// A second call leaves the texts and switches alone and reports through Status without raising.
void zbInit()
{
    TraceScope trace(Log.LogTracePackage, "zbInit");
    if (module.initialised) {
        Status = StatusAlreadyInitialized;
        return;
    }
    // Set this early because zbEnableErrorTraps and zbDisableFixUpTraps below raise
    // StatusNotInitialized while it is false.
    module.initialised = true;
    const platform::ProgramInfo& program = platform::services().program;
    Global.ProgramName = program.name;
    Global.ProgramPath = program.directory;
    // Needed before readExecutableStamp, which appends file names directly. The empty test comes
    // first because back() is undefined on an empty string; an empty folder becomes "/".
    if (Global.ProgramPath.empty() || Global.ProgramPath.back() != '/')
        Global.ProgramPath += '/';
    Global.ExecutableDate.clear();
    Global.ExecutableTime.clear();
    readExecutableStamp();
    Global.CR = "\r";
    Global.LF = "\n";
    Global.CRLF = Global.CR + Global.LF;
    zbEnableErrorTraps();
    zbDisableFixUpTraps();
    // Turns off every category, so one that is to stay on must be set after zbInit. The trace
    // scope above took its flag at entry and still writes its exit line.
    zbUnsetLogAll();
}

// Leaves the categories in Log as they are; only the initialised flag and Global return to their
// defaults.
void zbReset()
{
    module = GlobalModule{};
    Global = GlobalShared{};
}

void zbEnableErrorTraps()
{
    TraceScope trace(Log.LogTracePackage, "zbEnableErrorTraps");
    requireInitialised();
    Global.ErrorTrapsEnabled = true;
}

void zbDisableErrorTraps()
{
    TraceScope trace(Log.LogTracePackage, "zbDisableErrorTraps");
    requireInitialised();
    Global.ErrorTrapsEnabled = false;
}

void zbEnableFixUpTraps()
{
    TraceScope trace(Log.LogTracePackage, "zbEnableFixUpTraps");
    requireInitialised();
    Global.FixUpTrapsEnabled = true;
}

void zbDisableFixUpTraps()
{
    TraceScope trace(Log.LogTracePackage, "zbDisableFixUpTraps");
    requireInitialised();
    Global.FixUpTrapsEnabled = false;
}

void zbSetLogAll()
{
    Log.LogDebug = Log.LogEvents = Log.LogIniFile = Log.LogTraceApp = Log.LogTracePackage = true;
}

void zbUnsetLogAll()
{
    Log.LogDebug = Log.LogEvents = Log.LogIniFile = Log.LogTraceApp = Log.LogTracePackage = false;
    LobWrite("Logging disabled");
}

void zbSetLogDebug()
{
    setCategory(Log.LogDebug, true, "LogDebug");
}
void zbSetLogEvents()
{
    setCategory(Log.LogEvents, true, "LogEvents");
}
void zbSetLogIniFile()
{
    setCategory(Log.LogIniFile, true, "LogIniFile");
}
void zbSetLogTraceApp()
{
    setCategory(Log.LogTraceApp, true, "LogTraceApp");
}
void zbSetLogTracePackage()
{
    setCategory(Log.LogTracePackage, true, "LogTracePackage");
}
void zbUnsetLogDebug()
{
    setCategory(Log.LogDebug, false, "LogDebug");
}
void zbUnsetLogEvents()
{
    setCategory(Log.LogEvents, false, "LogEvents");
}
void zbUnsetLogIniFile()
{
    setCategory(Log.LogIniFile, false, "LogIniFile");
}
void zbUnsetLogTraceApp()
{
    setCategory(Log.LogTraceApp, false, "LogTraceApp");
}
void zbUnsetLogTracePackage()
{
    setCategory(Log.LogTracePackage, false, "LogTracePackage");
}

void zbHelp(const std::string& helpFile, int16_t helpCommand)
{
    TraceScope trace(Log.LogTracePackage, "zbHelp");
    if (helpFile.empty())
        RaiseStatus(StatusInvalidArgument, 1);
    InvokeWinHelp(helpFile, helpCommand, 0);
}

void zbHelpContext(const std::string& helpFile, int32_t helpContext)
{
    TraceScope trace(Log.LogTracePackage, "zbHelpContext");
    if (helpFile.empty())
        RaiseStatus(StatusInvalidArgument, 1);
    InvokeWinHelp(helpFile, platform::HelpCommand::Context, helpContext);
}

void InvokeWinHelp(const std::string& helpFile, int16_t command, int32_t data)
{
    TraceScope trace(Log.LogTracePackage, "InvokeWinHelp");
    // Without a help service the call does nothing and reports nothing. Negative data wraps in the
    // cast: -1 becomes 4294967295.
    if (platform::HelpService* help = platform::services().help)
        help->winHelp(helpFile, command, static_cast<uint32_t>(data));
}

bool zbIsMetricMeasure()
{
    TraceScope trace(Log.LogTracePackage, "zbIsMetricMeasure");
    requireInitialised();
    std::string value;
    IfbGetString("intl", "iMeasure", "", value);
    return value == "0";
}

std::string TwelveHourTime(const std::tm& time)
{
    char text[64];
    std::string marker;
    if (std::strftime(text, sizeof text, "%p", &time) > 0)
        marker = text;
    // A marker made of blanks counts as none. It is a copy, so text can be reused below.
    if (marker.find_first_not_of(' ') == std::string::npos)
        marker = time.tm_hour < 12 ? "AM" : "PM";
    // Hour 0 gives 11 % 12 + 1 = 12, hour 12 gives 23 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1
    // = 1.
    std::snprintf(text, sizeof text, "%02d:%02d ", (time.tm_hour + 11) % 12 + 1, time.tm_min);
    return text + marker;
}

} // namespace lumbra::support
