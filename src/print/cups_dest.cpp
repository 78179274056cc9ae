#include "print/cups_dest.h"

#include "support/status.h"

namespace lumbra::print {

std::string cupsFailure(const std::string& queue, const std::string& what)
{
    const char* reason = cupsLastErrorString();
    return queue + ": " + what + (reason != nullptr && *reason != '\0' ? std::string(": ") + reason : std::string());
}

CupsDest::CupsDest(const std::string& queue) : m_name(queue)
{
    m_dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (m_dest == nullptr) {
        const bool missing = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
        throw support::PlatformError(support::PlatformErrorNumber::Printer,
                                     missing ? queue + ": there is no such print queue"
                                             : cupsFailure(queue, "the print system cannot be reached"));
    }
    m_info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
    if (m_info == nullptr) {
        const std::string text = cupsFailure(queue, "the queue cannot be asked");
        cupsFreeDests(1, m_dest);
        throw support::PlatformError(support::PlatformErrorNumber::Printer, text);
    }
}

CupsDest::~CupsDest()
{
    cupsFreeDestInfo(m_info);
    cupsFreeDests(1, m_dest);
}

}  // namespace lumbra::print
