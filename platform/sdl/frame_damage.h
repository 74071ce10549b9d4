#pragma once
// Which parts of a frame must be drawn again, from the drawing calls of the frame on screen and
// of the next one.
#include <SDL.h>

#include <vector>

#include "platform/sdl/render_device.h"

namespace lumen::sdl {

/// The rectangles (inside a w x h target, none overlapping another) outside which the calls of
/// `next` give the very pixels the calls of `shown` gave: every call of either frame that the
/// other does not draw in the same order is inside them, and a call that is not clip-exact and
/// meets them lies inside one of them (else they are the whole target). Empty when nothing
/// changed.
std::vector<SDL_Rect> ChangedRegion(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& next, int w, int h);

}  // namespace lumen::sdl
