#pragma once
// A teleporter: swallows a ball (it shrinks away at the pad), brings it out at the exit (it grows
// back there) and hands it back the velocity it came in with, 1.5 x the interval later. Each ball
// travels in its own routine, so several can be in transit at once.
#include "game/obstacles/AbstractObstacle.h"
#include "platform/routine.h"

namespace lumen {

class TelePortObstacle : public AbstractObstacle {
public:
    // Authored.
    Ref<SceneObject> _OutPosition;  ///< the exit point
    float _Interval = 0.3f;         ///< seconds of the shrink; the growth takes half of it

    /// Starts the ball's transit.
    void BallHit(AbstractBall& abstractBall) override;

private:
    Routine _Teleport(Ref<AbstractBall> ball);
};

}  // namespace lumen
