#pragma once
// Pointer input. Touches and the mouse both drive the primary pointer. Positions are in screen
// pixels of the logical screen: the 1080 x 1920 reference resolution, origin top-left, y down
// (the window letterboxes to it, so every window size maps onto the same logical screen).
#include <vector>

#include "platform/math.h"

namespace lumen::Input {

inline constexpr float kScreenWidth = 1080.0f;
inline constexpr float kScreenHeight = 1920.0f;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

/// Primary pointer: the first finger down, or the left mouse button.
bool PointerPressedThisFrame();
bool PointerReleasedThisFrame();
bool PointerHeld();
Vec2 PointerPosition();

/// Current touches (fingers; empty when only the mouse is used).
const std::vector<Touch>& Touches();
int TouchCount();

/// Raw pointer events, as the SDL layer and the --script player feed them. They take effect in
/// the next frame's input sampling.
enum class PointerAction { Down, Move, Up };
void InjectPointer(PointerAction action, Vec2 position, int fingerId = -1 /* mouse */);

}  // namespace lumen::Input
