// Whether a person can see and answer windows on this run.
#pragma once

#include <string>

namespace lumbra::platform::qt {

// True when the environment names no display (DISPLAY and WAYLAND_DISPLAY unset).
bool environmentHasNoDisplay();

// True when no one can answer a window: the running Qt platform draws off
// screen (offscreen, minimal), or the environment has no display.
bool interactionImpossible();

// How lmbr starts on the Qt platform named by QT_QPA_PLATFORM (empty: Qt's own
// choice). Printing named files needs nobody; the interactive program needs a
// screen someone sees, unless LUMBRA_CLOSE_WHEN_SHOWN makes it close itself.
enum class StartPlatform { AsChosen, Offscreen, Refuse };
StartPlatform startPlatform(const std::string& chosen, bool namesFiles);

} // namespace lumbra::platform::qt
