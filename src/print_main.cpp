// Printing without windows, loaded by lmbr only when a command line prints to
// the built-in PDF printer, so that --text and the other modes never load the
// PDF writer's libraries (fontconfig, FreeType, HarfBuzz).
#include "print/headless.h"
#include "support/command_line.h"

#include <string>
#include <vector>

extern "C" __attribute__((visibility("default"))) int lumbra_print_main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const lumbra::support::PrintCommandLine line = lumbra::support::ParsePrintCommandLine(args);
    return lumbra::print::RunHeadless(lumbra::print::HeadlessProgramInfo(argc, argv, line));
}
