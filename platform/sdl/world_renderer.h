#pragma once
// Draws the world's renderers through a RenderDevice, as the main camera sees them.
#include "platform/sdl/render_device.h"

namespace lumen::sdl {

/// Every active renderer of this thread's engine, in drawing order, seen by Camera::Main() (or
/// a default camera at the origin when there is none).
void DrawWorld(RenderDevice& device);

}  // namespace lumen::sdl
