// One queue looked up in the print system, with the description libcups needs
// to build jobs and answer media questions for it. Used by the CUPS client only.
#pragma once

#include <cups/cups.h>

#include <string>

namespace lumbra::print {

class CupsDest {
public:
    // Throws support::PlatformError 482 "QUEUE: reason" when the queue does not
    // exist or the print system cannot be reached.
    explicit CupsDest(const std::string& queue);
    ~CupsDest();
    CupsDest(const CupsDest&) = delete;
    CupsDest& operator=(const CupsDest&) = delete;

    cups_dest_t* dest() const { return m_dest; }
    cups_dinfo_t* info() const { return m_info; }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    cups_dest_t* m_dest = nullptr;
    cups_dinfo_t* m_info = nullptr;
};

// "QUEUE: what: cupsLastErrorString()", the text of every failure of the client.
std::string cupsFailure(const std::string& queue, const std::string& what);

} // namespace lumbra::print
