/*
 * Builds log lines and sends them to the open file, or to the queue while no file is open. LobInit
 * starts the timer and the queue, LobOpen moves queued lines into the file, LobClose returns to
 * queueing, and LobEnd finishes the log. Output goes through LobWrite, which also maintains the
 * call depth and call list in Log from the "->" and "<-" marks that TraceScope supplies. LobOpen,
 * LobClose and LobSetQueueing raise on a wrong state, whereas LobInit and LobEnd only set Status.
 */
#include "support/logging.h"

#include "config.h"
#include "platform/services.h"
#include "support/status.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>

namespace lumbra::support {

LogShared Log;

namespace {

constexpr int QueueSlots = 100;
constexpr std::size_t OutputBuffer = 8192;
constexpr const char* Identification = "logging: Lumbra log writer " LUMBRA_VERSION;
constexpr const char* StatusIdentification = "status: Lumbra status convention " LUMBRA_VERSION;
constexpr const char* SharedIdentification = "logshared: Lumbra trace categories and call list " LUMBRA_VERSION;

// fclose also flushes, so resetting the pointer is what gets the last buffered lines into the
// file.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct LogModule {
    bool initialised = false;
    std::unique_ptr<std::FILE, FileCloser> file;
    std::unique_ptr<char[]> buffer;
    std::string fileName;
    std::array<std::string, QueueSlots + 1> queue; // slots 1..100
    int queueCount = 0;
    bool queueing = false;
    uint32_t startTime = 0;
};
LogModule module;

// The count is kept to 32 bits and may wrap; elapsed allows for that.
uint32_t ticks()
{
    if (platform::Clock* clock = platform::services().clock)
        return clock->tickCount();
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

long long elapsed()
{
    // Unsigned subtraction stays right across one wrap: start 4294967290 and now 10 give 16.
    return static_cast<uint32_t>(ticks() - module.startTime);
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// mm-dd-yyyy
std::string dateText(const std::tm& t)
{
    char text[32];
    // tm_mon counts from 0 and tm_year from 1900, hence the two corrections.
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
    return text;
}

// hh:mm:ss, 24-hour
std::string timeText(const std::tm& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Needs an open file. The length is passed because a string_view need not end in a zero byte, and
// the binary open modes keep the line break exactly as written.
void writeRaw(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), module.file.get());
    std::fwrite("\r\n", 1, 2, module.file.get());
}

void clearQueue()
{
    for (auto& slot : module.queue)
        slot.clear();
    module.queueCount = 0;
}

} // namespace

void LobInit()
{
    if (module.initialised) {
        Status = StatusAlreadyInitialized;
        return;
    }
    module.initialised = true;
    // The start time must be taken before the first line asks for elapsed time, and queueing must
    // be on before LobWrite below, or the opening lines would be dropped.
    module.startTime = ticks();
    module.file.reset();
    module.fileName.clear();
    module.queueing = true;
    clearQueue();
    const std::tm now = localNow();
    LobWrite(std::string(Identification) + LineBreak + StatusIdentification + LineBreak + SharedIdentification +
             LineBreak + " Date=" + dateText(now) + LineBreak + " Time=" + timeText(now) + LineBreak +
             " Timer=" + n(elapsed()));
}

void LobOpen(const std::string& fileName, const std::string& mode)
{
    // With package tracing on, this entry line is written before the file exists, so it lands in
    // the queue and appears among the emitted lines; the exit line goes straight to the file.
    TraceScope trace(Log.LogTracePackage, "LobOpen");
    if (!module.initialised)
        RaiseStatus(StatusNotInitialized);
    if (module.file)
        RaiseStatus(StatusAlreadyOpen);
    if (mode != "A" && mode != "S")
        RaiseStatus(StatusInvalidArgument, 2);

    std::string name = fileName;
    if (name.empty()) {
        const std::string& program = platform::services().program.name;
        name = (program.empty() ? std::string("LMBR") : program) + ".LOG";
    }
    // "A" keeps the old content and appends; "S" starts an empty file. A failed open throws before
    // the module has changed, so the queued lines survive for another attempt.
    std::FILE* file = std::fopen(name.c_str(), mode == "A" ? "ab" : "wb");
    if (!file)
        throw PlatformError(PlatformErrorNumber::PathFileAccess, "Path/File access error: " + name);
    // The stream uses this memory until it is closed, so the buffer may be replaced only while no
    // file is open, which the check above ensures. setvbuf has to come before the first write.
    module.buffer = std::make_unique<char[]>(OutputBuffer);
    std::setvbuf(file, module.buffer.get(), _IOFBF, OutputBuffer);
    module.file.reset(file);
    module.fileName = name;

    if (module.queueCount > 0) {
        writeRaw("-----Emitting Queued Messages-----");
        // Goes by slot number from 1 and stops at the first slot that is empty or holds only
        // blanks.
        for (int slot = 1; slot <= QueueSlots; ++slot) {
            const std::string& line = module.queue[slot];
            if (line.find_first_not_of(' ') == std::string::npos)
                break;
            writeRaw(line);
        }
        writeRaw("-----End Emitting Queued Messages-----");
        clearQueue();
    }
}

void LobClose()
{
    TraceScope trace(Log.LogTracePackage, "LobClose");
    if (!module.initialised)
        RaiseStatus(StatusNotInitialized);
    if (!module.file)
        RaiseStatus(StatusNotOpen);
    module.file.reset();
    module.fileName.clear();
    // The module stays initialised, so LobOpen may follow. With tracing and queueing on, this
    // routine's own exit line is written after this point and starts the new queue.
    clearQueue();
}

void LobEnd()
{
    if (module.initialised) {
        const std::tm now = localNow();
        // Written before the file closes so that it is the last line there. Without a file it goes
        // to the queue if queueing is on, and Status becomes StatusNotOpen.
        LobWrite("Date=" + dateText(now) + " Time=" + timeText(now) + " Timer=" + n(elapsed()));
        if (module.file) {
            module.file.reset();
            module.fileName.clear();
        } else {
            Status = StatusNotOpen;
        }
    } else {
        Status = StatusNotInitialized;
    }
    module.initialised = false;
}

void LobSetQueueing(int value)
{
    TraceScope trace(Log.LogTracePackage, "LobSetQueueing");
    if (Log.LogTracePackage)
        LobWrite("Queueing=" + n(value));
    if (!module.initialised)
        RaiseStatus(StatusNotInitialized);
    if (value != -1 && value != 0)
        RaiseStatus(StatusInvalidArgument);
    // Switching off stops new lines from being held while no file is open; lines already queued
    // stay for the next LobOpen.
    module.queueing = value != 0;
}

// Has no initialised check, so it can be called at any time: with neither file nor queueing the
// line is dropped, but the depth is still counted.
void LobWrite(std::string_view text)
{
    std::string line;
    const std::string_view head = text.substr(0, 2);
    if (head != "->" && head != "<-") {
        line.reserve(text.size() + 1);
        line += ' ';
        line += text;
    } else {
        if (head == "->") {
            // Raised before the prefix is built, while an exit lowers it first. Entering a routine
            // from depth 0 prints 001 and leaving it prints 000, as in "0001234, 001, ->LobOpen".
            ++Log.CallDepth;
            // Routines nested deeper than the list stay counted but unlisted.
            if (Log.CallDepth > 0 && Log.CallDepth < static_cast<int>(Log.CallList.size()))
                Log.CallList[Log.CallDepth] = std::string(text);
        } else if (--Log.CallDepth < 0) {
            // An exit without a matching entry stops at 0, so the depth cannot go negative. Exits
            // leave old CallList texts in place; only slots up to CallDepth are current.
            Log.CallDepth = 0;
        }
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%07lld, %03d, ", elapsed(), static_cast<int>(Log.CallDepth));
        line = prefix;
        line += text;
    }

    if (module.file) {
        writeRaw(line);
    } else if (module.queueing) {
        // The 101st line goes back to slot 1 over the oldest one, so the queue holds the newest
        // 100.
        if (++module.queueCount > QueueSlots)
            module.queueCount = 1;
        module.queue[module.queueCount] = std::move(line);
    }
}

// A text that starts with "<-" keeps its mark in front, so LobWrite treats the result as an exit
// and lowers the depth.
void LobWriteExit(std::string_view text)
{
    LobWrite(std::string(text) + " Status=" + n(Status) + " Reason=" + n(Reason));
}

void LobWriteMessageFrame(std::string_view text)
{
    LobWrite(std::string("=====>") + LineBreak + std::string(text) + LineBreak + "<=====");
}

const std::string& LobFileName()
{
    // The reference follows later opens and closes; a caller that needs the name after LobClose
    // must copy it.
    return module.fileName;
}

bool LobIsOpen()
{
    return module.file != nullptr;
}

// The flag is fixed here, so entry and exit lines stay paired even if the category changes
// meanwhile. A disabled scope skips the exception count because the destructor then never looks at
// it.
TraceScope::TraceScope(bool enabled, const char* name)
    : m_enabled(enabled), m_exceptions(enabled ? std::uncaught_exceptions() : 0), m_literal(name)
{
    if (m_enabled)
        LobWrite("->" + this->name());
}

TraceScope::TraceScope(bool enabled, std::string name)
    : m_enabled(enabled), m_exceptions(std::uncaught_exceptions()), m_name(std::move(name))
{
    if (m_enabled)
        LobWrite("->" + m_name);
}

TraceScope::~TraceScope()
{
    // A higher count than at entry means this scope is being unwound, so the depth stays raised
    // too. Comparing counts, not testing for zero, lets a routine called during unwinding still
    // log its normal exit.
    if (m_enabled && std::uncaught_exceptions() == m_exceptions)
        LobWriteExit("<-" + name());
}

} // namespace lumbra::support
