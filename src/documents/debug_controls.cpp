/*
 * Carries the Debug menu's choices into the support layer: error traps, fix-up traps, trace
 * categories and the log file. The trap switches and a successful log opening also save their
 * setting here, while a category change alters just the running flags that TraceCategoryOn reads
 * back. Opening a log asks about appending first, then opens, then saves the name, in that order.
 */
#include "documents/debug_controls.h"

#include "documents/settings_keys.h"
#include "documents/settings_records.h"
#include "engine/state.h"
#include "support/global.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <filesystem>
#include <system_error>

namespace lumbra::documents {

void LmbbDisableEnableErrorTraps(bool checked)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbDisableEnableErrorTraps");
    if (checked)
        support::zbDisableErrorTraps();
    else
        support::zbEnableErrorTraps();
    keys::save(keys::DisableErrorTraps, checked);
}

void LmbbDisableEnableFixUpTraps(bool checked)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbDisableEnableFixUpTraps");
    if (checked)
        support::zbEnableFixUpTraps();
    else
        support::zbDisableFixUpTraps();
    // Must follow the switch above: it copies the new value, so taken earlier it would leave the
    // analysis one click behind.
    engine::Bab.FixUpTrapsEnabled = support::Global.FixUpTrapsEnabled; // the analysis keeps its own copy
    keys::save(keys::EnableFixUpTraps, checked);
}

void LmbbSetTraceCategory(TraceCategory category, bool on)
{
    using namespace support;
    switch (category) {
    case TraceCategory::Events:
        on ? zbSetLogEvents() : zbUnsetLogEvents();
        break;
    case TraceCategory::IniFile:
        on ? zbSetLogIniFile() : zbUnsetLogIniFile();
        break;
    case TraceCategory::Miscellaneous:
        on ? zbSetLogDebug() : zbUnsetLogDebug();
        break;
    case TraceCategory::TraceApplication:
        on ? zbSetLogTraceApp() : zbUnsetLogTraceApp();
        break;
    case TraceCategory::TracePackages:
        on ? zbSetLogTracePackage() : zbUnsetLogTracePackage();
        break;
    }
}

bool TraceCategoryOn(TraceCategory category)
{
    const support::LogShared& log = support::Log;
    switch (category) {
    case TraceCategory::Events:
        return log.LogEvents;
    case TraceCategory::IniFile:
        return log.LogIniFile;
    case TraceCategory::Miscellaneous:
        return log.LogDebug;
    case TraceCategory::TraceApplication:
        return log.LogTraceApp;
    case TraceCategory::TracePackages:
        return log.LogTracePackage;
    }
    // Reached just for a value outside the enumeration, since each named category returns above.
    return false;
}

bool OpenChosenLogFile(const std::string& fileName)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbOpenLogFile");
    if (fileName.empty())
        return false;
    // "S" stands for a new file and for a No answer alike; Yes alone turns it into "A". No does
    // not cancel the opening.
    std::string mode = "S";
    std::error_code error;
    // The error_code form does not throw: a path that cannot be examined counts as absent, so no
    // question is asked and LobOpen meets the problem.
    if (std::filesystem::exists(fileName, error)) {
        platform::MessageRequest ask;
        ask.text = "Do you want to Append?";
        ask.buttons = platform::MessageButtons::YesNo;
        ask.icon = platform::MessageIcon::Question;
        if (support::ShowMessage(ask) == platform::MessageAnswer::Yes)
            mode = "A";
    }
    try {
        support::LobOpen(fileName, mode);
    } catch (const support::PlatformError& failure) {
        // A log that cannot be written is no reason to end the program.
        support::ShowMessage("The log file could not be opened." + std::string(support::LineBreak) + failure.text,
                             platform::MessageIcon::Exclamation);
        return false;
    }
    // Saved after the opening succeeded, so a failed choice leaves the earlier name in the
    // settings.
    keys::save(keys::LogFile, fileName);
    return true;
}

void LmbbCloseLogFile()
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbCloseLogFile");
    // The check lets the command be called with no log open.
    if (support::LobIsOpen())
        support::LobClose();
}

} // namespace lumbra::documents
