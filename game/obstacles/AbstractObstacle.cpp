#include "game/obstacles/AbstractObstacle.h"

#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "game/table/AbstractBall.h"
#include "game/table/SwingMotion.h"
#include "platform/log.h"

namespace lumen {

namespace {

AbstractBall* BallOf(SceneObject& object) {
    AbstractBall* ball = object.GetComponentInParent<AbstractBall>();
    if (!ball) log::Error("Object tagged Ball has no ball component: ", object.name());
    return ball;
}

}  // namespace

void AbstractObstacle::Start() { currentPosition = transform().position(); }

void AbstractObstacle::Update() {
    // A still obstacle's colliders are static and nothing moves its transform: it has no frame
    // of its own.
    if (moveType == MoveType::NONE) return UpdatesNoMore();
    // Written every frame, so the obstacle is held on its path (or at rest) whatever hits it; a
    // kinematic body that follows its transform turns the write into a push.
    const Vec3 target = SwingPosition(moveType, currentPosition, amplitude, frequency, LevelManager::TableTime());
    if (target != transform().position()) transform().SetPosition(target);
}

void AbstractObstacle::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    AbstractBall* ball = BallOf(*collision.gameObject);
    if (!ball) return;
    BallHit(*ball);
    if (auto* haptics = HapticManager::Instance()) haptics->Haptics(HapticManager::HapticsType::SOFT);
}

void AbstractObstacle::OnTriggerEnter2D(Collider2D& other) {
    SceneObject& object = other.gameObject();
    if (!object.CompareTag("Ball")) return;
    if (AbstractBall* ball = BallOf(object)) BallHit(*ball);
}

}  // namespace lumen
