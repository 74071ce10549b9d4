#include "game/table/AbstractBall.h"

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "game/table/AbstractPocket.h"
#include "platform/log.h"

namespace lumen {

bool AbstractBall::IsMoving() const {
    const Body2D* rb = m_Rb.get();
    if (!rb) return false;
    const Vec2 v = rb->velocity();
    return v != Vec2{} && v.Length() > 0.0f;
}

Vec3 AbstractBall::BallVelocity() const {
    const Body2D* rb = m_Rb.get();
    return rb ? Vec3(rb->velocity(), 0.0f) : Vec3{};
}

void AbstractBall::SetVelocity(Vec3 velocity) {
    if (Body2D* rb = m_Rb.get()) rb->SetVelocity(velocity.xy());
}

void AbstractBall::SetPosition(Vec3 position) {
    transform().SetPosition(position);
    if (Body2D* rb = m_Rb.get()) rb->SetPosition(position.xy());
}

void AbstractBall::Reset() {
    if (SceneObject* shadow = m_ShadowObject.get()) shadow->SetActive(true);
    m_Set = false;
}

void AbstractBall::Update() {
    // Cloth damping never quite reaches zero; this is what brings the table to rest.
    Body2D* rb = m_Rb.get();
    if (!rb) return;
    const Vec2 v = rb->velocity();
    if (v != Vec2{} && v.Length() < kRestSpeed) rb->SetVelocity({});
}

void AbstractBall::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    if (auto* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::BallHit);
    if (auto* haptics = HapticManager::Instance()) haptics->Haptics(HapticManager::HapticsType::LIGHT);
}

void AbstractBall::OnTriggerEnter2D(Collider2D& other) {
    SceneObject& trigger = other.gameObject();
    // A full pocket lets every ball but its own roll over it, also one that reached it in the
    // same step (the pocket's own handler runs first and has decided by now).
    const AbstractPocket* pocket = trigger.GetComponent<AbstractPocket>();
    const Collider2D* own = m_Collider.get();
    const bool takesMe = !pocket || !own || pocket->Takes(*own);
    if (trigger.CompareTag("Pocket") && !m_Set && takesMe) {
        if (auto* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::BallInPocket);
        if (SpriteRenderer* sprite = m_SpriteObject.get()) {
            sprite->SetSortingLayerName("Pocket");
            sprite->SetSortingOrder(1);
            // In the hole the ball is in the pocket's shade.
            sprite->SetColor(Color{0.72f, 0.72f, 0.72f, 1.0f});
        }
        m_Set = true;
        if (SceneObject* shadow = m_ShadowObject.get()) shadow->SetActive(false);
        const Vec3 p = trigger.transform().position();
        const Vec3 b = transform().position();
        const Vec3 d = b - p;
        const float len = d.Length();
        SetPosition(len > 0.00001f ? p + d * (kPocketOffset / len) : p);
    }
    OnKindTrigger(other);
}

void Ball::OnKindTrigger(Collider2D& trigger) {
    if (!trigger.gameObject().CompareTag("Border")) return;
    if (LevelManager* level = LevelManager::Instance()) level->OnLevelFailed(LossReason::BallOffTable);
    else log::Error("No Level Manager Found");
}

}  // namespace lumen
