/*
 * Carries a shot from setup to verdict. Initialize gathers the balls and pockets and places the
 * stick on the cue ball; the "Shoot" trigger starts the stroke, whose events launch that ball and
 * then start a routine. The routine polls the gathered balls until none moves, then reports a loss
 * unless the level is complete.
 */
#include "game/shot/Stick.h"

#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "game/aim/InputControler.h"
#include "game/shot/Cue.h"
#include "game/table/AbstractBall.h"
#include "game/table/AbstractPocket.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace lumen {

void Stick::Awake() { InitSingleton(); }

void Stick::SetRotation(Quat rotation) {
    transform().SetRotation(rotation);
    ResetShadow();
}

void Stick::SetPosition(Vec3 position) {
    transform().SetPosition(position);
    ResetShadow();
}

void Stick::Trigger() {
    if (AnimationController* animator = _Animator.get()) animator->SetTrigger("Shoot");
}

void Stick::ShootCue() {
    if (LevelManager* level = LevelManager::Instance()) level->OnShotFired();
    // The direction is read at the strike, so turning the stick after the trigger still changes
    // the shot.
    if (Cue* cue = _CueBallObject.get()) cue->Shoot(transform().up());
    else log::Error("Stick has no cue ball");
    if (auto* haptics = HapticManager::Instance()) haptics->Haptics(HapticManager::HapticsType::LIGHT);
}

void Stick::DissableStick() {
    if (Transform* body = transform().childCount() > 0 ? transform().GetChild(0) : nullptr)
        body->gameObject().SetActive(false);
    // This is the stroke's last event; what is left of it poses the hidden stick. Unseen, the
    // controller would only look up its state every frame until the table rests.
    if (!Engine::Presenting())
        if (AnimationController* animator = _Animator.get()) animator->SetEnabled(false);
    StartRoutine(_EnableStick());
}

Routine Stick::_EnableStick() {
    // Must start after the launch: with the balls still at rest, the wait would end at once.
    // AbstractBall::Update zeroes speeds below kRestSpeed, so a ball slowed to 0.09 stops holding
    // it up.
    co_await WaitUntil{[this] { return !IsBallsMoving(); }};
    LevelManager* level = LevelManager::Instance();
    if (!level) {
        log::Error("No Level Manager Found");
        co_return;
    }
    if (!level->LevelComplete()) level->OnLevelFailed(LossReason::TableAtRest);
}

void Stick::Initialize() {
    if (!_ShadowObject) return;
    balls.clear();
    for (AbstractBall* b : FindObjectsOfType<AbstractBall>()) balls.emplace_back(b);
    if (Cue* cue = _CueBallObject.get()) transform().SetPosition(cue->transform().position());
    if (Transform* body = transform().childCount() > 0 ? transform().GetChild(0) : nullptr)
        body->gameObject().SetActive(true);
    if (AnimationController* animator = _Animator.get()) animator->Rebind();
    ResetShadow();
    // Counts object balls only: a cue ball, two Balls and one SupportingBall give 2.
    if (LevelManager* level = LevelManager::Instance())
        level->SetTotalBallCount(static_cast<int>(FindObjectsOfType<Ball>().size()));
    pockets.clear();
    for (AbstractPocket* p : FindObjectsOfType<AbstractPocket>()) {
        pockets.emplace_back(p);
        // Needs the filled ball list, because each pocket makes its ring ignore the balls in it.
        p->Initialize(balls);
    }
    if (InputControler* input = InputControler::Instance()) input->UpdateDashedLine();
}

void Stick::ResetShadow() {
    SceneObject* shadow = _ShadowObject.get();
    if (!shadow) return;
    const SceneObject* active = _ActiveObject.get();
    // The offset is in world axes, so the shadow falls to the same side at any angle: (1, -3)
    // gives (1.2, -3.2) by default.
    const Vec3 base = active ? active->transform().position() : transform().position();
    shadow->transform().SetPosition(base + shadowPosition);
}

bool Stick::IsBallsMoving() const {
    // Null refs are skipped, and an empty list counts as rest.
    for (const auto& b : balls)
        if (const AbstractBall* ball = b.get(); ball && ball->IsMoving()) return true;
    return false;
}

}  // namespace lumen
