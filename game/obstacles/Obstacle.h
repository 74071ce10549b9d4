#pragma once
// A plain wall: the physics does the bounce, the wall adds its knock.
#include "game/obstacles/AbstractObstacle.h"

namespace lumen {

class Obstacle : public AbstractObstacle {
public:
    /// Plays BallHitWall.
    void BallHit(AbstractBall& abstractBall) override;
};

}  // namespace lumen
