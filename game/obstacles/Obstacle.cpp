/*
 * Adds the knock sound to a ball's hit, if an AudioManager exists.
 */
#include "game/obstacles/Obstacle.h"

#include "CoreGameplay/feedback/AudioManager.h"

namespace lumen {

void Obstacle::BallHit(AbstractBall& /*abstractBall*/) {
    if (auto* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::BallHitWall);
}

}  // namespace lumen
