// The Debug menu's commands: the two trap switches, the log file and the five
// trace categories, with the settings each one keeps.
#pragma once

#include <string>

namespace lumbra::documents {

enum class TraceCategory { Events, IniFile, Miscellaneous, TraceApplication, TracePackages };

// checked: the item's new check mark. Both save it to [Debug].
void LmbbDisableEnableErrorTraps(bool checked);
void LmbbDisableEnableFixUpTraps(bool checked);

// Switches the category to match its item's check mark.
void LmbbSetTraceCategory(TraceCategory category, bool on);
bool TraceCategoryOn(TraceCategory category);

// The log file chosen in the Log File dialog: asks whether to append when it
// exists, opens it and saves its name as [Debug] LogFile. False when it could
// not be opened (the reason was shown).
bool OpenChosenLogFile(const std::string& fileName);
void LmbbCloseLogFile();

} // namespace lumbra::documents
