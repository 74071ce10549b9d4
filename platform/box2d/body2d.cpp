/*
 * Keeps a Box2D body and a scene object's transform in step, and passes the component's settings
 * on to the body. Enabling creates the body from the stored settings; disabling destroys it and
 * saves its velocities for the next time. Around a step, SyncFromTransform takes transform changes
 * and move targets in, and WriteBack brings the simulated pose out. The seen pose and the last
 * body pose tell each direction what has changed, so code that writes to either side has to record
 * it there too. Angles are degrees in the public methods and radians in the Impl.
 */
#include <algorithm>
#include <cmath>

#include "platform/box2d/physics_internal.h"
#include "platform/log.h"

namespace lumen {

using namespace physics_detail;

namespace {

b2BodyType ToB2Type(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

// NaN fails v == v; the bounds refuse infinity and also finite values of 1e30 or more in size.
bool Finite(float v) { return v == v && v > -1e30f && v < 1e30f; }
bool Finite(Vec2 v) { return Finite(v.x) && Finite(v.y); }

}  // namespace

void Body2D::Impl::Create() {
    PhysicsWorld::Impl& w = PhysicsWorld::Get().impl();
    world = &w;
    worldLife = w.life;
    xform = &self.gameObject().transform();
    const Transform& t = *xform;
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    b2BodyDef def;
    def.type = ToB2Type(type);
    def.position.Set(p.x, p.y);
    def.angle = AngleOf(q);
    def.linearVelocity = physics_detail::ToB2(velocity);
    def.angularVelocity = angularVelocity;
    def.linearDamping = linearDamping;
    def.angularDamping = angularDamping;
    def.gravityScale = gravityScale;
    def.bullet = bullet;
    def.fixedRotation = fixedRotation;
    def.enabled = simulated;
    // FindBodyFor skips a Body2D whose body is null, so colliders can find this one only from here
    // on.
    body = w.world.CreateBody(&def);
    // Both records start at the pose the body is made with, so the first sync and write-back see
    // no change.
    seenPosition = p;
    seenRotation = q;
    bodyPosition = def.position;
    bodyAngle = def.angle;
    w.bodies.push_back(this);
    w.Reattach(self.gameObject());
    ApplyMass();
}

void Body2D::Impl::Destroy() {
    PhysicsWorld::Impl* w = World();
    if (!body || !w) {
        body = nullptr;
        return;
    }
    // Create reads these back, so a body that is disabled and enabled again goes on at the same
    // speed.
    velocity = FromB2(body->GetLinearVelocity());
    angularVelocity = body->GetAngularVelocity();
    if (w->closing) {
        // The world goes whole after this; the colliders only forget the body.
        const std::vector<Collider2D::Impl*> attached = colliders;  // each one leaves the list
        for (Collider2D::Impl* c : attached) c->DestroyFixtures();
        colliders.clear();
        body = nullptr;
        circles.clear();
        std::erase(w->bodies, this);
        hasTargetPosition = hasTargetAngle = driven = false;
        return;
    }
    // Colliders that stay (only this component went) move to a parent's body or their own; for
    // them this is a rebuild, so pairs that still overlap are not exited and entered again.
    std::vector<Collider2D::Impl*> staying;
    const std::vector<Collider2D::Impl*> attached = colliders;
    for (Collider2D::Impl* c : attached) {
        const bool stays = c->live && c->self.isActiveAndEnabled();
        if (stays) staying.push_back(c);
        // Collider ids start at 1, so 0 can stand for no rebuild: the pairs of a collider that
        // goes away end as usual.
        w->rebuilding = stays ? c->id : 0;
        c->DestroyFixtures();
    }
    w->rebuilding = 0;
    // The colliders have dropped their fixtures by now; DestroyBody frees any that are left, which
    // would leave dangling pointers in them.
    w->world.DestroyBody(body);
    body = nullptr;
    circles.clear();
    std::erase(w->bodies, this);
    hasTargetPosition = hasTargetAngle = driven = false;
    // Has to follow body = nullptr: FindBodyFor then passes over this component and finds a
    // parent's body or none.
    for (Collider2D::Impl* c : staying) c->Rebuild();
}

// Box2D recomputes the mass from the shapes when fixtures with density come or go, or the type or
// fixed rotation changes, which drops a fixed mass. Callers therefore run this after each such
// change.
void Body2D::Impl::ApplyMass() {
    // Emptied before the early return, because entries point at fixtures that may just have been
    // destroyed.
    circles.clear();
    if (!body || type != BodyType::Dynamic || !World() || World()->closing) return;
    for (Collider2D::Impl* c : colliders) {
        if (c->trigger) continue;
        for (b2Fixture* f : c->fixtures) {
            if (f->GetType() != b2Shape::e_circle) continue;
            const auto* shape = static_cast<const b2CircleShape*>(f->GetShape());
            circles.push_back({f, c, shape->m_p, shape->m_radius});
        }
    }
    body->ResetMassData();
    if (autoMass) return;
    // A fixed mass whatever the collider sizes; the inertia keeps the shapes' distribution.
    b2MassData md;
    body->GetMassData(&md);
    if (md.mass > 0.0f) {
        // Inertia grows in proportion to mass: shapes that give mass 4 and inertia 2 end up with
        // inertia 0.5 under a fixed mass of 1.
        md.I *= mass / md.mass;
    } else {
        // No shape has any mass to take a distribution from, so the mass sits at the body's origin
        // and, with zero inertia, torque does not turn it.
        md.center.SetZero();
        md.I = 0.0f;
    }
    md.mass = mass;
    body->SetMassData(&md);
}

void Body2D::Impl::RememberTransform() {
    if (!xform) return;  // never enabled: nothing to compare with yet
    const Transform& t = *xform;
    seenPosition = WorldPosition(t);
    seenRotation = WorldRotation(t);
}

// Transform changes are taken in before the targets are looked at, so a moved transform on a
// following kinematic body replaces a MovePosition target set earlier.
void Body2D::Impl::SyncFromTransform(float dt, bool posesStill) {
    if (!body) return;
    if (!posesStill) FollowTransform();
    if (!hasTargetPosition && !hasTargetAngle) return;
    // Saved once per drive: a second sync before WriteBack would otherwise save the driving
    // velocity as the body's own.
    if (!driven) {
        savedVelocity = body->GetLinearVelocity();
        savedAngularVelocity = body->GetAngularVelocity();
        driven = true;
    }
    // The velocity that covers the distance in exactly one step; WriteBack removes the rounding.
    const float inv = 1.0f / dt;
    // With dt 0.02 and a target 0.1 away the velocity is 5, and 5 * 0.02 covers the 0.1.
    if (hasTargetPosition) body->SetLinearVelocity(inv * (physics_detail::ToB2(targetPosition) - body->GetPosition()));
    if (hasTargetAngle) {
        // The short way round; the target is kept in the body's unwrapped angle for WriteBack.
        targetAngle = body->GetAngle() + std::remainder(targetAngle - body->GetAngle(), 2.0f * b2_pi);
        body->SetAngularVelocity(inv * (targetAngle - body->GetAngle()));
    }
    body->SetAwake(true);
}

// Compares exactly, with no tolerance, which works because WriteBack and the setters record the
// pose they wrote. A change in z alone does not count as a move.
void Body2D::Impl::FollowTransform() {
    const Transform& t = *xform;
    const Vec3 p = WorldPosition(t);
    const Quat q = WorldRotation(t);
    const bool moved = p.x != seenPosition.x || p.y != seenPosition.y;
    const bool turned = !(q == seenRotation);
    if (moved || turned) {
        // Becomes a target instead of a jump, so the body crosses the distance with a velocity
        // that contacts can feel.
        if (follow && type == BodyType::Kinematic) {
            if (moved) {
                hasTargetPosition = true;
                targetPosition = p.xy();
            }
            if (turned) {
                hasTargetAngle = true;
                targetAngle = AngleOf(q);
            }
        } else {
            // Only the part that changed comes from the transform; the other keeps the body's own
            // value, free of conversion rounding.
            const b2Vec2 np = moved ? b2Vec2(p.x, p.y) : body->GetPosition();
            const float na = turned ? AngleOf(q) : body->GetAngle();
            body->SetTransform(np, na);
            if (type != BodyType::Static) body->SetAwake(true);
            // Recorded so that WriteBack does not take this jump for simulated motion and write it
            // out again.
            bodyPosition = np;
            bodyAngle = na;
        }
        seenPosition = p;
        seenRotation = q;
    }
}

// Ends what SyncFromTransform began: finishes the drive, then copies the pose out if the step
// changed it.
void Body2D::Impl::WriteBack() {
    if (!body) return;
    if (driven) {
        // A kinematic body is put exactly on its target. A dynamic one stays where the step left
        // it, since a collision may have stopped it short.
        if (type == BodyType::Kinematic) {
            const b2Vec2 tp = hasTargetPosition ? physics_detail::ToB2(targetPosition) : body->GetPosition();
            const float ta = hasTargetAngle ? targetAngle : body->GetAngle();
            if (!(tp == body->GetPosition()) || ta != body->GetAngle()) body->SetTransform(tp, ta);
        }
        // The driving velocity was meant for one step; left in place, the body would keep gliding
        // past its target.
        body->SetLinearVelocity(savedVelocity);
        body->SetAngularVelocity(savedAngularVelocity);
        driven = hasTargetPosition = hasTargetAngle = false;
    }
    if (type == BodyType::Static) return;
    const b2Vec2 bp = body->GetPosition();
    const float ba = body->GetAngle();
    // A body at rest leaves the transform untouched.
    if (bp == bodyPosition && ba == bodyAngle) return;
    Transform& t = *xform;
    const bool turned = ba != bodyAngle;
    bodyPosition = bp;
    bodyAngle = ba;
    if (!t.gameObject().Parent()) {
        // A root's world pose is its local one: what is written is exactly what is read back.
        seenPosition = Vec3(bp.x, bp.y, t.localPosition().z);
        t.SetLocalPosition(seenPosition);
        // The rotation is replaced only after a real turn, so a tilt about x or y survives as long
        // as the body merely slides.
        if (turned) {
            seenRotation = Quat::AngleZ(ba * kRad2Deg);
            t.SetLocalRotation(seenRotation);
        }
        return;
    }
    t.SetPosition(Vec3(bp.x, bp.y, t.position().z));
    if (turned) t.SetRotation(Quat::AngleZ(ba * kRad2Deg));
    // Under a parent the world pose goes through a local one and may come back rounded. Reading it
    // again keeps FollowTransform from taking that difference for a move.
    RememberTransform();
}

Body2D::Body2D() : m_Impl(std::make_unique<Impl>(*this)) {}

Body2D::~Body2D() {
    if (m_Impl->body) m_Impl->Destroy();
}

void Body2D::OnEnable() { m_Impl->Create(); }
void Body2D::OnDisable() { m_Impl->Destroy(); }

BodyType Body2D::bodyType() const { return m_Impl->type; }
// SetType makes Box2D recompute the mass from the shapes, so ApplyMass has to come after it to
// restore a fixed one.
void Body2D::SetBodyType(BodyType type) {
    if (m_Impl->type == type) return;
    m_Impl->type = type;
    if (b2Body* b = m_Impl->body) {
        b->SetType(ToB2Type(type));
        m_Impl->ApplyMass();
    }
}

// The body is asked first because the transform follows it only at WriteBack.
Vec2 Body2D::position() const {
    if (b2Body* b = m_Impl->body) return FromB2(b->GetPosition());
    return transform().position().xy();
}

// Teleports transform and body together, keeping z and the angle. Both records are brought up to
// date and a pending position target is dropped, so nothing pulls the body back.
void Body2D::SetPosition(Vec2 position) {
    if (!Finite(position)) {
        log::Error("Body position must be finite: ", gameObject().name());
        return;
    }
    Transform& t = transform();
    t.SetPosition(Vec3(position, t.position().z));
    if (b2Body* b = m_Impl->body) {
        b->SetTransform(physics_detail::ToB2(position), b->GetAngle());
        if (m_Impl->type != BodyType::Static) b->SetAwake(true);
        m_Impl->bodyPosition = b->GetPosition();
        m_Impl->hasTargetPosition = false;
    }
    m_Impl->RememberTransform();
}

float Body2D::rotation() const {
    if (b2Body* b = m_Impl->body) return b->GetAngle() * kRad2Deg;
    return AngleOf(transform().rotation()) * kRad2Deg;
}

void Body2D::SetRotation(float degrees) {
    if (!Finite(degrees)) {
        log::Error("Body rotation must be finite: ", gameObject().name());
        return;
    }
    transform().SetRotation(Quat::AngleZ(degrees));
    if (b2Body* b = m_Impl->body) {
        b->SetTransform(b->GetPosition(), degrees * kDeg2Rad);
        m_Impl->bodyAngle = b->GetAngle();
        m_Impl->hasTargetAngle = false;
    }
    m_Impl->RememberTransform();
}

Vec2 Body2D::velocity() const {
    if (b2Body* b = m_Impl->body) return FromB2(b->GetLinearVelocity());
    return m_Impl->velocity;
}

void Body2D::SetVelocity(Vec2 velocity) {
    if (!Finite(velocity)) {
        log::Error("Body velocity must be finite: ", gameObject().name());
        return;
    }
    m_Impl->velocity = velocity;
    if (b2Body* b = m_Impl->body) {
        // During a drive the body carries a temporary velocity, so the new one waits in
        // savedVelocity until WriteBack puts it in place.
        if (m_Impl->driven) m_Impl->savedVelocity = physics_detail::ToB2(velocity);
        else b->SetLinearVelocity(physics_detail::ToB2(velocity));
    }
}

float Body2D::angularVelocity() const {
    if (b2Body* b = m_Impl->body) return b->GetAngularVelocity() * kRad2Deg;
    return m_Impl->angularVelocity * kRad2Deg;
}

void Body2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond)) {
        log::Error("Body angular velocity must be finite: ", gameObject().name());
        return;
    }
    m_Impl->angularVelocity = degreesPerSecond * kDeg2Rad;
    if (b2Body* b = m_Impl->body) b->SetAngularVelocity(m_Impl->angularVelocity);
}

// With auto mass on, a dynamic body reports what its shapes add up to; in other cases the
// configured value is returned.
float Body2D::mass() const {
    if (b2Body* b = m_Impl->body; b && m_Impl->type == BodyType::Dynamic) return b->GetMass();
    return m_Impl->mass;
}

void Body2D::SetMass(float mass) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(mass > 0.0f) || !Finite(mass)) {
        log::Error("Body mass must be positive: ", gameObject().name(), " ", mass);
        return;
    }
    m_Impl->mass = mass;
    m_Impl->ApplyMass();
}

bool Body2D::useAutoMass() const { return m_Impl->autoMass; }
void Body2D::SetUseAutoMass(bool autoMass) {
    m_Impl->autoMass = autoMass;
    m_Impl->ApplyMass();
}

float Body2D::linearDamping() const { return m_Impl->linearDamping; }
void Body2D::SetLinearDamping(float damping) {
    if (!(damping >= 0.0f) || !Finite(damping)) {
        log::Error("Body damping must be a non-negative number: ", gameObject().name(), " ", damping);
        return;
    }
    m_Impl->linearDamping = damping;
    if (b2Body* b = m_Impl->body) b->SetLinearDamping(damping);
}

float Body2D::angularDamping() const { return m_Impl->angularDamping; }
void Body2D::SetAngularDamping(float damping) {
    if (!(damping >= 0.0f) || !Finite(damping)) {
        log::Error("Body damping must be a non-negative number: ", gameObject().name(), " ", damping);
        return;
    }
    m_Impl->angularDamping = damping;
    if (b2Body* b = m_Impl->body) b->SetAngularDamping(damping);
}

float Body2D::gravityScale() const { return m_Impl->gravityScale; }
void Body2D::SetGravityScale(float scale) {
    if (!Finite(scale)) {
        log::Error("Body gravity scale must be finite: ", gameObject().name());
        return;
    }
    m_Impl->gravityScale = scale;
    if (b2Body* b = m_Impl->body) b->SetGravityScale(scale);
}

bool Body2D::isBullet() const { return m_Impl->bullet; }
void Body2D::SetBullet(bool bullet) {
    m_Impl->bullet = bullet;
    if (b2Body* b = m_Impl->body) b->SetBullet(bullet);
}

bool Body2D::fixedRotation() const { return m_Impl->fixedRotation; }
void Body2D::SetFixedRotation(bool fixed) {
    m_Impl->fixedRotation = fixed;
    if (b2Body* b = m_Impl->body) {
        b->SetFixedRotation(fixed);
        m_Impl->ApplyMass();
    }
}

bool Body2D::simulated() const { return m_Impl->simulated; }
// A disabled Box2D body keeps its fixtures but leaves collision and stepping, so the colliders
// stay attached and need no rebuild.
void Body2D::SetSimulated(bool simulated) {
    m_Impl->simulated = simulated;
    if (b2Body* b = m_Impl->body) b->SetEnabled(simulated);
}

bool Body2D::followTransform() const { return m_Impl->follow; }
void Body2D::SetFollowTransform(bool follow) { m_Impl->follow = follow; }

bool Body2D::IsAwake() const { return m_Impl->body && m_Impl->body->IsAwake(); }
void Body2D::WakeUp() {
    if (b2Body* b = m_Impl->body) b->SetAwake(true);
}
void Body2D::Sleep() {
    if (b2Body* b = m_Impl->body) b->SetAwake(false);
}

// Only stores the target; the last call before a sync wins. SyncFromTransform turns it into a
// velocity and WriteBack clears it, so it lasts one step.
void Body2D::MovePosition(Vec2 target) {
    if (!Finite(target)) {
        log::Error("Body target position must be finite: ", gameObject().name());
        return;
    }
    m_Impl->hasTargetPosition = true;
    m_Impl->targetPosition = target;
}

void Body2D::MoveRotation(float degrees) {
    if (!Finite(degrees)) {
        log::Error("Body target rotation must be finite: ", gameObject().name());
        return;
    }
    m_Impl->hasTargetAngle = true;
    m_Impl->targetAngle = degrees * kDeg2Rad;
}

// Box2D applies forces to dynamic bodies only and gathers them until the step; without a body the
// force is dropped, not kept for later.
void Body2D::AddForce(Vec2 force) {
    if (!Finite(force)) return;
    if (b2Body* b = m_Impl->body) b->ApplyForceToCenter(physics_detail::ToB2(force), true);
}

// Changes the velocity at once by impulse over mass: an impulse of 6 on a mass of 2 adds 3.
void Body2D::AddImpulse(Vec2 impulse) {
    if (!Finite(impulse)) return;
    if (b2Body* b = m_Impl->body) b->ApplyLinearImpulseToCenter(physics_detail::ToB2(impulse), true);
}

}  // namespace lumen
