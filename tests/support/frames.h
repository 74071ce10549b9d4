#pragma once
// Runs the current engine as a headless run does (whole 1/60 s frames), and presses its buttons.
#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/time.h"

namespace lumen::support {

/// Runs the frames that `seconds` of game time take at 60 frames a second (rounded).
inline void RunFrames(double seconds) {
    for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) Engine::Current().Frame();
}

/// Runs frames until game time has moved on by `seconds` (the time scale counts).
inline void RunGameTime(float seconds) {
    const float end = Time::GameTime() + seconds;
    while (Time::GameTime() < end - 1e-4f) Engine::Current().Frame();
}

/// Clicks the button on the object called `name`, as a tap would; false when there is none.
inline bool ClickButton(const char* name) {
    SceneObject* o = FindObject(name);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) return false;
    b->Click();
    return true;
}

}  // namespace lumen::support
