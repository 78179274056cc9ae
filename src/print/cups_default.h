// The print system's own answer to "which queue is the default": asked of
// CUPS without loading any window library.
#pragma once

#include <string>

namespace lumbra::print {

// Whether the print system names a default queue (lpoptions, $PRINTER or the
// server's default). False when there is none or no server answers.
bool SystemHasDefaultPrinter();

// Whether the print system knows a queue of this name.
bool SystemHasPrinter(const std::string& name);

}  // namespace lumbra::print
