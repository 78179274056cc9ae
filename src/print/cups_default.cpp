#include "print/cups_default.h"

#include <cups/cups.h>

namespace lumbra::print {

namespace {

bool hasDestination(const char* name)
{
    cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
    if (destination == nullptr)
        return false;
    cupsFreeDests(1, destination);
    return true;
}

}  // namespace

bool SystemHasDefaultPrinter()
{
    return hasDestination(nullptr);
}

bool SystemHasPrinter(const std::string& name)
{
    return !name.empty() && hasDestination(name.c_str());
}

}  // namespace lumbra::print
