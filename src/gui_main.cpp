// The windowed program, loaded by lmbr only when a command line needs windows,
// so that the modes without a window never load the GUI libraries.
#include "config.h"
#include "documents/settings_records.h"
#include "documents/startup.h"
#include "platform/qt/display_qt.h"
#include "platform/qt/services_qt.h"
#include "ui/lmbr_app.h"

#include <QApplication>

#include <cstdio>

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// The off-screen platform warns about every window it is asked to size; with
// command-line printing that is noise on standard error.
void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (qtDefaultHandler != nullptr)
        qtDefaultHandler(type, context, message);
}

// Without a display nobody can see a window: command-line printing (any
// command line but --open, options alone included) then draws off screen. The
// interactive program cannot run at all, nor on a platform that draws off
// screen: nobody could answer its Open dialog.
bool choosePlatform(const lumbra::platform::ProgramInfo& program)
{
    using lumbra::platform::qt::StartPlatform;
    const bool prints = !program.arguments.empty() && !program.openFiles;
    switch (lumbra::platform::qt::startPlatform(qgetenv("QT_QPA_PLATFORM").toStdString(), prints)) {
    case StartPlatform::AsChosen:
        return true;
    case StartPlatform::Offscreen:
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    case StartPlatform::Refuse:
        break;
    }
    std::fprintf(stderr, "lmbr: no display anyone can see (DISPLAY and WAYLAND_DISPLAY are unset, or the "
                         "platform draws off screen); name files to print them, or use --text\n");
    return false;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lumbra_gui_main(int argc, char** argv)
{
    if (!choosePlatform(lumbra::platform::qt::programInfo(argc, argv)))
        return 2;

    qtDefaultHandler = qInstallMessageHandler(filterQtMessages);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lumbra");
    QApplication::setDesktopFileName(lumbra::config::DesktopId);
    // No display name: X11 and Wayland would append it to every caption, the
    // main window's "Lumbra for Visual Basic - MAIN.BAS" included.
    QApplication::setApplicationVersion(lumbra::documents::ApplicationVersion);
    // Read again: QApplication has taken its own options (-platform NAME) off the command line.
    lumbra::platform::qt::QtServices services(lumbra::platform::qt::programInfo(argc, argv));
    lumbra::ui::LumbraApp program;
    return lumbra::documents::Main(program);
}
