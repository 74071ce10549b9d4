#include "game/obstacles/TelePortObstacle.h"

#include "game/ease/EaseObjectScript.h"
#include "game/table/AbstractBall.h"
#include "platform/log.h"

namespace lumen {

void TelePortObstacle::BallHit(AbstractBall& abstractBall) { StartRoutine(_Teleport(Ref<AbstractBall>(abstractBall))); }

Routine TelePortObstacle::_Teleport(Ref<AbstractBall> ball) {
    AbstractBall* b = ball.get();
    if (!b) co_return;
    const Vec3 scale = b->transform().localScale();
    const Vec3 velocity = b->BallVelocity();
    b->SetVelocity({});
    b->SetPosition(transform().position());
    // In transit the ball is inside the teleporter: nothing may knock it off the pad meanwhile,
    // not even a second ball arriving. It stays still, so it does not count as moving.
    Body2D* rb = b->m_Rb.get();
    if (rb) rb->SetSimulated(false);
    const Ref<SceneObject> object(b->gameObject());
    co_await WaitRoutine{
        StartRoutine(game::EaseObjectScript::EasyEaseSize(object, scale, Vec3{}, _Interval, 0.0f, "StrongEaseOut"))};

    b = ball.get();
    if (!b) co_return;
    if (SceneObject* out = _OutPosition.get()) b->SetPosition(out->transform().position());
    else log::Error("Teleporter has no exit, the ball comes out where it went in: ", gameObject().name());
    if ((rb = b->m_Rb.get())) rb->SetSimulated(true);
    co_await WaitRoutine{
        StartRoutine(game::EaseObjectScript::EasyEaseSize(object, Vec3{}, scale, _Interval * 0.5f, 0.0f, "StrongEaseOut"))};

    if ((b = ball.get())) b->SetVelocity(velocity);
}

}  // namespace lumen
