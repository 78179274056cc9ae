// The report of an unexpected condition: what was being processed and which
// traced routines were active. Shown once, logged, and the program ends.
#pragma once

#include <functional>
#include <string>

namespace lumbra::documents {

// The report's text for the error that was caught. For ApplicationError the
// condition is Status and Reason; for a platform error its number and text.
std::string ErrorReportText(int errorNumber, const std::string& errorText);

// Shows and logs the report, ends the log and ends the program. Never returns.
[[noreturn]] void LmbbError(int errorNumber, const std::string& errorText = std::string());

// What ends the program after the report; the default leaves at once with exit
// status 1 (nothing is saved). Tests install one that throws. An ending that
// returns is followed by the default.
void SetErrorReportEnding(std::function<void()> ending);

// Makes an error that no handler catches (error traps off) end the program
// with its report framed into the log and onto standard error, the log
// flushed and closed, and then the usual abort.
void InstallTerminateHandler();

} // namespace lumbra::documents
