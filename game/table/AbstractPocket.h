#pragma once
// Pockets: each takes exactly one ball and may swing along x or y.
#include <vector>

#include "platform/physics2d.h"
#include "platform/scene.h"

namespace lumen {

class AbstractBall;

class AbstractPocket : public Component {
public:
    enum class MoveType : int32_t { NONE = 0, HORIZONTAL = 1, VIRTICAL = 2, CIRLCE = 3 };

    // Authored.
    Ref<Collider2D> pocketCollider;  ///< solid ring that holds a dropped ball
    Ref<Collider2D> pocketTrigger;   ///< detects a ball entering; its object is tagged "Pocket"
    MoveType moveType = MoveType::NONE;
    float moveSpeed = 10;  // takes part in no motion
    float amplitude = 2;
    float frequency = 5;  // radians per second
    float radius = 5;     // takes part in no motion

    // Run time.
    std::vector<Ref<AbstractBall>> balls;
    Vec3 currentPosition;
    bool hasBall = false;
    Ref<Collider2D> heldBall;  ///< the collider of the ball it took

    /// Whether the ball with this collider drops in here: the pocket is free or holds that ball.
    bool Takes(const Collider2D& ball) const { return !hasBall || heldBall.get() == &ball; }

    /// Keeps the balls and lets every one of them roll over the solid ring.
    void Initialize(const std::vector<Ref<AbstractBall>>& levelBalls);

    /// Where the motion puts the pocket at game time t.
    static Vec3 MotionPosition(MoveType type, Vec3 rest, float amplitude, float frequency, float t);

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

class Pocket : public AbstractPocket {};

}  // namespace lumen
