#pragma once
// The logical screen the UI lays out on, its safe area, and pointer <-> UI coordinates.
#include "platform/input.h"
#include "platform/ui/rect.h"

namespace lumen {

namespace Screen {
/// The logical screen in pixels (the window letterboxes onto it): 1080 x 1920.
inline float Width() { return Input::kScreenWidth; }
inline float Height() { return Input::kScreenHeight; }
/// The part of the screen free of notches and system bars, in UI coordinates (pixels, origin
/// bottom-left, y up). The whole screen on desktop. Per thread.
Rect SafeArea();
/// Replaces the safe area (device backends and tests).
void SetSafeArea(Rect area);
/// Back to the whole screen.
void ResetSafeArea();
}  // namespace Screen

namespace UI {
/// A pointer position (y down from the top) as a UI point (y up from the bottom), and back.
inline Vec2 PointerToCanvas(Vec2 pointer) { return {pointer.x, Screen::Height() - pointer.y}; }
inline Vec2 CanvasToPointer(Vec2 ui) { return {ui.x, Screen::Height() - ui.y}; }
}  // namespace UI

}  // namespace lumen
