// The program-wide status convention: every routine that detects a bad argument
// or state sets Status (and Reason) and raises ApplicationError.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace lumbra::support {

enum StatusCode : int16_t {
    StatusNone = 0,
    StatusAlreadyInitialized = 1,
    StatusNotInitialized = 2,
    StatusInvalidArgument = 3,
    StatusInvalidData = 4,
    StatusNotFound = 5,
    StatusInternalError = 6,
    StatusFileNotFound = 7,
    StatusAborted = 9,
    StatusAlreadyOpen = 10,
    StatusNotOpen = 11,
    StatusEndOfFile = 12,
    StatusIOError = 13,
    StatusDialogCancel = 15,
    StatusDialogOK = 16,
    StatusDialogRestore = 17,
    StatusProfileReadFailed = 18,
    StatusProfileWriteFailed = 19,
};

// Shared by the whole program; event handlers reset both to 0 on entry.
extern int16_t Status;
extern int16_t Reason;

// The one error that the error report describes through Status and Reason.
struct ApplicationError : std::exception {
    static constexpr int Number = 32000;
    const char* what() const noexcept override { return "Application-defined error"; }
};

// An error of a platform service, with the numbers the program tells apart:
// 482 printer error, 380 invalid property value, 6 overflow, 52..76 input/output.
struct PlatformError : std::exception {
    PlatformError(int number, std::string text) : number(number), text(std::move(text)) {}
    int number;
    std::string text;
    const char* what() const noexcept override { return text.c_str(); }
};

namespace PlatformErrorNumber {
inline constexpr int Overflow = 6;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIO = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int Printer = 482;
inline constexpr int NoDefaultPrinter = 28663; // the print-setup dialog finds no printer to offer
} // namespace PlatformErrorNumber

// Sets Status and Reason, then throws ApplicationError.
[[noreturn]] void RaiseStatus(int16_t status, int16_t reason = 0);

// n(x): a number's text with a leading blank when it is not negative.
std::string n(long long value);

// The line break of every composed multi-line text and every written file.
inline constexpr const char* LineBreak = "\r\n";

} // namespace lumbra::support
