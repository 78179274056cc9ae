// lmbr: the program's entry. --text, --help and --version run here, with
// nothing but the C++ run-time loaded. Printing to the built-in PDF printer
// (--pdf, or files when that is the printer) loads the printing module
// lmbr_print.so, without Qt; every other command line loads the windowed
// program lmbr_gui.so. Each module is found beside the executable or in the
// installed module folder.
#include "config.h"
#include "engine/text_mode.h"
#include "print/headless_choice.h"
#include "support/command_line.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The directory of the running executable, ending with the separator.
std::string programDirectory(const char* argv0)
{
    // /proc/self/exe names the executable's real path already: one readlink, not one per folder.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0 ? argv0 : "", ec);
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

using ModuleMain = int (*)(int, char**);

// Loads `file` and hands the command line to its C entry `entry`; `what` names
// the module in the message when it cannot be loaded.
int runModule(const std::string& directory, const char* file, const char* entry, const char* what, int argc,
              char** argv)
{
    std::string errors;
    const std::string installed = directory + lumbra::config::ModuleFolder + "/" + file;
    for (const std::string& candidate : {directory + file, installed}) {
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            errors += std::string("\n  ") + dlerror();
            continue;
        }
        if (auto run = reinterpret_cast<ModuleMain>(dlsym(module, entry)))
            return run(argc, argv);
        errors += "\n  " + candidate + ": no entry point";
    }
    std::fprintf(stderr, "lmbr: %s could not be loaded:%s\n", what, errors.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string directory = programDirectory(argc > 0 ? argv[0] : nullptr);
    if (lumbra::engine::IsTextModeCommand(args)) {
        // A file-size limit is a write error to report, not a signal that ends the program unheard.
        std::signal(SIGXFSZ, SIG_IGN);
#ifdef M_MMAP_THRESHOLD
        // The token store of each file (a few MB) comes from the heap and stays with it when
        // freed: the next file reuses its pages, and the last file's are returned once, at exit,
        // rather than mapped and unmapped for every file.
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
        lumbra::engine::OutputFile standardOutput(STDOUT_FILENO);
        std::ostream out(&standardOutput);
        return lumbra::engine::RunTextMode(args, directory, out, std::cerr);
    }
    // Printing follows the usual rules: a mistyped option prints nothing at all.
    const lumbra::support::PrintCommandLine line = lumbra::support::ParsePrintCommandLine(args);
    if (!line.usageError.empty()) {
        std::fprintf(stderr, "lmbr: %s (see lmbr --help)\n", line.usageError.c_str());
        return 2;
    }
    if (lumbra::print::PrintsWithoutWindows(line)) {
        std::signal(SIGXFSZ, SIG_IGN);
        return runModule(directory, "lmbr_print.so", "lumbra_print_main", "the printing module", argc, argv);
    }
    return runModule(directory, "lmbr_gui.so", "lumbra_gui_main", "the windowed program", argc, argv);
}
