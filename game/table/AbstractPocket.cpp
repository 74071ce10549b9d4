#include "game/table/AbstractPocket.h"

#include "CoreGameplay/feedback/CameraManager.h"
#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/save/Inventory.h"
#include "game/shot/Cue.h"
#include "game/table/AbstractBall.h"
#include "game/table/SwingMotion.h"
#include "platform/log.h"

namespace lumen {

Vec3 AbstractPocket::MotionPosition(MoveType type, Vec3 rest, float amp, float freq, float t) {
    return SwingPosition(type, rest, amp, freq, t);
}

void AbstractPocket::Initialize(const std::vector<Ref<AbstractBall>>& levelBalls) {
    balls = levelBalls;
    Collider2D* ring = pocketCollider.get();
    if (!ring) return;
    for (const auto& b : balls)
        if (AbstractBall* ball = b.get())
            if (Collider2D* c = ball->BallCollider()) Physics2D::IgnoreCollision(*c, *ring, true);
}

void AbstractPocket::Start() { currentPosition = transform().position(); }

void AbstractPocket::Update() {
    // A still pocket's body is kinematic, and nothing moves its transform: it stays put.
    if (moveType == MoveType::NONE) return UpdatesNoMore();
    // Written every frame, so the pocket is held on its path whatever pushes it.
    if (hasBall) return;
    // A pocket without a swing of its own is only held at its rest position.
    const bool swings = moveType == MoveType::HORIZONTAL || moveType == MoveType::VIRTICAL;
    transform().SetPosition(swings ? MotionPosition(moveType, currentPosition, amplitude, frequency, LevelManager::TableTime())
                                   : currentPosition);
}

void AbstractPocket::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Ball")) return;
    Collider2D* ring = pocketCollider.get();
    if (!ring) return;
    // Entries reported in the same physics step as the first ball's still arrive after the
    // trigger is off; the pocket is full by then.
    if (hasBall) return;
    Physics2D::IgnoreCollision(other, *ring, false);
    if (Collider2D* trigger = pocketTrigger.get()) trigger->SetEnabled(false);
    SceneObject& ballObject = other.gameObject();
    const bool cueBall = ballObject.GetComponent<Cue>() != nullptr;
    const bool foul = cueBall || ballObject.GetComponent<SupportingBall>();
    LevelManager* level = LevelManager::Instance();
    if (!level) log::Error("No Level Manager Found");
    if (foul) {
        if (level) level->OnLevelFailed(cueBall ? LossReason::CueBallPocketed : LossReason::SupportingBallPocketed);
        if (auto* camera = CameraManager::Instance()) camera->Shake();
        if (auto* haptics = HapticManager::Instance()) haptics->Haptics(HapticManager::HapticsType::FAILURE);
    } else {
        if (auto* inventory = Inventory::Instance()) inventory->SetBallCount(inventory->BallCount() + 1);
        if (level) level->OnLevelComplete();
        if (auto* haptics = HapticManager::Instance()) haptics->Haptics(HapticManager::HapticsType::SUCCESS);
    }
    hasBall = true;
    heldBall = Ref<Collider2D>(other);
}

}  // namespace lumen
