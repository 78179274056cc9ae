// Program-wide helpers: the shared texts and switches set up first at start-up,
// the error-trap and fix-up-trap switches, the five trace category switches,
// help through the platform's help viewer, and the metric-units question.
// The two widget helpers (select a text box's text, a list box's horizontal
// extent) live with the windows in the ui layer.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace lumbra::support {

struct GlobalShared {
    std::string ProgramName;    // the executable's base name
    std::string ProgramPath;    // the executable's folder, always ending with the separator
    std::string ExecutableDate; // the executable's date, the platform's short date; empty when unknown
    std::string ExecutableTime; // "hh:mm AM/PM"; empty when unknown
    std::string CR = "\r";
    std::string LF = "\n";
    std::string CRLF = "\r\n";      // the separator of every composed multi-line text
    bool ErrorTrapsEnabled = true;  // event handlers catch errors and pass them to the error report
    bool FixUpTrapsEnabled = false; // repairable inconsistencies are reported instead of repaired
};
extern GlobalShared Global;

void zbInit();
// Returns the module to its state before zbInit (tests start from a clean module).
void zbReset();

void zbEnableErrorTraps();
void zbDisableErrorTraps();
void zbEnableFixUpTraps();
void zbDisableFixUpTraps();

void zbSetLogAll();
void zbUnsetLogAll();
void zbSetLogDebug();
void zbSetLogEvents();
void zbSetLogIniFile();
void zbSetLogTraceApp();
void zbSetLogTracePackage();
void zbUnsetLogDebug();
void zbUnsetLogEvents();
void zbUnsetLogIniFile();
void zbUnsetLogTraceApp();
void zbUnsetLogTracePackage();

// Help viewer commands are those of platform/help_commands.h.
void zbHelp(const std::string& helpFile, int16_t helpCommand);
void zbHelpContext(const std::string& helpFile, int32_t helpContext);
void InvokeWinHelp(const std::string& helpFile, int16_t command, int32_t data);

// True exactly when WIN.INI's [intl] iMeasure is "0".
bool zbIsMetricMeasure();

// "hh:mm AM" or "hh:mm PM" on the 12-hour clock: the locale's marker, or
// "AM"/"PM" when the locale has none (as many 24-hour locales do).
std::string TwelveHourTime(const std::tm& time);

} // namespace lumbra::support
