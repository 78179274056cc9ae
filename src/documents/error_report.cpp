/*
 * Turns an unexpected error into one text and ends the program with it. ErrorReportText gathers
 * the error, the shared file set, the store's counts and the traced call list. LmbbError shows
 * that text in a message box, closes the log and runs the installed ending. The terminate handler
 * serves errors nobody caught: it first works out the number and text from the active exception,
 * then writes the report to the log and standard error without a message box, and aborts.
 */
#include "documents/error_report.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/settings_records.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace lumbra::documents {

using support::LineBreak;
using support::n;

namespace {

struct ErrorReportModule {
    std::function<void()> ending;
    bool terminating = false; // the terminate handler runs; a second call ends at once
};
ErrorReportModule reportModule;

constexpr const char* ReportProblemLines = "Please report this problem to the Lumbra project on its issue tracker,\r\n"
                                           "with the text of this message and the file that was being processed.";

// The error being handled as the report's number and text.
void describeCurrentException(int& number, std::string& text)
{
    // These defaults stand when terminate was called with no exception active.
    number = 0;
    text = "The program ended without an error being handled.";
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        // Rethrowing lets the handlers sort the error by type. The first match wins, so the
        // project's own types come before std::exception and the catch-all.
        std::rethrow_exception(current);
    } catch (const support::ApplicationError&) {
        number = support::ApplicationError::Number;
        // No text is needed: for this number the report prints Status and Reason instead.
        text.clear();
    } catch (const support::PlatformError& error) {
        number = error.number;
        text = error.text;
    } catch (const std::exception& error) {
        // The number stays 0, as these exceptions carry just a text.
        text = error.what();
    } catch (...) {
        text = "An error of unknown kind.";
    }
}

[[noreturn]] void onTerminate()
{
    // If building the report itself ends in terminate, the second call skips this block and goes
    // straight to the abort.
    if (!reportModule.terminating) {
        reportModule.terminating = true;
        try {
            int number = 0;
            std::string text;
            describeCurrentException(number, text);
            const std::string report = ErrorReportText(number, text);
            support::LobWriteMessageFrame(report);
            support::LobEnd(); // closing the log writes out its buffer
            std::string lines = "=====>\n" + report + "\n<=====\n";
            // Turns each "\r\n" into "\n" for standard error. After the erase, position at holds
            // the "\n", so the search can go on from there.
            for (std::size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at))
                lines.erase(at, 1);
            std::fwrite(lines.data(), 1, lines.size(), stderr);
            std::fflush(stderr);
        } catch (...) {
            // Nothing more can be saved; the abort below still ends the program.
        }
    }
    // A terminate handler must not return, so both paths end here.
    std::abort();
}

} // namespace

void InstallTerminateHandler()
{
    std::set_terminate(onTerminate);
}

std::string ErrorReportText(int errorNumber, const std::string& errorText)
{
    std::string text = std::string(ApplicationShortName) + " has been encountered an unexpected condition." + LineBreak;
    if (errorNumber == support::ApplicationError::Number) {
        text += "Status=" + n(support::Status) + " Reason=" + n(support::Reason) + LineBreak;
    } else {
        text += "Error number" + n(errorNumber) + "." + LineBreak;
        text += errorText + LineBreak;
    }

    // Only what is certainly valid is read: the report itself must not fail.
    const FileSetShared& files = FileSet();
    // Files count from 1, so 0 means none is shown. The range check keeps a stale index from
    // reading outside yFile.
    if (files.CurrentFile > 0 && files.CurrentFile <= files.UBound()) {
        text += std::string(LineBreak) + "Processing File " + files.yFile[files.CurrentFile] + LineBreak;
        const engine::SourceStore& store = App().Store;
        if (store.RecordCount > 0) {
            text += "Record =" + n(store.RecordCount) + LineBreak;
            text += "Statement =" + n(store.StatementCount) + LineBreak;
            text += "Token =" + n(store.TokenCount);
        }
    }

    const support::LogShared& log = support::Log;
    // Call levels start at 1, and the depth is held to the list's last index: depth 12 with a list
    // of 10 entries gives 9. An empty list gives at most -1, and the section is left out.
    const int depth = std::min<int>(log.CallDepth, static_cast<int>(log.CallList.size()) - 1);
    if (depth > 0) {
        text += std::string(LineBreak) + LineBreak + "Procedure Call-list...";
        for (int level = 1; level <= depth; ++level)
            text += LineBreak + log.CallList[static_cast<std::size_t>(level)];
    }

    text += std::string(LineBreak) + LineBreak + ApplicationTitle + " " + ApplicationVersion;
    text += std::string(LineBreak) + LineBreak + ReportProblemLines;
    return text;
}

void LmbbError(int errorNumber, const std::string& errorText)
{
    const std::string text = ErrorReportText(errorNumber, errorText);
    platform::MessageRequest request;
    request.text = text;
    request.icon = platform::MessageIcon::Stop;
    request.buttons = platform::MessageButtons::Ok;
    support::ShowMessage(request); // frames the text into the log first
    // The log is closed before the ending runs, because an ending may throw and never come back
    // here.
    support::LobEnd();
    if (reportModule.ending)
        reportModule.ending();
    // Leaves without running destructors or atexit handlers, so nothing else touches the state
    // that failed.
    std::_Exit(1);
}

void SetErrorReportEnding(std::function<void()> ending)
{
    reportModule.ending = std::move(ending);
}

} // namespace lumbra::documents
