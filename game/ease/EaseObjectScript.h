#pragma once
// The table's ease routines: after the wait (game time), an ease advances by real frame time, so
// obstacles finish their animation even while the time scale is 0. Start them on a host component:
//   host.StartRoutine(game::EaseObjectScript::EasyEaseSize(obj, small, big, 0.2f, 0,
//   "BackEaseOut"));
#include "CoreGameplay/ui/easing/EaseRoutines.h"
#include "platform/time.h"

namespace lumen {

namespace easing {
/// Real time: the unscaled duration of the frame.
struct RealTimeClock {
    static float FrameSeconds() { return Time::UnscaledDeltaTime(); }
};
}  // namespace easing

namespace game {
class EaseObjectScript : public easing::EaseRoutines<easing::RealTimeClock> {};
}  // namespace game

}  // namespace lumen
