/*
 * Switches a tab between a captured off look and an authored on look. Enabled drops repeated
 * values and passes a change to SetToggle, which swaps the image pair and then either starts a
 * routine for each animated property or, while inactive, applies ShowEndOf. Unfinished routines
 * are held in m_Running so that OnDisable can stop them and settle the look. OnClick reports the
 * index and plays the sound; switching is left to whoever calls Enabled or SetToggle.
 */
#include "CoreGameplay/controls/TabButton.h"

#include <algorithm>

#include "CoreGameplay/ui/EaseObjectScript.h"
#include "CoreGameplay/ui/EasingScripts.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

namespace {
constexpr float kWidthDuration = 0.5f;
constexpr float kColorDuration = 1.0f;
constexpr const char* kEase = "StrongEaseOut";

// Blends each channel without clamping e: 0 gives a, 1 gives b, and a channel going from 0.2 to
// 1.0 is 0.6 at e = 0.5.
Color Lerp(Color a, Color b, float e) {
    return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}
}  // namespace

// The parameters are taken by value because they must outlive the suspensions, and the rect is
// looked up again each frame since it can be gone by then.
Routine TabButton::_ToggleRectTransform(Ref<RectTransform> rectTransform, float start, float end, float duration,
                                        std::string type) {
    const easing::EaseFactor factor = easing::FindEaseFactor(easing::EaseTarget::Position, type);
    float t = 0;
    float e = 0;
    // Only the width moves: the height stays what it is now. (The size delta is the rect's size
    // for the fixed anchors tabs use, and keeps a stretched height as it is.)
    const float h = rectTransform ? rectTransform->sizeDelta().y : 0.0f;
    const Vec2 startSize{start, h};
    const Vec2 endSize{end, h};
    while (t < duration) {
        if (factor) e = factor(t, duration);
        if (RectTransform* rt = rectTransform.get()) rt->SetSizeDelta(startSize + (endSize - startSize) * e);
        t += Time::DeltaTime();
        co_await NextFrame{};
    }
    // The loop ends before a step at t = duration is drawn, so the exact end size is written here;
    // a duration of 0 comes straight to this line.
    if (RectTransform* rt = rectTransform.get()) rt->SetSizeDelta(endSize);
}

Routine TabButton::_ColorLerp(Ref<Graphic> obj, Color startColor, Color endColor, float duration) {
    float t = 0;
    while (t < duration) {
        const float e = EasingScripts::StrongEaseOut(t, 0, 1, duration);
        if (Graphic* g = obj.get()) g->SetColor(Lerp(startColor, endColor, e));
        t += Time::DeltaTime();
        co_await NextFrame{};
    }
    if (Graphic* g = obj.get()) g->SetColor(endColor);
}

void TabButton::Start() { CaptureOffState(); }

// Later calls return at once: a second capture after a switch could take the on look, or one in
// between, for the off look.
void TabButton::CaptureOffState() {
    if (m_Captured) return;
    m_Captured = true;
    m_RectTransform = Ref<RectTransform>(GetComponent<RectTransform>());
    if (SceneObject* active = m_ActiveObject.get()) {
        m_StartPosition = active->transform().localPosition();
        m_StartSize = active->transform().localScale();
        if (RectTransform* rt = m_RectTransform.get()) m_StartRectX = rt->sizeDelta().x;
    }
    if (SceneObject* hide = m_HideObject.get()) {
        m_HideImage = Ref<Image>(hide->GetComponent<Image>());
        m_HideText = Ref<TextLabel>(hide->GetComponent<TextLabel>());
        if (Image* image = m_HideImage.get()) m_CurrentColor = image->color();
        else if (TextLabel* text = m_HideText.get()) m_CurrentColor = text->color();
        else m_CurrentColor = Color{1, 1, 1, 1};
    }
}

Graphic* TabButton::HideGraphic() const {
    if (Image* image = m_HideImage.get()) return image;
    return m_HideText.get();
}

// m_Enabled starts false, so Enabled(false) on a fresh tab does nothing and the authored look
// stands as the off look.
void TabButton::Enabled(bool value) {
    if (value == m_Enabled) return;
    m_Enabled = value;
    SetToggle(value);
}

void TabButton::SetToggle(bool enabled) {
    CaptureOffState();
    m_HasSwitched = true;
    // Kept apart from m_Enabled because a direct SetToggle call can head for a value m_Enabled
    // does not hold; OnDisable finishes towards this one.
    m_LastSwitch = enabled;
    std::erase_if(m_Running, [](const RoutineHandle& h) { return h.IsDone(); });
    // A tab that is not on screen takes its end look at once: its routines could not run.
    const bool animate = gameObject().activeInHierarchy();

    if (m_ToggleSetImage) {
        if (!m_OnImage || !m_OffImage) log::Error("Tab button is missing its on or off image: ", gameObject().name());
        if (SceneObject* on = m_OnImage.get()) on->SetActive(enabled);
        if (SceneObject* off = m_OffImage.get()) off->SetActive(!enabled);
    }
    if ((m_ToggleSetPosition || m_ToggleSetSize) && !m_ActiveObject)
        log::Error("Tab button has no object to move or scale: ", gameObject().name());
    if (!animate) {
        ShowEndOf(enabled);
        return;
    }
    // Here and below, from and to are fixed captured or authored values, not the object's present
    // ones, so repeated switches do not add up to a drift.
    if (m_ToggleSetPosition && m_ActiveObject) {
        const Vec3 from = enabled ? m_StartPosition : ActivePosition;
        const Vec3 to = enabled ? ActivePosition : m_StartPosition;
        Track(StartRoutine(EaseObjectScript::EasyEase(m_ActiveObject, from, to, m_AnimationDuration, 0, kEase, true)));
    }
    if (m_ToggleSetSize && m_ActiveObject) {
        const Vec3 from = enabled ? m_StartSize : ActiveSize;
        const Vec3 to = enabled ? ActiveSize : m_StartSize;
        Track(StartRoutine(EaseObjectScript::EasyEaseSize(m_ActiveObject, from, to, m_AnimationDuration, 0, kEase)));
    }
    if (m_ToggleRectTransform && m_RectTransform) {
        const float from = enabled ? m_StartRectX : ActiveX;
        const float to = enabled ? ActiveX : m_StartRectX;
        Track(StartRoutine(_ToggleRectTransform(m_RectTransform, from, to, kWidthDuration, kEase)));
    }
    if (m_HideObject) {
        const Color from = enabled ? m_CurrentColor : ActiveColor;
        const Color to = enabled ? ActiveColor : m_CurrentColor;
        Track(StartRoutine(_ColorLerp(Ref<Graphic>(HideGraphic()), from, to, kColorDuration)));
    }
}

// Has to cover the same properties as the routines in SetToggle, under the same flags, or a hidden
// tab would miss one. The image pair is left out because SetToggle has already switched it.
void TabButton::ShowEndOf(bool enabled) {
    if (SceneObject* active = m_ActiveObject.get()) {
        if (m_ToggleSetPosition) active->transform().SetLocalPosition(enabled ? ActivePosition : m_StartPosition);
        if (m_ToggleSetSize) active->transform().SetLocalScale(enabled ? ActiveSize : m_StartSize);
    }
    if (RectTransform* rt = m_RectTransform.get(); rt && m_ToggleRectTransform)
        rt->SetSizeDelta({enabled ? ActiveX : m_StartRectX, rt->sizeDelta().y});
    if (Graphic* g = HideGraphic()) g->SetColor(enabled ? ActiveColor : m_CurrentColor);
}

void TabButton::Track(RoutineHandle handle) {
    if (!handle.IsDone()) m_Running.push_back(std::move(handle));
}

void TabButton::OnDisable() {
    HyperCasualButton::OnDisable();
    // Hidden mid-switch, the routines stop where they are: finish the look instead.
    const bool midSwitch = std::any_of(m_Running.begin(), m_Running.end(), [](const RoutineHandle& h) { return !h.IsDone(); });
    for (const RoutineHandle& h : m_Running) StopRoutine(h);
    m_Running.clear();
    // A switch that had already finished is left alone, so a look set since then is not
    // overwritten.
    if (midSwitch && m_HasSwitched) ShowEndOf(m_LastSwitch);
}

void TabButton::SetData(int index, bool /*unlocked*/, std::function<void(int)> onClick) {
    m_OnClick = std::move(onClick);
    m_Index = index;
}

// The base OnClick is not called, so actions added with AddListener do not run on a tab's click.
void TabButton::OnClick() {
    TraceClick();
    if (m_OnClick) m_OnClick(m_Index);
    PlayButtonSound();
}

}  // namespace lumen
