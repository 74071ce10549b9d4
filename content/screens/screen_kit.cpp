/*
 * Provides the building blocks the screen layouts are made of: placed elements, simple graphics,
 * buttons and animation entries. Panels and labels stretch with their parent through Element,
 * while pictures and button bodies have a fixed size through Box. A button is built in two steps
 * that share one size: the body creates the named parts, then WireButton finds the face by name
 * and sets how far it sinks. The animation helpers fill in plain values that a view later plays.
 */
#include "content/screens/screen_kit.h"

#include <algorithm>

namespace lumen::content::kit {

// Anchors are fractions of the parent and offsets are units added to them, so with zero offsets
// the element covers exactly the given part of its parent.
SceneObject& Element(SceneObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
                     Vec2 offsetMax) {
    SceneObject& o = CreateObject(name, &parent.transform());
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetOffsets(offsetMin, offsetMax);
    return o;
}

SceneObject& Box(SceneObject& parent, const char* name, Vec2 anchor, Vec2 size) {
    SceneObject& o = CreateObject(name, &parent.transform());
    RectTransform& rt = RectTransform::Of(o);
    // With both anchors on one point the size delta is the full size, whatever the parent's size.
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({0, 0});
    return o;
}

Image& Panel(SceneObject& parent, const char* name, Color color, float radius, bool raycast) {
    auto& img = Element(parent, name, {0, 0}, {1, 1}).AddComponent<Image>();
    img.SetColor(color);
    img.SetCornerRadius(radius);
    img.SetRaycastTarget(raycast);
    return img;
}

TextLabel& Label(SceneObject& parent, const char* name, std::string text, float size, Color color, Vec2 anchorMin,
                 Vec2 anchorMax, bool bold) {
    auto& label = Element(parent, name, anchorMin, anchorMax).AddComponent<TextLabel>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    // Text may shrink to half its size to fit, so a label of 84 goes no lower than 42.
    label.SetMinFontSize(size * 0.5f);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(TextAlignment::Center);
    // Labels ignore touches, so one lying on a button does not take the press from it.
    label.SetRaycastTarget(false);
    return label;
}

Image& Picture(SceneObject& parent, const char* name, const char* sprite, Vec2 anchor, Vec2 size, Color tint) {
    auto& img = Box(parent, name, anchor, size).AddComponent<Image>();
    img.SetSprite(Sprite::Get(sprite));
    img.SetPreserveAspect(true);
    img.SetColor(tint);
    img.SetRaycastTarget(false);
    return img;
}

namespace {
// A tenth of the height, kept between 8 and 14: a height of 120 gives 12, 64 gives 8 and 180 gives
// 14.
float Depth(Vec2 size) { return std::clamp(size.y * 0.1f, 8.0f, 14.0f); }
}  // namespace

SceneObject& ButtonBody(SceneObject& parent, const char* name, const char* text, Vec2 anchor, Vec2 size, Color face) {
    // A raised face over a darker base: pressed, the face sinks onto the base. The element itself
    // (the hit area, and what a view's animation moves) stays where it is.
    SceneObject& o = Box(parent, name, anchor, size);
    ButtonBodyOn(o, text, size, face);
    return o;
}

// Works on an object that already exists, which is what a template's root needs; hence the size is
// set here as well as in Box.
void ButtonBodyOn(SceneObject& o, const char* text, Vec2 size, Color face) {
    const float depth = Depth(size);
    RectTransform::Of(o).SetSizeDelta(size);
    o.AddComponent<Image>().SetColor(Color{0, 0, 0, 0});  // the hit area
    o.AddComponent<Button>();
    o.AddComponent<CanvasGroup>();  // fades the whole button while it is unavailable
    // The base is the face colour at 62% brightness with the same alpha. Base and face ignore
    // touches, which leaves the still-standing root as the hit area.
    Image& base = Panel(o, "Base", Color{face.r * 0.62f, face.g * 0.62f, face.b * 0.62f, face.a}, size.y * 0.5f, false);
    base.rectTransform()->SetAnchoredPosition({0, -depth});
    Image& top = Panel(o, "Face", face, size.y * 0.5f, false);
    TextLabel& label = Label(top.gameObject(), "Text", text, size.y * 0.42f, kNight, {0, 0}, {1, 1}, true);
    label.rectTransform()->SetOffsets({24, 8}, {-24, -8});
}

// Call it after the body exists and with the same size, so the face sinks by exactly the distance
// the base was lowered. Without a "Face" child the image reference is empty and the displaced
// rectangle is left unset.
void WireButton(HyperCasualButton& button, Vec2 size) {
    Transform* face = button.transform().Find("Face");
    Image* top = face ? face->gameObject().GetComponent<Image>() : nullptr;
    button.m_ButtonImage = Ref<Image>(top);
    button.m_Animate = true;
    button.m_Type = HyperCasualButton::AnimationType::DISPLCE;
    button.m_DisplaceDistance = Depth(size);
    if (top) button.m_DisplaceRect = Ref<RectTransform>(top->rectTransform());
}

ScreenButton& MakeButton(SceneObject& parent, const char* name, const char* text, Vec2 anchor, Vec2 size, Color face) {
    return MakeButtonAs<ScreenButton>(parent, name, text, anchor, size, face);
}

namespace {

// What every entry of a group shares: the element it moves, both ways, for how long.
View::Anim Entry(View::AnimationStyle style, SceneObject& element, float duration) {
    View::Anim a;
    a.animationStyle = style;
    a.animationObject = Ref<SceneObject>(&element);
    // Both ways are on by default; EntryOnly and ExitOnly each switch one off.
    a.entryAnimation = a.exitAnimation = true;
    a.duration = duration;
    return a;
}

}  // namespace

View::Anim Slide(SceneObject& element, Dir entry, Dir exit, float duration, Ease entryEase, Ease exitEase) {
    View::Anim a = Entry(View::AnimationStyle::Move, element, duration);
    a.entryDirection = entry;
    a.exitDirection = exit;
    a.entryEaseType = entryEase;
    a.exitEaseType = exitEase;
    return a;
}

View::Anim Fade(SceneObject& element, float hidden, float shown, float duration) {
    View::Anim a = Entry(View::AnimationStyle::Fade, element, duration);
    a.initAlpha = hidden;
    a.targetAlpha = shown;
    return a;
}

// hiddenScale is the starting scale: 0 grows the element from nothing, 0.6 from just over half its
// size.
View::Anim Pop(SceneObject& element, float hiddenScale, float duration, Ease entryEase, Ease exitEase) {
    View::Anim a = Entry(View::AnimationStyle::Scale, element, duration);
    a.startScale = hiddenScale;
    a.entryEaseType = entryEase;
    a.exitEaseType = exitEase;
    return a;
}

View::Anim Spin(SceneObject& element, Vec3 hidden, Vec3 shown, float duration) {
    View::Anim a = Entry(View::AnimationStyle::Rotation, element, duration);
    a.startRotation = hidden;
    a.endRotation = shown;
    return a;
}

// Takes the entry by value, so the change is made to a copy and the caller's entry keeps its exit.
View::Anim EntryOnly(View::Anim anim) {
    anim.exitAnimation = false;
    return anim;
}

View::Anim ExitOnly(View::Anim anim) {
    anim.entryAnimation = false;
    return anim;
}

}  // namespace lumen::content::kit
