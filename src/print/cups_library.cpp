/*
 * Loads libcups at run time and hands out one table of its functions, filled by the first call to
 * Cups(). A failed load is kept with its reason and not tried again in the same run. Cups()
 * returns the table even then, so its callers must know that it is loaded; CupsFor makes that
 * check and throws.
 */
#include "print/cups_library.h"

#include "support/status.h"

#include <dlfcn.h>

namespace lumbra::print {

const CupsLibrary& Cups()
{
    static const CupsLibrary loaded = [] {
        CupsLibrary library;
        void* handle = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            library.problem = why != nullptr ? why : "libcups.so.2 cannot be loaded";
            return library;
        }
        bool complete = true;
// Goes through the header's function list; with several functions missing, the problem names the
// first.
#define LUMBRA_CUPS_LOOKUP(name)                                                                                       \
    library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                                        \
    if (library.name == nullptr && complete) {                                                                         \
        complete = false;                                                                                              \
        library.problem = std::string("libcups.so.2 has no ") + #name;                                                 \
    }
        LUMBRA_CUPS_FUNCTIONS(LUMBRA_CUPS_LOOKUP)
#undef LUMBRA_CUPS_LOOKUP
        if (!complete) {
            // One missing function empties the whole table, so that the loaded flag alone vouches
            // for every pointer. The reason is saved first because the assignment clears it.
            const std::string problem = library.problem;
            library = CupsLibrary{};
            library.problem = problem;
            return library;
        }
        library.loaded = true;
        return library;
    }();
    return loaded;
}

const CupsLibrary& CupsFor(const std::string& queue)
{
    const CupsLibrary& library = Cups();
    if (!library.loaded)
        throw support::PlatformError(support::PlatformErrorNumber::Printer,
                                     queue + ": the print system cannot be used: " + library.problem);
    return library;
}

} // namespace lumbra::print
