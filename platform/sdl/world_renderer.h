#pragma once
// Draws the world's renderers through a RenderDevice, as the main camera sees them.
#include "platform/sdl/render_device.h"

namespace lumen::sdl {

class StaticLayerCache;

/// Fills the frame with `clear`, then every active renderer of this thread's engine, in drawing
/// order, seen by Camera::Main() (or a default camera at the origin when there is none). With a
/// cache, the clear and the leading renderers that keep still come from the cache.
void DrawWorld(RenderDevice& device, StaticLayerCache* cache = nullptr, Color clear = {});

}  // namespace lumen::sdl
