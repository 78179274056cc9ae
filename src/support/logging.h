// The diagnostic log: entry, exit and message lines, written to a file or held
// in a queue of 100 lines until a file is opened.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumbra::support {

// Shared log state: the trace categories (switched by the zb helpers) and the
// call list printed by the error report.
struct LogShared {
    int16_t CallDepth = 0;                 // traced routines now active, never negative
    std::array<std::string, 101> CallList; // [d] = entry line at depth d; [0] stays empty
    bool LogDebug = false;                 // labelled diagnostic dumps
    bool LogEvents = false;                // window event handlers
    bool LogIniFile = false;               // settings-file transactions
    bool LogTraceApp = false;              // the application's own routines
    bool LogTracePackage = false;          // the support library
};
extern LogShared Log;

void LobInit();
void LobOpen(const std::string& fileName, const std::string& mode); // mode "A" or "S"
void LobClose();
void LobEnd();
void LobSetQueueing(int value); // True (-1) or False (0)
void LobWrite(std::string_view text);
void LobWriteExit(std::string_view text);

// "=====>", the text, "<=====" as one entry.
void LobWriteMessageFrame(std::string_view text);

// The file name of the open log, empty when none is open.
const std::string& LobFileName();
bool LobIsOpen();

// Writes the entry line now and the exit line when the routine returns normally.
// On an exception the exit line is left out, so the call list still shows the
// routine to the error report.
class TraceScope {
public:
    // name outlives the scope (a routine's name written as a literal): nothing is copied.
    TraceScope(bool enabled, const char* name);
    TraceScope(bool enabled, std::string name);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    std::string name() const { return m_literal != nullptr ? std::string(m_literal) : m_name; }

    bool m_enabled;
    int m_exceptions;
    const char* m_literal = nullptr;
    std::string m_name;
};

} // namespace lumbra::support
