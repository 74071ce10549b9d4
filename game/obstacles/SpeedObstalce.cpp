/*
 * Boosts a ball that has just bounced and starts the spring's feedback; Start has to store the
 * rest scale first, as the squash is computed from it.
 */
#include "game/obstacles/SpeedObstalce.h"

#include "CoreGameplay/feedback/AudioManager.h"
#include "game/ease/EaseObjectScript.h"
#include "game/table/AbstractBall.h"
#include "platform/animation.h"

namespace lumen {

void SpeedObstalce::Start() {
    AbstractObstacle::Start();
    // Read once, so a second hit in mid-squash still returns to the full size.
    if (SceneObject* spring = m_Spring.get()) m_CurrentSize = spring->transform().localScale();
}

void SpeedObstalce::BallHit(AbstractBall& abstractBall) {
    // On a contact the ball's velocity is already the one after the bounce.
    abstractBall.SetVelocity(abstractBall.BallVelocity() * _SpeedMultiplier);
    // A ROUND spring of scale 1 jumps to 0.8 and eases back to 1.
    if (m_Type == Type::ROUND) {
        if (SceneObject* spring = m_Spring.get())
            StartRoutine(game::EaseObjectScript::EasyEaseSize(Ref<SceneObject>(*spring), m_CurrentSize * 0.8f,
                                                              m_CurrentSize, m_Duration, 0.0f, "BackEaseOut"));
    } else if (AnimationController* animator = _Animator.get()) {
        animator->SetTrigger("Hit");
    }
    if (auto* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::BallHitSpringWall);
}

}  // namespace lumen
