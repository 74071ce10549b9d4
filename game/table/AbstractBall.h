#pragma once
// Balls: what the physics does not do for them — coming to rest, contact feedback, dropping into
// a pocket, and reporting fouls. Kinds: Ball (object ball, must be pocketed), Cue, SupportingBall.
#include "platform/physics2d.h"
#include "platform/render2d.h"
#include "platform/scene.h"

namespace lumen {

class AbstractBall : public Component {
public:
    /// Below this speed (world units per second) a ball is stopped dead every frame.
    static constexpr float kRestSpeed = 0.1f;
    /// A pocketed ball sits this far from the pocket's centre, on the side it came from.
    static constexpr float kPocketOffset = 0.045f;

    // Authored references.
    Ref<Body2D> m_Rb;
    Ref<SpriteRenderer> m_SpriteObject;
    Ref<SceneObject> m_ShadowObject;
    Ref<Collider2D> m_Collider;
    bool m_Set = false;

    /// The body's speed is above 0.
    bool IsMoving() const;
    Vec3 BallVelocity() const;
    Collider2D* BallCollider() const { return m_Collider.get(); }
    void SetVelocity(Vec3 velocity);
    void SetPosition(Vec3 position);
    /// Shows the shadow again and clears m_Set.
    void Reset();

protected:
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    /// The kind's own rule, after the common pocket handling.
    virtual void OnKindTrigger(Collider2D& /*trigger*/) {}
};

/// An object ball: counts toward the win; leaving over the border loses the level.
class Ball : public AbstractBall {
protected:
    void OnKindTrigger(Collider2D& trigger) override;
};

/// A ball that may be played against but must not be pocketed.
class SupportingBall : public AbstractBall {};

}  // namespace lumen
