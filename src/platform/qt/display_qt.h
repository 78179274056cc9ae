// Whether a person can see and answer windows on this run.
#pragma once

namespace lumbra::platform::qt {

// True when the environment names no display (DISPLAY and WAYLAND_DISPLAY unset).
bool environmentHasNoDisplay();

// True when no one can answer a window: the running Qt platform draws off
// screen (offscreen, minimal), or the environment has no display.
bool interactionImpossible();

}  // namespace lumbra::platform::qt
