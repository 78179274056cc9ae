#include "platform/qt/display_qt.h"

#include <QGuiApplication>

#include <cstdlib>

namespace lumbra::platform::qt {

namespace {
bool unsetOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}
}  // namespace

bool environmentHasNoDisplay()
{
    return unsetOrEmpty("DISPLAY") && unsetOrEmpty("WAYLAND_DISPLAY");
}

bool interactionImpossible()
{
    if (QGuiApplication::instance() == nullptr)
        return true;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return true;
    if (platform.startsWith(QLatin1String("xcb")) || platform.startsWith(QLatin1String("wayland")))
        return environmentHasNoDisplay();
    return false;
}

}  // namespace lumbra::platform::qt
