#pragma once
// Building blocks of the screen layouts: the palette, placed elements, labels, the one button
// factory, and animation entries. Layout code only; behaviour lives in the screen classes.
#include <string>

#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"
#include "platform/render2d.h"
#include "platform/ui.h"

namespace lumen::content::kit {

inline const Color kInk = Color::RGBA(255, 244, 214);
inline const Color kGold = Color::RGBA(240, 184, 72);
inline const Color kNight = Color::RGBA(14, 38, 44);
inline const Color kDeep = Color::RGBA(8, 24, 30);
inline const Color kTeal = Color::RGBA(47, 163, 154);
inline const Color kHeart = Color::RGBA(236, 84, 92);
inline const Color kCard = Color::RGBA(28, 66, 74);
inline const Color kShade{0, 0, 0, 0.55f};

using Dir = View::MoveDirection;
using Ease = View::EaseType;

/// A new child laid out between two anchors (fractions of the parent), with pixel offsets.
SceneObject& Element(SceneObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {},
                     Vec2 offsetMax = {});
/// A child of a fixed size centred on an anchor point of the parent.
SceneObject& Box(SceneObject& parent, const char* name, Vec2 anchor, Vec2 size);
/// A plain or rounded colour rectangle filling the parent; it blocks the pointer when raycast.
Image& Panel(SceneObject& parent, const char* name, Color color, float radius = 0, bool raycast = true);
/// A text label between two anchors; it wraps and shrinks to fit its box.
TextLabel& Label(SceneObject& parent, const char* name, std::string text, float size, Color color, Vec2 anchorMin,
                 Vec2 anchorMax, bool bold = false);
/// A generated sprite (platform/render2d.h names) of a fixed size centred on an anchor point.
Image& Picture(SceneObject& parent, const char* name, const char* sprite, Vec2 anchor, Vec2 size, Color tint = {1, 1, 1, 1});

/// The one factory of every screen button: a rounded face with its label, named `name` (the
/// field it fills, without "m_"), centred on an anchor point of the parent.
ScreenButton& MakeButton(SceneObject& parent, const char* name, const char* text, Vec2 anchor, Vec2 size,
                         Color face = kGold);

/// The parts of a factory button without the button: hit area, base, "Face" and its "Text".
SceneObject& ButtonBody(SceneObject& parent, const char* name, const char* text, Vec2 anchor, Vec2 size, Color face);
/// The same parts on an existing element of that size (a template's root).
void ButtonBodyOn(SceneObject& element, const char* text, Vec2 size, Color face);
/// Points a button at its face: the face sinks onto the base while pressed.
void WireButton(HyperCasualButton& button, Vec2 size);
/// MakeButton with another framework button type (toggle, tab, select and level buttons): the
/// same element, base, face and label, with T as the button.
template <class T>
T& MakeButtonAs(SceneObject& parent, const char* name, const char* text, Vec2 anchor, Vec2 size, Color face = kGold) {
    SceneObject& o = ButtonBody(parent, name, text, anchor, size, face);
    T& button = o.AddComponent<T>();
    WireButton(button, size);
    return button;
}

/// A factory button made on an existing element (a template's root, so that the buttons a
/// screen instantiates are siblings of each other).
template <class T>
T& MakeButtonOn(SceneObject& element, const char* text, Vec2 size, Color face = kGold) {
    ButtonBodyOn(element, text, size, face);
    T& button = element.AddComponent<T>();
    WireButton(button, size);
    return button;
}

/// A full-screen view object on the layer, with the view component T.
template <class T>
T& AddView(SceneObject& layer, const char* name) {
    SceneObject& o = Element(layer, name, {0, 0}, {1, 1});
    return o.AddComponent<T>();
}

// Animation entries. Durations in seconds.
View::Anim Slide(SceneObject& element, Dir entry, Dir exit, float duration = 0.45f, Ease entryEase = Ease::StrongEaseOut,
                 Ease exitEase = Ease::StrongEaseIn);
View::Anim Fade(SceneObject& element, float hidden, float shown, float duration = 0.35f);
View::Anim Pop(SceneObject& element, float hiddenScale = 0, float duration = 0.4f, Ease entryEase = Ease::BackEaseOut,
               Ease exitEase = Ease::BackEaseIn);
View::Anim Spin(SceneObject& element, Vec3 hidden, Vec3 shown, float duration = 0.5f);
/// The same entry playing only when the view is shown (enter) or only when it is hidden.
View::Anim EntryOnly(View::Anim anim);
View::Anim ExitOnly(View::Anim anim);

}  // namespace lumen::content::kit
