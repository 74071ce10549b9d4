#pragma once
// Obstacles: the table's furniture between the cue ball and the pockets. Each reacts to balls
// only (colliders tagged "Ball") through BallHit, and may swing along x or y like a pocket.
#include <cstdint>

#include "platform/physics2d.h"
#include "platform/scene.h"

namespace lumen {

class AbstractBall;

class AbstractObstacle : public Component {
public:
    enum class MoveType : int32_t { NONE = 0, HORIZONTAL = 1, VIRTICAL = 2, CIRLCE = 3 };

    // Authored.
    MoveType moveType = MoveType::NONE;
    float moveSpeed = 10;  // takes part in no motion
    float amplitude = 2;   // world units
    float frequency = 5;   // radians per second
    float radius = 5;      // takes part in no motion

    // Run time.
    Vec3 currentPosition;  ///< rest position: where the obstacle stood before its first frame

    /// A ball touched (solid collider) or entered (trigger) the obstacle. The base does nothing.
    virtual void BallHit(AbstractBall& /*abstractBall*/) {}

protected:
    void Start() override;
    void Update() override;
    /// A ball's touch: BallHit, then the SOFT haptic.
    void OnCollisionEnter2D(const Collision2D& collision) override;
    /// A ball's entry: BallHit, no haptic.
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace lumen
