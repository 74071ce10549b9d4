/*
 * Sends an entering ball off along the slide's up axis, its speed scaled by _SpeedMultiplier, the
 * number that also drives the animation and the label.
 */
#include "game/obstacles/SlideObstacle.h"

#include <cstdio>
#include <cstdlib>

#include "CoreGameplay/feedback/AudioManager.h"
#include "game/table/AbstractBall.h"
#include "platform/animation.h"
#include "platform/render2d.h"

namespace lumen {

std::string SlideObstacle::MultiplierText(float multiplier) {
    // The default number format of the game's numbers: round-trip, as short as possible.
    char buf[32];
    // Nine digits always identify a float. 1.5 fails with one digit and passes with two, giving
    // "1.5X".
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(multiplier));
        if (std::strtof(buf, nullptr) == multiplier) break;
    }
    return std::string(buf) + "X";
}

void SlideObstacle::Start() {
    AbstractObstacle::Start();
    if (AnimationController* animator = _Animator.get()) animator->SetFloat("Speed", _SpeedMultiplier);
    if (TextMesh* text = _MultiplierText.get()) text->SetText(MultiplierText(_SpeedMultiplier));
}

void SlideObstacle::BallHit(AbstractBall& abstractBall) {
    // Read before the velocity is overwritten: speed 4 with multiplier 1.5 leaves at 6, whatever
    // the entry direction.
    const float speed = abstractBall.BallVelocity().Length();
    abstractBall.SetPosition(transform().position());
    abstractBall.SetVelocity(transform().up() * (speed * _SpeedMultiplier));
    if (auto* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::BallSlide);
}

}  // namespace lumen
