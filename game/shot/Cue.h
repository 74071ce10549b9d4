#pragma once
// The cue ball: launched along the stick at the level's fixed speed; stops dead at the border.
#include "game/table/AbstractBall.h"

namespace lumen {

class Cue : public AbstractBall {
public:
    float m_ShootForce = 14.0f;  ///< launch speed, world units per second (authored per level)

    float ShootForce() const { return m_ShootForce; }
    /// Velocity = direction (x, y) times the launch speed, with the shot sound.
    void Shoot(Vec3 direction);

protected:
    void OnKindTrigger(Collider2D& trigger) override;
};

}  // namespace lumen
