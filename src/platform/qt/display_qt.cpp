/*
 * Decides from the environment and the Qt platform's name whether windows can be seen and
 * answered. startPlatform works from the chosen name alone and needs no application object;
 * interactionImpossible asks the running one.
 */
#include "platform/qt/display_qt.h"

#include <QGuiApplication>

#include <cstdlib>

namespace lumbra::platform::qt {

namespace {
bool unsetOrEmpty(const char* name)
{
    // A variable set to nothing counts as not set, so DISPLAY="" names no display.
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}
} // namespace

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

StartPlatform startPlatform(const std::string& chosen, bool namesFiles)
{
    // Only the beginning is compared, so a name with options after it, such as "xcb:...", still
    // matches.
    const auto startsWith = [&chosen](const char* prefix) { return chosen.rfind(prefix, 0) == 0; };
    const bool closesItself = !unsetOrEmpty("LUMBRA_CLOSE_WHEN_SHOWN");
    if (startsWith("offscreen") || startsWith("minimal"))
        return namesFiles || closesItself ? StartPlatform::AsChosen : StartPlatform::Refuse;
    const bool windowSystem = chosen.empty() || startsWith("xcb") || startsWith("wayland");
    if (!windowSystem || !environmentHasNoDisplay())
        return StartPlatform::AsChosen;
    // With nothing chosen and no display, named files give Offscreen and a start without files
    // gives Refuse.
    return namesFiles ? StartPlatform::Offscreen : StartPlatform::Refuse;
}

} // namespace lumbra::platform::qt
