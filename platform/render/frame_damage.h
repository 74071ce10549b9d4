#pragma once
// Which parts of a frame must be drawn again, from the drawing calls of the frame on screen and
// of the next one.
#include <cstdint>
#include <vector>

#include "platform/render/pixels.h"

namespace lumen::render {

/// One drawing call as a fingerprint saw it: what it draws and where it may change pixels.
struct DrawCall {
    uint64_t print = 0;  ///< its arguments and the clip it is drawn under
    PixelRect bounds{};  ///< holds every pixel it may change (clipped; may be empty)
    /// Drawn clipped to any rectangle, it gives inside it the very pixels of drawing it whole.
    /// A call that is not (SDL stretching an image clips the stretch) must be redrawn whole.
    bool clipExact = true;
    bool operator==(const DrawCall&) const = default;
};

/// The rectangles (inside a w x h target, none overlapping another) outside which the calls of
/// `next` give the very pixels the calls of `shown` gave: every call of either frame that the
/// other does not draw in the same order is inside them, and a call that is not clip-exact and
/// meets them lies inside one of them (else they are the whole target). Empty when nothing
/// changed.
std::vector<PixelRect> ChangedRegion(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& next, int w,
                                     int h);

}  // namespace lumen::render
