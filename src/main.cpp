// lmbr: the program's entry. The modes without a window (--text, --help,
// --version) run before anything creates a GUI application; every other
// command line starts the windowed program.
#include "documents/settings_records.h"
#include "documents/startup.h"
#include "engine/text_mode.h"
#include "platform/qt/display_qt.h"
#include "platform/qt/services_qt.h"
#include "ui/lmbr_app.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The directory of the running executable, ending with the separator.
std::string programDirectory(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0 ? argv0 : "", ec);
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

// True when some argument is a file name rather than an option. Absolute
// paths begin with "/" here, so such a word is a name when the file exists.
bool namesFiles(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        std::error_code ec;
        if (!arg.empty() && arg[0] != '-' && (arg[0] != '/' || std::filesystem::exists(arg, ec)))
            return true;
    }
    return false;
}

// Without a display nobody can see a window: command-line printing then draws
// off screen. The interactive program cannot run at all.
bool choosePlatform(const std::vector<std::string>& args)
{
    using lumbra::platform::qt::environmentHasNoDisplay;
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const bool windowSystem = chosen.isEmpty() || chosen.startsWith("xcb") || chosen.startsWith("wayland");
    if (!windowSystem || !environmentHasNoDisplay())
        return true;
    if (namesFiles(args)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    std::fprintf(stderr, "lmbr: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                         "name files to print them, or use --text\n");
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // --text, --help and --version run before anything creates a GUI application.
    if (lumbra::engine::IsTextModeCommand(args))
        return lumbra::engine::RunTextMode(args, programDirectory(argc > 0 ? argv[0] : nullptr), std::cout,
                                           std::cerr);
    if (!choosePlatform(args))
        return 2;

    QApplication application(argc, argv);
    QApplication::setApplicationName("Lumbra");
    QApplication::setApplicationDisplayName(lumbra::documents::ApplicationTitle);
    QApplication::setApplicationVersion(lumbra::documents::ApplicationVersion);
    lumbra::platform::qt::QtServices services(lumbra::platform::qt::programInfo(argc, argv));
    lumbra::ui::LumbraApp program;
    return lumbra::documents::Main(program);
}
