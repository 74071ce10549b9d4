#pragma once
// The framework's ease routines: after the wait, an ease advances by game time, so it stands
// still while the time scale is 0. Start them on a host component:
//   host.StartRoutine(EaseObjectScript::EasyEase(obj, from, to, 0.3f, 0, "StrongEaseOut", true));
#include "CoreGameplay/ui/easing/EaseRoutines.h"
#include "platform/time.h"

namespace lumen {

namespace easing {
/// Game time: the scaled duration of the frame.
struct GameTimeClock {
    static float FrameSeconds() { return Time::DeltaTime(); }
};
}  // namespace easing

class EaseObjectScript : public easing::EaseRoutines<easing::GameTimeClock> {};

}  // namespace lumen
