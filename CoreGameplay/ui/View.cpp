/*
 * Plays a view's entry and exit animations and decides how long it stays active after a hide.
 * Activation runs Initialize(), which captures the shown poses; ShowView() and Hide() then pass
 * the entries of the current group to Anim::Animate(), which picks the matching helper, such as
 * Enter() or ScaleOut(). The helpers start routines on the view: movement, scale and rotation go
 * to EaseObjectScript, fades and colour changes to the coroutines at the end. The poses must be
 * captured before the first entry animation, because that animation overwrites them.
 */
#include "CoreGameplay/ui/View.h"

#include <algorithm>
#include <stdexcept>

#include "CoreGameplay/flow/ExtensionMethods.h"
#include "CoreGameplay/ui/EaseObjectScript.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

namespace {

Vec2 ElementSize(SceneObject& o) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    // Without a RectTransform the size is zero, so an off-screen position is then just the screen
    // edge plus the padding.
    return rt ? rt->rect().size() : Vec2{};
}

Vec3 WorldPosition(SceneObject& o) {
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) return rt->worldPosition();
    return o.transform().position();
}

void SetWorldPosition(SceneObject& o, Vec3 p) {
    if (RectTransform* rt = o.GetComponent<RectTransform>()) rt->SetWorldPosition(p);
    else o.transform().SetPosition(p);
}

Vec3 LocalPosition(SceneObject& o) {
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) rt->Refresh();
    return o.transform().localPosition();
}

}  // namespace

// ---- Anim ----

void View::Anim::Initialize() {
    // A missing element leaves objectTransform unset, and Animate() later skips the entry for the
    // same reason.
    SceneObject* element = animationObject.get();
    if (!element) return;
    switch (animationStyle) {
        case AnimationStyle::Move:
        case AnimationStyle::Scale: {
            objectTransform = animationObject;
            // The position is captured in the space the move will use, because Enter() takes it as
            // its end point and writes it back in that space.
            const Vec3 p = localPosition ? LocalPosition(*element) : WorldPosition(*element);
            initPosition = p.xy();
            initScale = element->transform().localScale();
            break;
        }
        case AnimationStyle::Rotation: objectTransform = animationObject; break;
        case AnimationStyle::Fade:
            fadeImage = Ref<Image>(element->GetComponent<Image>());
            fadeText = Ref<TextLabel>(element->GetComponent<TextLabel>());
            if (!fadeImage && !fadeText) throw std::runtime_error("No Image/ Text Component");
            break;
        case AnimationStyle::None: break;
    }
}

void View::Anim::Animate(View& view, bool enter) {
    if (!(enter ? entryAnimation : exitAnimation)) return;
    // Initialize() does not set objectTransform for a fade, so that style is looked up through
    // animationObject.
    SceneObject* element = (animationStyle == AnimationStyle::Fade ? animationObject : objectTransform).get();
    if (!element) return;
    switch (animationStyle) {
        case AnimationStyle::Move:
            if (enter) view.Enter(*element, initPosition, entryDirection, entryEaseType, duration, localPosition, positionOffset);
            else view.Exit(*element, exitDirection, exitEaseType, duration, localPosition, positionOffset);
            break;
        case AnimationStyle::Scale: {
            const Vec3 hidden{startScale, startScale, startScale};
            if (enter) view.ScaleIn(*element, hidden, initScale, entryEaseType, duration);
            else view.ScaleOut(*element, hidden, initScale, exitEaseType, duration);
            break;
        }
        case AnimationStyle::Rotation:
            if (enter) view.RotateIn(*element, startRotation, endRotation, entryEaseType, duration);
            else view.RotateOut(*element, startRotation, endRotation, exitEaseType, duration);
            break;
        case AnimationStyle::Fade: {
            // The exit is the entry reversed: with initAlpha 0 and targetAlpha 0.8, entering fades
            // 0 to 0.8 and leaving 0.8 to 0. An element with both an image and a text label gets
            // one routine for each.
            const float from = enter ? initAlpha : targetAlpha;
            const float to = enter ? targetAlpha : initAlpha;
            const bool disable = enter ? dissableObjectOnEntry : dissableObjectOnExit;
            if (Image* image = fadeImage.get()) view.FadeView(*image, from, to, disable, duration);
            if (TextLabel* text = fadeText.get()) view.FadeView(*text, from, to, disable, duration);
            break;
        }
        case AnimationStyle::None: break;
    }
}

void View::Anim::DissableFadeImage() {
    if (Image* image = fadeImage.get()) image->gameObject().SetActive(false);
}

// ---- View ----

void View::Initialize() {
    if (UIManager* ui = UIManager::Instance()) {
        canvasWidth = ui->CanvasWidth;
        canvasHeight = ui->CanvasHeight;
    }
    // m_Delay is a public authored field that can be set without SetDelay(); passing a negative
    // value through it here logs it and makes it 0.
    if (m_Delay < 0) SetDelay(m_Delay);
    // Captures the entries of all groups, not just the current one, since SetAnimIndex() may
    // select another group later.
    for (AnimObject& group : m_AnimationObjects)
        for (Anim& anim : group.animationObjects) anim.Initialize();
}

void View::Show(float /*delay*/) { SetView(true); }

void View::SetView(bool status) { gameObject().SetActive(status); }

View::AnimObject* View::CurrentGroup() {
    if (m_AnimationObjects.empty()) return nullptr;
    // Clamped again here because the group list is public and may have changed since
    // SetAnimIndex(): index 3 with two groups left selects group 1. The empty list is handled
    // first, as it has no valid index.
    return &m_AnimationObjects[static_cast<size_t>(std::clamp(m_AnimIndex, 0, int(m_AnimationObjects.size()) - 1))];
}

void View::ShowView() {
    // Activation comes first: a first activation runs Initialize(), which captures the poses that
    // the entry animations need. If a parent is inactive the view stays inactive in the hierarchy,
    // and its animations are not started.
    SetView(true);
    if (m_Animate && gameObject().activeInHierarchy())
        if (AnimObject* group = CurrentGroup())
            for (Anim& anim : group->animationObjects) anim.Animate(*this, true);
    // Supporting views may have supporting views of their own, so the links must not form a loop;
    // the same holds for Hide().
    for (const Ref<View>& supporting : m_SupportiingViews) {
        if (View* v = supporting.get()) v->ShowView();
        else log::Error(gameObject().name(), ": a supporting view is missing");
    }
}

void View::Hide(float& delay, bool animate) {
    // An inactive view has nothing to animate and nothing to keep on screen.
    const bool live = gameObject().activeInHierarchy();
    AnimObject* group = CurrentGroup();
    if (live && m_Animate && animate && !m_SkipDelay && group)
        for (Anim& anim : group->animationObjects) anim.Animate(*this, false);
    // The view stays active for m_Delay while its exit routines run, so an exit duration longer
    // than m_Delay is cut short when the view goes inactive. Synchronize changes the reported
    // delay alone: with m_Delay 0.5 the view still lasts 0.5 s, but the caller gets 0 and can show
    // the next view at once.
    if (live && m_Delay > 0 && animate && !m_SkipDelay) {
        ExtensionMethods::Invoke(*this, &View::SetView, m_Delay, false);
        delay = group && group->Synchronize ? 0.0f : m_Delay;
    } else {
        SetView(false);
    }
    // Set back after both conditions above have read it, so a cleared flag serves a single hide.
    m_SkipDelay = true;
    if (m_SupportiingViews.empty()) return;
    float largest = 0;
    for (const Ref<View>& supporting : m_SupportiingViews) {
        View* v = supporting.get();
        if (!v) {
            log::Error(gameObject().name(), ": a supporting view is missing");
            continue;
        }
        // Starts from the largest delay so far, because a view that hides at once leaves the value
        // untouched. With reports of 0.3 and 0.8 the result is 0.8; an own delay of 0.5 is then
        // raised to 0.8 at the end.
        float d = largest;
        v->Hide(d, true);
        largest = std::max(largest, d);
    }
    delay = std::max(delay, largest);
}

void View::SetAnimIndex(int index) {
    const int last = std::max(0, int(m_AnimationObjects.size()) - 1);
    // With no groups, last is 0 rather than -1, so the clamp range stays valid.
    m_AnimIndex = std::clamp(index, 0, last);
}

void View::SetDelay(float delay) {
    if (delay < 0) {
        log::Error(gameObject().name(), ": a view's delay cannot be negative (", delay, "), 0 used");
        delay = 0;
    }
    m_Delay = delay;
}

const char* View::GetEaseType(EaseType easeType) {
    switch (easeType) {
        case EaseType::StrongEaseIn: return "StrongEaseIn";
        case EaseType::BackEaseOut: return "BackEaseOut";
        case EaseType::BackEaseIn: return "BackEaseIn";
        default: return "StrongEaseOut";
    }
}

// Changes the one coordinate along the direction. Adding the full element size clears the edge for
// any pivot inside the element, given a size in screen pixels: on a 1920 high screen, a 200 high
// element with padding 20 goes to y = 2140 for Up and -220 for Down.
Vec3 View::CalculatePositionOutsideScreen(Vec3 p, Vec2 size, MoveDirection direction, float padding) {
    switch (direction) {
        case MoveDirection::Up: p.y = Screen::Height() + size.y + padding; break;
        case MoveDirection::Down: p.y = -size.y - padding; break;
        case MoveDirection::Left: p.x = -size.x - padding; break;
        case MoveDirection::Right: p.x = Screen::Width() + size.x + padding; break;
    }
    return p;
}

Vec3 View::GetDirection(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Up: return {0, 1, 0};
        case MoveDirection::Down: return {0, -1, 0};
        case MoveDirection::Right: return {1, 0, 0};
        default: return {-1, 0, 0};
    }
}

// In local space the element moves between its own local positions: the off position is the
// direction times the offset, and the ease starts where the element is in that same space (a
// world start written as a local position would make it jump).
void View::Enter(SceneObject& target, Vec2 targetPosition, MoveDirection direction, EaseType easeType, float duration,
                 bool localPosition, float positionOffset) {
    const Vec3 end{targetPosition.x, targetPosition.y, 0};
    if (localPosition) {
        const Vec3 off = GetDirection(direction) * positionOffset;
        // The element is placed at its starting point before the routine begins, so it does not
        // remain at its shown position until the first step.
        target.transform().SetLocalPosition(off);
        StartRoutine(EaseObjectScript::EasyEase(Ref<SceneObject>(&target), off, end, duration, 0, GetEaseType(easeType), true));
        return;
    }
    const Vec3 off = CalculatePositionOutsideScreen(end, ElementSize(target), direction, m_Padding);
    SetWorldPosition(target, {off.x, off.y, 0});
    StartRoutine(EaseObjectScript::EasyEase(Ref<SceneObject>(&target), WorldPosition(target), end, duration, 0,
                                            GetEaseType(easeType), false));
}

// Starts from the element's present position rather than the captured one, so leaving does not
// first snap it back to the shown pose. In local space it ends at direction times offset,
// independent of where it started.
void View::Exit(SceneObject& target, MoveDirection direction, EaseType easeType, float duration, bool localPosition,
                float positionOffset) {
    if (localPosition) {
        const Vec3 off = GetDirection(direction) * positionOffset;
        StartRoutine(EaseObjectScript::EasyEase(Ref<SceneObject>(&target), LocalPosition(target), off, duration, 0,
                                                GetEaseType(easeType), true));
        return;
    }
    const Vec3 p = WorldPosition(target);
    const Vec3 off = CalculatePositionOutsideScreen({p.x, p.y, 0}, ElementSize(target), direction, m_Padding);
    SetWorldPosition(target, {p.x, p.y, 0});
    StartRoutine(EaseObjectScript::EasyEase(Ref<SceneObject>(&target), {p.x, p.y, 0}, {off.x, off.y, 0}, duration, 0,
                                            GetEaseType(easeType), false));
}

void View::ScaleIn(SceneObject& target, Vec3 startScale, Vec3 targetScale, EaseType easeType, float duration) {
    target.transform().SetLocalScale(startScale);
    StartRoutine(EaseObjectScript::EasyEaseSize(Ref<SceneObject>(&target), startScale, targetScale, duration, 0,
                                                GetEaseType(easeType)));
}

// Sets no scale before starting: the ease begins at currentScale, for which Anim::Animate() passes
// the captured shown scale. RotateOut() likewise begins at the rotation it is given.
void View::ScaleOut(SceneObject& target, Vec3 startScale, Vec3 currentScale, EaseType easeType, float duration) {
    StartRoutine(EaseObjectScript::EasyEaseSize(Ref<SceneObject>(&target), currentScale, startScale, duration, 0,
                                                GetEaseType(easeType)));
}

void View::RotateIn(SceneObject& target, Vec3 startRotation, Vec3 endRotation, EaseType easeType, float duration) {
    target.transform().SetEulerAngles(startRotation);
    StartRoutine(EaseObjectScript::EasyEaseRotate(Ref<SceneObject>(&target), startRotation, endRotation, duration, 0,
                                                  GetEaseType(easeType), false));
}

void View::RotateOut(SceneObject& target, Vec3 startRotation, Vec3 currentRotation, EaseType easeType, float duration) {
    StartRoutine(EaseObjectScript::EasyEaseRotate(Ref<SceneObject>(&target), currentRotation, startRotation, duration,
                                                  0, GetEaseType(easeType), false));
}

void View::FadeView(Graphic& target, float initAlpha, float targetAlpha, bool dissableObject, float duration) {
    StartRoutine(_FadeAnimation(Ref<Graphic>(&target), initAlpha, targetAlpha, dissableObject, duration));
}

void View::ChangeColor(Image& target, Color endColor, bool dissableObject, float duration) {
    StartRoutine(_ChangeColor(Ref<Image>(&target), target.color(), endColor, dissableObject, duration));
}

void View::SetObjectStatus(SceneObject& obj, bool status) {
    if (obj.activeSelf() != status) obj.SetActive(status);
}

void View::DissableAllFadeImages() {
    // Covers the current group's images; text labels that fade keep their active state. A later
    // fade activates the image again.
    if (AnimObject* group = CurrentGroup())
        for (Anim& anim : group->animationObjects) anim.DissableFadeImage();
}

// The running alpha is carried from frame to frame: each step closes the share t/duration of the
// gap that is left, so the fade eases towards its end and lands on it exactly.
Routine View::_FadeAnimation(Ref<Graphic> target, float from, float to, bool dissableObject, float duration) {
    // The raw pointer serves only up to the first co_await. After that the graphic may have been
    // destroyed, so each step asks the Ref again.
    Graphic* g = target.get();
    if (!g) co_return;
    // An earlier fade may have ended by deactivating this object, so it is switched on before the
    // alpha runs.
    SetObjectStatus(g->gameObject(), true);
    const Color colour = g->color();
    float alpha = from;
    float t = 0;
    while (t < duration) {
        // With from 0, to 1, duration 0.5 and frames of 0.1 s, the alpha runs 0, 0.2, 0.52, 0.808,
        // 0.9616 and is then set to 1. A duration of 0 skips the loop, so there is no division by
        // zero.
        alpha = alpha + (t / duration) * (to - alpha);
        if (Graphic* live = target.get()) live->SetColor(colour.WithAlpha(alpha));
        t += Time::DeltaTime();
        co_await NextFrame{};
    }
    if (Graphic* live = target.get()) {
        live->SetColor(colour.WithAlpha(to));
        if (dissableObject) SetObjectStatus(live->gameObject(), false);
    }
}

Routine View::_ChangeColor(Ref<Image> target, Color from, Color to, bool dissableObject, float duration) {
    if (Image* image = target.get()) SetObjectStatus(image->gameObject(), true);
    float t = 0;
    while (t < duration) {
        // The share applies to the fixed starting colour, which makes the change linear: red going
        // from 1 to 0 is 0.75 after a quarter of the duration.
        const float k = t / duration;
        if (Image* image = target.get())
            image->SetColor({from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
                             from.a + (to.a - from.a) * k});
        t += Time::DeltaTime();
        co_await NextFrame{};
    }
    if (Image* image = target.get()) {
        // The loop ends before k reaches 1, so the exact end colour is written here, also when the
        // duration is 0 or less.
        image->SetColor(to);
        if (dissableObject) SetObjectStatus(image->gameObject(), false);
    }
}

}  // namespace lumen
