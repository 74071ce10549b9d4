#pragma once
// The three ease routines, written once for any clock. A clock is a type with a static
// FrameSeconds(): how far the running time of an ease advances in one frame. Each module names
// its own routines by deriving from EaseRoutines<its clock> (see EaseObjectScript.h of the
// framework and of the table); the members are compiled in that module's EaseObjectScript.cpp.
//
// Every routine first waits `waitTime` s of game time (at least one frame), then writes
// start + (end - start) * factor once per frame while its running time is below `duration`
// (the first write is the factor at t = 0; nothing is clamped, so Back and Elastic overshoot),
// and finally writes the end value exactly, once. A name the routine does not accept holds the
// start value until that end write. Nothing is written once `obj` is destroyed; the routine
// still runs out its duration.
#include <string>

#include "CoreGameplay/ui/easing/EasingFunctions.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace lumen::easing {

namespace ease_detail {
template <class Value>
struct Writer;
}

template <class Clock>
class EaseRoutines {
public:
    EaseRoutines() = delete;

    /// Eases the local (localPos) or world position. Accepts the Strong, Back and Bounce
    /// In/Out names and "LinearEaseNone".
    [[nodiscard]] static Routine EasyEase(Ref<SceneObject> obj, Vec3 startPos, Vec3 endPos,
                                          float duration, float waitTime, std::string easeType,
                                          bool localPos);
    /// Eases the local scale. Accepts the Strong, Back and Elastic In/Out names.
    [[nodiscard]] static Routine EasyEaseSize(Ref<SceneObject> obj, Vec3 startSize, Vec3 endSize,
                                              float duration, float waitTime, std::string easeType);
    /// Eases the local (localRotation) or world rotation between Euler angles in degrees by
    /// unclamped spherical interpolation. Accepts the Strong, Back, Bounce and Elastic In/Out
    /// names.
    [[nodiscard]] static Routine EasyEaseRotate(Ref<SceneObject> obj, Vec3 startRotation,
                                                Vec3 endRotation, float duration, float waitTime,
                                                std::string easeType, bool localRotation);

private:
    template <class Value>
    static Routine Run(Ref<SceneObject> obj, float duration, float waitTime, EaseFactor factor,
                       ease_detail::Writer<Value> writer);
};

}  // namespace lumen::easing
