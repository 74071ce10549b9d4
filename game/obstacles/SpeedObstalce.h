#pragma once
// A spring: a ball that bounces off it leaves at its bounce velocity times the multiplier.
// STRIGHT springs play their animation controller's "Hit"; ROUND ones squash m_Spring and let it
// spring back.
#include <cstdint>

#include "game/obstacles/AbstractObstacle.h"

namespace lumen {

class AnimationController;

class SpeedObstalce : public AbstractObstacle {
public:
    enum class Type : int32_t { STRIGHT = 0, ROUND = 1 };

    // Authored.
    float _SpeedMultiplier = 1.5f;
    Ref<AnimationController> _Animator;  ///< STRIGHT: gets the trigger "Hit"
    Ref<SceneObject> m_Spring;           ///< ROUND, optional: the part that squashes
    float m_Duration = 0.2f;             ///< seconds the squashed part takes to spring back
    Type m_Type = Type::STRIGHT;

    // Run time.
    Vec3 m_CurrentSize;  ///< m_Spring's rest scale

    /// Multiplies the ball's velocity, animates the spring and plays BallHitSpringWall.
    void BallHit(AbstractBall& abstractBall) override;

protected:
    void Start() override;
};

}  // namespace lumen
