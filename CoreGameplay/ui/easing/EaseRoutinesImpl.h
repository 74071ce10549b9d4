#pragma once
// Member definitions of EaseRoutines; included only by the EaseObjectScript.cpp of each module,
// which instantiates them for its own clock.
#include <string_view>
#include <utility>

#include "CoreGameplay/ui/easing/EaseRoutines.h"
#include "platform/log.h"

namespace lumen::easing {

namespace ease_detail {

// What each routine writes: the eased value while it runs and the exact end value at the end.
struct PositionWriter {
    static constexpr EaseTarget k_Target = EaseTarget::Position;
    static constexpr std::string_view k_Name = "EasyEase";
    Vec3 start, end;
    bool local;
    void Put(Transform& t, Vec3 p) const { local ? t.SetLocalPosition(p) : t.SetPosition(p); }
    void Step(Transform& t, float e) const { Put(t, start + (end - start) * e); }
    void End(Transform& t) const { Put(t, end); }
};

struct SizeWriter {
    static constexpr EaseTarget k_Target = EaseTarget::Size;
    static constexpr std::string_view k_Name = "EasyEaseSize";
    Vec3 start, end;
    void Step(Transform& t, float e) const { t.SetLocalScale(start + (end - start) * e); }
    void End(Transform& t) const { t.SetLocalScale(end); }
};

struct RotationWriter {
    static constexpr EaseTarget k_Target = EaseTarget::Rotation;
    static constexpr std::string_view k_Name = "EasyEaseRotate";
    Quat start, end;
    bool local;
    void Put(Transform& t, Quat q) const { local ? t.SetLocalRotation(q) : t.SetRotation(q); }
    void Step(Transform& t, float e) const { Put(t, Quat::SlerpUnclamped(start, end, e)); }
    void End(Transform& t) const { Put(t, end); }
};

template <class Writer>
EaseFactor ResolveFactor(const std::string& easeType) {
    const EaseFactor factor = FindEaseFactor(Writer::k_Target, easeType);
    // Not fatal: the object holds its start value and still lands on the end value.
    if (!factor) log::Error("Ease name not accepted, start value held: ", Writer::k_Name, " ", easeType);
    return factor;
}

}  // namespace ease_detail

template <class Clock>
template <class Writer>
Routine EaseRoutines<Clock>::Run(Ref<SceneObject> obj, float duration, float waitTime, EaseFactor factor,
                                 Writer writer) {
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
Routine EaseRoutines<Clock>::EasyEase(Ref<SceneObject> obj, Vec3 startPos, Vec3 endPos, float duration,
                                      float waitTime, std::string easeType, bool localPos) {
    using W = ease_detail::PositionWriter;
    return Run(std::move(obj), duration, waitTime, ease_detail::ResolveFactor<W>(easeType),
               W{startPos, endPos, localPos});
}

template <class Clock>
Routine EaseRoutines<Clock>::EasyEaseSize(Ref<SceneObject> obj, Vec3 startSize, Vec3 endSize, float duration,
                                          float waitTime, std::string easeType) {
    using W = ease_detail::SizeWriter;
    return Run(std::move(obj), duration, waitTime, ease_detail::ResolveFactor<W>(easeType), W{startSize, endSize});
}

template <class Clock>
Routine EaseRoutines<Clock>::EasyEaseRotate(Ref<SceneObject> obj, Vec3 startRotation, Vec3 endRotation,
                                            float duration, float waitTime, std::string easeType,
                                            bool localRotation) {
    using W = ease_detail::RotationWriter;
    // Converted once; Euler() turns degrees into radians with the single-precision pi / 180.
    return Run(std::move(obj), duration, waitTime, ease_detail::ResolveFactor<W>(easeType),
               W{Quat::Euler(startRotation), Quat::Euler(endRotation), localRotation});
}

}  // namespace lumen::easing
