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

static_assert(Physics2D::kSkin == b2_polygonRadius, "the skin the game's rules name is Box2D's");

bool physics_detail::Crossed(const b2Fixture& trigger, float radius, b2Vec2 from, b2Vec2 to) {
    const b2Shape& shape = *trigger.GetShape();
    const b2Transform& xfA = trigger.GetBody()->GetTransform();
    b2CircleShape at;
    at.m_radius = radius;
    b2Transform xfB;
    xfB.Set(from, 0.0f);
    for (int32 i = 0; i < shape.GetChildCount(); ++i) {
        // Overlapping already where it started: Box2D's own contact takes care of that pair.
        if (b2TestOverlap(&shape, i, &at, 0, xfA, xfB)) return false;
        b2CircleShape probe;
        probe.m_radius = radius + b2_polygonRadius;  // the cast's skin, as in CircleCast
        b2ShapeCastInput in;
        in.proxyA.Set(&shape, i);
        in.proxyB.Set(&probe, 0);
        in.transformA = xfA;
        in.transformB = xfB;
        in.translationB = to - from;
        b2ShapeCastOutput out;
        if (b2ShapeCast(&out, &in)) return true;
        if (out.iterations > 0) continue;
        // b2ShapeCast gives up on a start within its tolerance of touching (half a linear
        // slop): a ball there that moves on toward the trigger would slip past it unseen. Cast
        // again from a little further back along its travel.
        b2Vec2 back = to - from;
        if (back.Normalize() == 0.0f) continue;
        back *= 2.0f * b2_linearSlop;
        in.transformB.p = from - back;
        in.translationB = to - from + back;
        if (b2ShapeCast(&out, &in)) return true;
    }
    return false;
}

void PhysicsWorld::Impl::SweepTriggers() {
    if (triggers.empty()) return;
    if (!triggerScratchValid) {
        triggerScratch.clear();
        for (Collider2D::Impl* c : triggers)
            for (b2Fixture* f : c->fixtures) triggerScratch.push_back({f, c, c->host()});
        triggerScratchValid = true;
    }

    for (Body2D::Impl* b : bodies) {
        if (b->circles.empty()) continue;
        b2Body* body = b->body;
        if (!body->IsAwake() || !body->IsEnabled()) continue;
        const b2Transform& xf1 = body->GetTransform();
        const b2Transform& xf0 = b->stepStart;
        if (xf0.p == xf1.p) continue;
        for (const Body2D::Impl::SweptCircle& ball : b->circles) {
            const b2Vec2 c0 = b2Mul(xf0, ball.center);
            const b2Vec2 c1 = b2Mul(xf1, ball.center);
            const b2Vec2 pad(ball.radius + b2_polygonRadius, ball.radius + b2_polygonRadius);
            const b2AABB swept{b2Min(c0, c1) - pad, b2Max(c0, c1) + pad};
            for (const TriggerEntry& t : triggerScratch) {
                // A switched-off host has no proxies, and so no box that means anything.
                if (!t.host->IsEnabled() || !b2TestOverlap(swept, t.fixture->GetAABB(0)) || t.host == body) continue;
                const PairKey key = MakeKey(t.collider->id, ball.collider->id);
                if (pairs.count(key)) continue;  // touching, held, or swept already
                if (std::find(begun.begin(), begun.end(), key) != begun.end()) continue;
                if (!filter.ShouldCollide(t.fixture, ball.fixture) || !Crossed(*t.fixture, ball.radius, c0, c1)) continue;
                PairState& s = pairs[key];
                s.sensor = true;
                s.suspended = true;
                s.a = &t.collider->self;
                s.b = &ball.collider->self;
                suspended.push_back(key);
                events.push_back(Event{Event::Kind::TriggerEnter, s.a, s.b, {}, {}, {}});
            }
        }
    }
}

}  // namespace lumen
