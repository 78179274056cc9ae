#include "print/cups_default.h"

#include <cups/cups.h>
#include <dlfcn.h>

namespace lumbra::print {

namespace {

// libcups and what it brings (TLS, Kerberos, Avahi, D-Bus: some thirty
// libraries) is loaded only by a run that has to ask the print system, never
// by --pdf or --text.
struct Cups {
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
};

const Cups& cups()
{
    static const Cups loaded = [] {
        Cups functions;
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return functions;
        functions.getNamedDest = reinterpret_cast<decltype(&cupsGetNamedDest)>(dlsym(library, "cupsGetNamedDest"));
        functions.freeDests = reinterpret_cast<decltype(&cupsFreeDests)>(dlsym(library, "cupsFreeDests"));
        if (functions.getNamedDest == nullptr || functions.freeDests == nullptr)
            functions = Cups{};
        return functions;
    }();
    return loaded;
}

bool hasDestination(const char* name)
{
    const Cups& library = cups();
    if (library.getNamedDest == nullptr)
        return false;
    cups_dest_t* destination = library.getNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
    if (destination == nullptr)
        return false;
    library.freeDests(1, destination);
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
