/*
 * Sets the body's velocity outright for a shot and zeroes it on a Border trigger.
 */
#include "game/shot/Cue.h"

#include "CoreGameplay/feedback/AudioManager.h"

namespace lumen {

void Cue::Shoot(Vec3 direction) {
    if (Body2D* rb = m_Rb.get()) {
        rb->WakeUp();
        // A direction of length 1 gives 14 at the default force.
        rb->SetVelocity(Vec2{direction.x, direction.y} * m_ShootForce);
    }
    if (auto* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::CueBallShoot);
}

void Cue::OnKindTrigger(Collider2D& trigger) {
    if (trigger.gameObject().CompareTag("Border")) SetVelocity({});
}

}  // namespace lumen
