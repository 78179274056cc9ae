/*
 * Looks up a print queue and keeps its libcups destination and description together for the life
 * of the object. The constructor gets both or throws, so whoever holds a CupsDest can use the two
 * pointers without testing them. The helper cupsFailure words the errors from the library's last
 * error text.
 */
#include "print/cups_dest.h"
#include "print/cups_library.h"

#include "support/status.h"

namespace lumbra::print {

std::string cupsFailure(const std::string& queue, const std::string& what)
{
    const CupsLibrary& cups = Cups();
    const char* reason = cups.loaded ? cups.cupsLastErrorString() : cups.problem.c_str();
    return queue + ": " + what + (reason != nullptr && *reason != '\0' ? std::string(": ") + reason : std::string());
}

CupsDest::CupsDest(const std::string& queue) : m_name(queue)
{
    const CupsLibrary& cups = CupsFor(queue);
    m_dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (m_dest == nullptr) {
        const ipp_status_t status = cups.cupsLastError();
        // A null destination with a success status also counts as a missing queue; other errors
        // mean the print system did not answer properly.
        const bool missing = status == IPP_STATUS_ERROR_NOT_FOUND || status <= IPP_STATUS_OK_EVENTS_COMPLETE;
        throw support::PlatformError(support::PlatformErrorNumber::Printer,
                                     missing ? queue + ": there is no such print queue"
                                             : cupsFailure(queue, "the print system cannot be reached"));
    }
    m_info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
    if (m_info == nullptr) {
        // The text is taken before the free. The destination is freed here because a throwing
        // constructor does not run the destructor.
        const std::string text = cupsFailure(queue, "the queue cannot be asked");
        cups.cupsFreeDests(1, m_dest);
        throw support::PlatformError(support::PlatformErrorNumber::Printer, text);
    }
}

CupsDest::~CupsDest()
{
    Cups().cupsFreeDestInfo(m_info);
    Cups().cupsFreeDests(1, m_dest);
}

} // namespace lumbra::print
