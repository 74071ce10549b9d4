#pragma once
// Translation of SDL's pointer events into the engine's pointer queue.
#include <SDL.h>

namespace lumen::sdl {

/// Feeds a mouse or finger event to the pointer queue; true when the event was a pointer event.
bool HandleInputEvent(const SDL_Event& e);

}  // namespace lumen::sdl
