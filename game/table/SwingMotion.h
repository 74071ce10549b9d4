#pragma once
// The swing shared by pockets and obstacles: along x or y about the rest position, with the
// amplitude in world units and the angular frequency in radians per second.
#include <cmath>

#include "platform/math.h"

namespace lumen {

/// Where a part with this motion sits at game time t. MoveType is the part's own enumeration
/// (HORIZONTAL, VIRTICAL; NONE and CIRLCE hold the rest position).
template <class MoveType>
Vec3 SwingPosition(MoveType type, Vec3 rest, float amplitude, float frequency, float t) {
    switch (type) {
        case MoveType::HORIZONTAL: return rest + Vec3(amplitude * std::sin(t * frequency), 0, 0);
        case MoveType::VIRTICAL: return rest + Vec3(0, amplitude * std::sin(t * frequency), 0);
        case MoveType::NONE:
        case MoveType::CIRLCE: break;  // a circling part has no motion of its own
    }
    return rest;
}

}  // namespace lumen
