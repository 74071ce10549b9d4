#include "content/screens/screen_kit.h"

namespace lumen::content::kit {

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
    label.SetMinFontSize(size * 0.5f);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(TextAlignment::Center);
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

ScreenButton& MakeButton(SceneObject& parent, const char* name, const char* text, Vec2 anchor, Vec2 size, Color face) {
    SceneObject& o = Box(parent, name, anchor, size);
    auto& img = o.AddComponent<Image>();
    img.SetColor(face);
    img.SetCornerRadius(size.y * 0.5f);
    auto& button = o.AddComponent<ScreenButton>();
    TextLabel& label = Label(o, "Text", text, size.y * 0.42f, kNight, {0, 0}, {1, 1}, true);
    label.rectTransform()->SetOffsets({24, 8}, {-24, -8});
    return button;
}

View::Anim Slide(SceneObject& element, Dir entry, Dir exit, float duration, Ease entryEase, Ease exitEase) {
    View::Anim a;
    a.animationStyle = View::AnimationStyle::Move;
    a.animationObject = Ref<SceneObject>(&element);
    a.entryDirection = entry;
    a.exitDirection = exit;
    a.entryEaseType = entryEase;
    a.exitEaseType = exitEase;
    a.entryAnimation = a.exitAnimation = true;
    a.duration = duration;
    return a;
}

View::Anim Fade(SceneObject& element, float hidden, float shown, float duration) {
    View::Anim a;
    a.animationStyle = View::AnimationStyle::Fade;
    a.animationObject = Ref<SceneObject>(&element);
    a.initAlpha = hidden;
    a.targetAlpha = shown;
    a.entryAnimation = a.exitAnimation = true;
    a.duration = duration;
    return a;
}

View::Anim Pop(SceneObject& element, float hiddenScale, float duration, Ease entryEase, Ease exitEase) {
    View::Anim a;
    a.animationStyle = View::AnimationStyle::Scale;
    a.animationObject = Ref<SceneObject>(&element);
    a.startScale = hiddenScale;
    a.entryEaseType = entryEase;
    a.exitEaseType = exitEase;
    a.entryAnimation = a.exitAnimation = true;
    a.duration = duration;
    return a;
}

View::Anim Spin(SceneObject& element, Vec3 hidden, Vec3 shown, float duration) {
    View::Anim a;
    a.animationStyle = View::AnimationStyle::Rotation;
    a.animationObject = Ref<SceneObject>(&element);
    a.startRotation = hidden;
    a.endRotation = shown;
    a.entryAnimation = a.exitAnimation = true;
    a.duration = duration;
    return a;
}

View::Anim EntryOnly(View::Anim anim) {
    anim.exitAnimation = false;
    return anim;
}

View::Anim ExitOnly(View::Anim anim) {
    anim.entryAnimation = false;
    return anim;
}

}  // namespace lumen::content::kit
