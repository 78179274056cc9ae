// libcups, loaded the first time a run asks the print system: libcups and what
// it brings (TLS, Kerberos, Avahi, D-Bus: some thirty libraries) are never
// loaded by --pdf or --text. The client calls it only through Cups().
#pragma once

#include <cups/cups.h>

#include <string>

namespace lumbra::print {

// Every libcups function the client uses.
// clang-format off
#define LUMBRA_CUPS_FUNCTIONS(X) \
    X(cupsGetDests2) \
    X(cupsFreeDests) \
    X(cupsGetOption) \
    X(cupsGetNamedDest) \
    X(cupsCopyDestInfo) \
    X(cupsFreeDestInfo) \
    X(cupsLastError) \
    X(cupsLastErrorString) \
    X(cupsFindDestDefault) \
    X(ippGetString) \
    X(cupsGetDestMediaByName) \
    X(cupsGetDestMediaDefault) \
    X(cupsGetDestMediaCount) \
    X(cupsGetDestMediaByIndex) \
    X(cupsLocalizeDestMedia) \
    X(httpConnect2) \
    X(cupsServer) \
    X(ippPort) \
    X(cupsEncryption) \
    X(httpClose) \
    X(cupsStartDestDocument) \
    X(cupsWriteRequestData) \
    X(cupsFinishDestDocument) \
    X(cupsCheckDestSupported) \
    X(cupsAddOption) \
    X(cupsFreeOptions) \
    X(cupsCreateDestJob) \
    X(cupsCancelDestJob) \
    X(cupsGetJobs2) \
    X(cupsFreeJobs)
// clang-format on

struct CupsLibrary {
#define LUMBRA_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    LUMBRA_CUPS_FUNCTIONS(LUMBRA_CUPS_POINTER)
#undef LUMBRA_CUPS_POINTER
    bool loaded = false; // false: the library or one of its functions is missing, and every pointer is null
    std::string problem; // why it is not loaded
};

// The library, loaded on the first call.
const CupsLibrary& Cups();

// The library, or support::PlatformError 482 "QUEUE: the print system cannot
// be used: why" when it is not there.
const CupsLibrary& CupsFor(const std::string& queue);

} // namespace lumbra::print
