// Box2D has no continuous collision for sensors: a ball fast enough to be in front of a pocket
// at one step and past it at the next never overlaps it. After each step every moving ball's
// travel is swept against the triggers; a trigger crossed without a contact is entered here.
// The pair is then held like a rebuilt one: if Box2D reports the overlap at the next step
// (the ball stayed, or a handler put it in the pocket) nothing more is said, otherwise it is
// exited after that step.
#include <box2d/b2_distance.h>

#include <algorithm>

#include "platform/box2d/physics_internal.h"

namespace lumen {

using namespace physics_detail;

namespace {

bool Crossed(const b2Fixture& trigger, const b2CircleShape& ball, b2Vec2 from, b2Vec2 to) {
    const b2Shape& shape = *trigger.GetShape();
    const b2Transform& xfA = trigger.GetBody()->GetTransform();
    b2CircleShape at = ball;
    at.m_p.SetZero();
    b2Transform xfB;
    xfB.Set(from, 0.0f);
    for (int32 i = 0; i < shape.GetChildCount(); ++i) {
        // Overlapping already where it started: Box2D's own contact takes care of that pair.
        if (b2TestOverlap(&shape, i, &at, 0, xfA, xfB)) return false;
        b2CircleShape probe;
        probe.m_radius = ball.m_radius + b2_polygonRadius;  // the cast's skin, as in CircleCast
        b2ShapeCastInput in;
        in.proxyA.Set(&shape, i);
        in.proxyB.Set(&probe, 0);
        in.transformA = xfA;
        in.transformB = xfB;
        in.translationB = to - from;
        b2ShapeCastOutput out;
        if (b2ShapeCast(&out, &in)) return true;
    }
    return false;
}

}  // namespace

void PhysicsWorld::Impl::SweepTriggers() {
    triggerScratch.clear();
    for (Collider2D::Impl* c : colliders) {
        if (!c->trigger) continue;
        b2Body* host = c->host();
        if (!host || !host->IsEnabled()) continue;
        for (b2Fixture* f : c->fixtures) triggerScratch.push_back({f->GetAABB(0), f, c, host});
    }
    if (triggerScratch.empty()) return;

    for (Body2D::Impl* b : bodies) {
        b2Body* body = b->body;
        if (!body || b->type != BodyType::Dynamic || !body->IsAwake() || !body->IsEnabled()) continue;
        const b2Transform& xf1 = body->GetTransform();
        const b2Transform& xf0 = b->stepStart;
        if (xf0.p == xf1.p) continue;
        for (Collider2D::Impl* ball : b->colliders) {
            if (ball->trigger) continue;
            for (b2Fixture* bf : ball->fixtures) {
                if (bf->GetType() != b2Shape::e_circle) continue;
                const auto& circle = *static_cast<const b2CircleShape*>(bf->GetShape());
                const b2Vec2 c0 = b2Mul(xf0, circle.m_p);
                const b2Vec2 c1 = b2Mul(xf1, circle.m_p);
                const b2Vec2 pad(circle.m_radius + b2_polygonRadius, circle.m_radius + b2_polygonRadius);
                const b2AABB swept{b2Min(c0, c1) - pad, b2Max(c0, c1) + pad};
                for (const TriggerEntry& t : triggerScratch) {
                    if (!b2TestOverlap(swept, t.box) || t.host == body) continue;
                    const PairKey key = MakeKey(t.collider->id, ball->id);
                    if (pairs.count(key)) continue;  // touching, held, or swept already
                    if (std::find(begun.begin(), begun.end(), key) != begun.end()) continue;
                    if (!filter.ShouldCollide(t.fixture, bf) || !Crossed(*t.fixture, circle, c0, c1)) continue;
                    PairState& s = pairs[key];
                    s.sensor = true;
                    s.suspended = true;
                    s.a = &t.collider->self;
                    s.b = &ball->self;
                    suspended.push_back(key);
                    events.push_back(Event{Event::Kind::TriggerEnter, s.a, s.b, {}, {}, {}});
                }
            }
        }
    }
}

}  // namespace lumen
