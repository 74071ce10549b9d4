#pragma once
// Member definitions of EaseRoutines; included only by the EaseObjectScript.cpp of each module,
// which instantiates them for its own clock.
#include <string_view>
#include <utility>

#include "CoreGameplay/ui/easing/EaseRoutines.h"
#include "platform/log.h"

namespace lumen::easing {

namespace ease_detail {

// What a routine writes: one transform property, set through the setter of the chosen space,
// mixed from start to end by the ease factor while running and set to end exactly at the end.
template <class Value>
struct Writer {
    Value start, end;
    void (Transform::*set)(Value);
    Value (*mix)(Value, Value, float);
    void Step(Transform& t, float e) const { (t.*set)(mix(start, end, e)); }
    void End(Transform& t) const { (t.*set)(end); }
};

inline EaseFactor ResolveFactor(EaseTarget target, std::string_view routine,
                                const std::string& easeType) {
    const EaseFactor factor = FindEaseFactor(target, easeType);
    // Not fatal: the object holds its start value and still lands on the end value.
    if (!factor) log::Error("Ease name not accepted, start value held: ", routine, " ", easeType);
    return factor;
}

}  // namespace ease_detail

template <class Clock>
template <class Value>
Routine EaseRoutines<Clock>::Run(Ref<SceneObject> obj, float duration, float waitTime,
                                 EaseFactor factor, ease_detail::Writer<Value> writer) {
    co_await WaitSeconds{waitTime};
    float t = 0;
    float e = 0;
    while (t < duration) {
        if (factor) e = factor(t, duration);
        if (SceneObject* o = obj.get()) writer.Step(o->transform(), e);
        t += Clock::FrameSeconds();
        co_await NextFrame{};
    }
    if (SceneObject* o = obj.get()) writer.End(o->transform());
}

template <class Clock>
Routine EaseRoutines<Clock>::EasyEase(Ref<SceneObject> obj, Vec3 startPos, Vec3 endPos,
                                      float duration, float waitTime, std::string easeType,
                                      bool localPos) {
    const EaseFactor factor =
        ease_detail::ResolveFactor(EaseTarget::Position, "EasyEase", easeType);
    const auto set = localPos ? &Transform::SetLocalPosition : &Transform::SetPosition;
    return Run(std::move(obj), duration, waitTime, factor,
               ease_detail::Writer<Vec3>{startPos, endPos, set, &Vec3::Lerp});
}

template <class Clock>
Routine EaseRoutines<Clock>::EasyEaseSize(Ref<SceneObject> obj, Vec3 startSize, Vec3 endSize,
                                          float duration, float waitTime, std::string easeType) {
    const EaseFactor factor =
        ease_detail::ResolveFactor(EaseTarget::Size, "EasyEaseSize", easeType);
    return Run(
        std::move(obj), duration, waitTime, factor,
        ease_detail::Writer<Vec3>{startSize, endSize, &Transform::SetLocalScale, &Vec3::Lerp});
}

template <class Clock>
Routine EaseRoutines<Clock>::EasyEaseRotate(Ref<SceneObject> obj, Vec3 startRotation,
                                            Vec3 endRotation, float duration, float waitTime,
                                            std::string easeType, bool localRotation) {
    const EaseFactor factor =
        ease_detail::ResolveFactor(EaseTarget::Rotation, "EasyEaseRotate", easeType);
    const auto set = localRotation ? &Transform::SetLocalRotation : &Transform::SetRotation;
    // Converted once; Euler() turns degrees into radians with the single-precision pi / 180.
    return Run(std::move(obj), duration, waitTime, factor,
               ease_detail::Writer<Quat>{Quat::Euler(startRotation), Quat::Euler(endRotation), set,
                                         &Quat::SlerpUnclamped});
}

}  // namespace lumen::easing
