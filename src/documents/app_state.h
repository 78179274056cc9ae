// The application's own working state: the source store of the shown file, the
// input file read on demand, the texts kept from start-up and the closing flag.
#pragma once

#include "engine/sourcefile.h"
#include "engine/store.h"

#include <optional>
#include <string>

namespace lumbra::documents {

struct AppShared {
    engine::SourceStore Store;                   // records, statements and tokens of the shown file
    std::optional<engine::SourceFile> InputFile; // open while the shown file is read on demand
    std::string StartupDate;                     // the start-up date in the short date format
    std::string PrintTime;                       // time of the print in work; empty between prints
    std::string HelpFileName;                    // the help file when it exists; else empty
    std::string DefaultPrinterFontName;          // the printer's first Courier face, else its first face
    bool AppClosing = false;                     // the program is closing; further closes are refused
    bool InputRefused = false;                   // the shown file is not Basic source (binary): it is not printed
    bool InputIncomplete = false;                // reading the shown file stopped at a record it could not read
};

AppShared& App();

} // namespace lumbra::documents
