// World queries. Box2D's queries ignore the contact filter, so layer masks and triggers are
// applied here; candidates are ordered by collider id so that every answer is deterministic.
#include <algorithm>
#include <cmath>

#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>

#include "platform/box2d/physics_internal.h"
#include "platform/log.h"

namespace lumen {

using namespace physics_detail;

namespace {

// NaN fails v == v, infinities fail the bounds, and so do finite values of 1e30 or more in size.
// This keeps such numbers out of Box2D's trees and distance code.
bool Finite(float v) { return v == v && v > -1e30f && v < 1e30f; }
bool Finite(Vec2 v) { return Finite(v.x) && Finite(v.y); }

// Borrowed pointers, used only while the query that collected them runs.
struct Candidate {
    b2Fixture* fixture;
    const FixtureTag* tag;
};

/// Fixtures whose fat AABB overlaps the box, once each, in (collider id, fixture index) order.
class Collect final : public b2QueryCallback {
public:
    Collect(uint32_t mask, bool triggers) : m_Mask(mask), m_Triggers(triggers) {}
    // Returning true tells Box2D to go on with the query, so a fixture that is filtered out only
    // skips itself. Passing here means that the boxes overlap; the exact shape test is left to the
    // caller.
    bool ReportFixture(b2Fixture* f) override {
        const FixtureTag* tag = TagOf(f);
        if (!tag) return true;
        if (f->IsSensor() && !m_Triggers) return true;
        if ((Layers::Bit(tag->owner->self.gameObject().layer()) & m_Mask) == 0) return true;
        found.push_back({f, tag});
        return true;
    }
    // A chain has one proxy per child edge, so one fixture can be reported several times. Sorting
    // by id and index puts those repeats side by side, which std::unique needs. It also makes the
    // order independent of how Box2D's tree happens to be laid out.
    void SortUnique() {
        std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
            return a.tag->owner->id != b.tag->owner->id ? a.tag->owner->id < b.tag->owner->id
                                                        : a.tag->index < b.tag->index;
        });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const Candidate& a, const Candidate& b) { return a.fixture == b.fixture; }),
                    found.end());
    }
    std::vector<Candidate> found;

private:
    uint32_t m_Mask;
    bool m_Triggers;
};

// Returns null without a message when an engine runs but has no physics world yet, since that is
// an ordinary miss. `what` is only used to name the query in the log. The world stays owned by
// PhysicsWorld.
b2World* WorldOrNull(const char* what) {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w) {
        // No body or collider was ever enabled in this engine: nothing to hit.
        if (!Engine::CurrentOrNull()) log::Error("Physics query without an engine: ", what);
        return nullptr;
    }
    return &w->impl().world;
}

// World-space middle of the shape, from which OverlapHit takes a normal when the point lies inside
// the core. `child` matters only for chains, where it selects the edge.
b2Vec2 CentreOf(const b2Fixture& f, int32 child) {
    const b2Transform& xf = f.GetBody()->GetTransform();
    const b2Shape* s = f.GetShape();
    switch (s->GetType()) {
    case b2Shape::e_circle: return b2Mul(xf, static_cast<const b2CircleShape*>(s)->m_p);
    case b2Shape::e_polygon: return b2Mul(xf, static_cast<const b2PolygonShape*>(s)->m_centroid);
    case b2Shape::e_edge: {
        const auto* e = static_cast<const b2EdgeShape*>(s);
        return b2Mul(xf, 0.5f * (e->m_vertex1 + e->m_vertex2));
    }
    case b2Shape::e_chain: {
        b2EdgeShape e;
        static_cast<const b2ChainShape*>(s)->GetChildEdge(&e, child);
        return b2Mul(xf, 0.5f * (e.m_vertex1 + e.m_vertex2));
    }
    default: return xf.p;
    }
}

/// Distance from the fixture child's core shape (without its radius) to a point.
b2DistanceOutput CoreDistance(const b2Fixture& f, int32 child, b2Vec2 p) {
    b2DistanceInput in;
    in.proxyA.Set(f.GetShape(), child);
    // The point is already in world space, so it is a one-vertex proxy under the identity
    // transform, and pointA of the result is in world space too.
    in.proxyB.Set(&p, 1, 0.0f);
    in.transformA = f.GetBody()->GetTransform();
    in.transformB.SetIdentity();
    in.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache to warm-start; a count of zero makes it start afresh instead of
    // using uninitialised indices.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out;
}

/// Circle against circle has a closed form: the centre path meets the circle of radius
/// R + r around the target. b2ShapeCast would stop up to half a linear slop short of it.
bool CastAgainstCircle(const b2Fixture& f, b2Vec2 p, b2Vec2 u, float r, float distance, float& lambda,
                       b2Vec2& point, b2Vec2& normal) {
    // Solves |m + s*u| = reach for the smaller s, with u of unit length. Example: p (0,0), u
    // (1,0), target of radius 1 at (10,0), r 0.5: reach 1.5, b -10, k 97.75, disc 2.25, so s = 10
    // - 1.5 = 8.5. The normal is (-1,0) and the contact point (9,0); with distance 17 lambda is
    // 0.5.
    const auto& circle = *static_cast<const b2CircleShape*>(f.GetShape());
    const b2Vec2 c = b2Mul(f.GetBody()->GetTransform(), circle.m_p);
    const float reach = circle.m_radius + r;
    const b2Vec2 m = p - c;
    const float b = b2Dot(m, u);
    const float k = b2Dot(m, m) - reach * reach;
    if (b > 0.0f) return false;  // moving away (starting inside is handled before)
    const float disc = b * b - k;
    if (disc < 0.0f) return false;
    // Rounding can put a circle that just touches slightly past the contact; the clamp keeps the
    // hit from lying behind the start.
    const float s = std::max(0.0f, -b - std::sqrt(disc));
    if (s > distance) return false;
    const b2Vec2 at = p + s * u;
    normal = at - c;
    if (normal.Normalize() == 0.0f) normal = -u;
    point = c + circle.m_radius * normal;
    lambda = distance > 0.0f ? s / distance : 0.0f;
    return true;
}

// Builds the hit for a cast that already overlaps at its start. Fraction and distance are not set
// here and keep their defaults.
RaycastHit2D OverlapHit(const b2Fixture& f, int32 child, b2Vec2 p, b2Vec2 u) {
    RaycastHit2D hit;
    hit.collider = &TagOf(&f)->owner->self;
    hit.centroid = FromB2(p);
    const b2DistanceOutput d = CoreDistance(f, child, p);
    b2Vec2 n;
    if (d.distance > b2_epsilon) {
        // The core distance leaves out the shape's radius, so it is added back along the normal.
        // For a circle of radius 1 at (0,0) and p (0,0.5), the core is the centre, n is (0,1) and
        // the reported point (0,1) lies on the rim.
        n = (1.0f / d.distance) * (p - d.pointA);
        hit.point = FromB2(d.pointA + f.GetShape()->m_radius * n);
    } else {
        // The origin is inside the core: from the shape's centre, or back along the cast.
        n = p - CentreOf(f, child);
        // With p right on the centre there is no direction to take, so the normal opposes the
        // cast, or points up when the cast has no direction either.
        if (n.Normalize() <= b2_epsilon) n = u.LengthSquared() > 0.0f ? -u : b2Vec2(0.0f, 1.0f);
        hit.point = FromB2(p);
    }
    hit.normal = FromB2(n);
    return hit;
}

}  // namespace

namespace physics_detail {
bool PointTouches(const b2Fixture& f, int32 child, b2Vec2 p) {
    // Box2D's TestPoint is false for edges and chains, which have no inside. They count as touched
    // when the point is within their skin radius.
    const b2Shape::Type type = f.GetType();
    if (type == b2Shape::e_edge || type == b2Shape::e_chain)
        return CoreDistance(f, child, p).distance <= f.GetShape()->m_radius;
    return f.TestPoint(p);
}
}  // namespace physics_detail

namespace Physics2D {

RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layerMask,
                        bool includeTriggers, std::span<const Collider2D* const> ignoring) {
    if (!Finite(origin) || !Finite(direction) || !Finite(radius) || !Finite(distance) || radius < 0.0f ||
        distance < 0.0f) {
        log::Error("CircleCast with bad arguments: radius ", radius, ", distance ", distance);
        return {};
    }
    b2World* world = WorldOrNull("CircleCast");
    if (!world) return {};
    b2Vec2 u = ToB2(direction);
    if (u.Normalize() == 0.0f) distance = 0.0f;
    const b2Vec2 p = ToB2(origin);
    const b2Vec2 t = distance * u;
    const float pad = radius + b2_polygonRadius;
    b2AABB box;
    box.lowerBound = b2Min(p, p + t) - b2Vec2(pad, pad);
    box.upperBound = b2Max(p, p + t) + b2Vec2(pad, pad);
    Collect q(layerMask, includeTriggers);
    world->QueryAABB(&q, box);
    q.SortUnique();

    // b2ShapeCast stops one polygon skin deeper than the solver's contact; a probe one skin
    // larger cancels that, so circles are hit exactly and polygons and edges at their skin.
    b2CircleShape probe;
    probe.m_radius = radius + b2_polygonRadius;
    b2CircleShape ball;
    ball.m_radius = radius;
    b2Transform xfB;
    xfB.Set(p, 0.0f);

    RaycastHit2D best;
    float bestLambda = 1.0f;
    for (const Candidate& c : q.found) {
        if (std::find(ignoring.begin(), ignoring.end(), &c.tag->owner->self) != ignoring.end()) continue;
        const b2Fixture& f = *c.fixture;
        const b2Shape* shape = f.GetShape();
        const b2Transform& xfA = f.GetBody()->GetTransform();
        for (int32 i = 0; i < shape->GetChildCount(); ++i) {
            if (!b2TestOverlap(box, f.GetAABB(i))) continue;
            // b2ShapeCast says "no hit" when starting inside; that is a hit at distance 0 here.
            if (b2TestOverlap(shape, i, &ball, 0, xfA, xfB)) return OverlapHit(f, i, p, u);
            if (distance == 0.0f) continue;
            b2ShapeCastOutput out;
            if (shape->GetType() == b2Shape::e_circle) {
                if (!CastAgainstCircle(f, p, u, radius, distance, out.lambda, out.point, out.normal)) continue;
            } else {
                b2ShapeCastInput in;
                in.proxyA.Set(shape, i);
                in.proxyB.Set(&probe, 0);
                in.transformA = xfA;
                in.transformB = xfB;
                in.translationB = t;
                if (!b2ShapeCast(&out, &in)) continue;
            }
            if (best.collider ? out.lambda >= bestLambda : out.lambda > bestLambda) continue;
            if (shape->GetType() == b2Shape::e_chain ||
                (shape->GetType() == b2Shape::e_edge && static_cast<const b2EdgeShape*>(shape)->m_oneSided)) {
                // One-sided in collision but two-sided in the cast: a back face is passed through.
                b2EdgeShape e;
                if (shape->GetType() == b2Shape::e_chain) static_cast<const b2ChainShape*>(shape)->GetChildEdge(&e, i);
                else e = *static_cast<const b2EdgeShape*>(shape);
                const b2Vec2 d = e.m_vertex2 - e.m_vertex1;
                if (b2Dot(b2Mul(xfA.q, b2Vec2(d.y, -d.x)), u) >= 0.0f) continue;
            }
            bestLambda = out.lambda;
            best.collider = &c.tag->owner->self;
            best.point = FromB2(out.point);
            best.normal = FromB2(out.normal);
            best.fraction = out.lambda;
            best.distance = out.lambda * distance;
            best.centroid = FromB2(p + best.distance * u);
        }
    }
    return best;
}

namespace {

// The world's own time-of-impact query, with the same sweeps as its pass: a ball of `radius`
// moving from `from` to `to` in one step against child `child` of `still`, which stands with its
// body's world centre at `centre` (local centre `local`) turned by `angle`.
b2TOIOutput MovingBallImpact(float radius, Vec2 from, Vec2 to, const b2Shape& still, int32 child, b2Vec2 centre,
                             b2Vec2 local, float angle) {
    b2CircleShape ball;
    ball.m_radius = radius;
    b2TOIInput in;
    in.proxyA.Set(&ball, 0);
    in.proxyB.Set(&still, child);
    in.sweepA.localCenter.SetZero();
    in.sweepA.c0 = ToB2(from);
    in.sweepA.c = ToB2(to);
    in.sweepA.a0 = in.sweepA.a = 0.0f;
    in.sweepA.alpha0 = 0.0f;
    in.sweepB.localCenter = local;
    in.sweepB.c0 = in.sweepB.c = centre;
    in.sweepB.a0 = in.sweepB.a = angle;
    in.sweepB.alpha0 = 0.0f;
    in.tMax = 1.0f;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    return out;
}

}  // namespace

std::optional<float> CircleTimeOfImpact(Vec2 from, Vec2 to, float radius, Vec2 other, float otherRadius) {
    if (!Finite(from) || !Finite(to) || !Finite(other) || !Finite(radius) || !Finite(otherRadius) || radius <= 0.0f ||
        otherRadius <= 0.0f)
        return std::nullopt;
    b2CircleShape still;
    still.m_radius = otherRadius;
    const b2TOIOutput out = MovingBallImpact(radius, from, to, still, 0, ToB2(other), b2Vec2_zero, 0.0f);
    if (out.state != b2TOIOutput::e_touching) return std::nullopt;
    return out.t;
}

RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask, bool includeTriggers) {
    if (!Finite(origin) || !Finite(direction) || !Finite(distance) || distance < 0.0f) {
        log::Error("Raycast with bad arguments: distance ", distance);
        return {};
    }
    b2World* world = WorldOrNull("Raycast");
    b2Vec2 u = ToB2(direction);
    if (!world || u.Normalize() == 0.0f || distance == 0.0f) return {};

    struct Ray final : b2RayCastCallback {
        uint32_t mask;
        bool triggers;
        RaycastHit2D best;
        uint64_t bestId = 0;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            const FixtureTag* tag = TagOf(f);
            // In Box2D's ray callback -1 means ignore this fixture and carry on with the ray
            // unclipped.
            if (!tag || (f->IsSensor() && !triggers)) return -1.0f;
            if ((Layers::Bit(tag->owner->self.gameObject().layer()) & mask) == 0) return -1.0f;
            // Box2D reports fixtures in no useful order, so the nearest is kept here, and at equal
            // fractions the lower id, the same tie rule as in CircleCast.
            const bool better = !best.collider || fraction < best.fraction ||
                                (fraction == best.fraction && tag->owner->id < bestId);
            if (better) {
                best.collider = &tag->owner->self;
                best.point = best.centroid = FromB2(point);
                best.normal = FromB2(normal);
                best.fraction = fraction;
                bestId = tag->owner->id;
            }
            // Clips the ray to the best hit so far, which spares testing fixtures that lie farther
            // away.
            return best.fraction;
        }
    } ray;
    ray.mask = layerMask;
    ray.triggers = includeTriggers;
    const b2Vec2 p = ToB2(origin);
    world->RayCast(&ray, p, p + distance * u);
    // The fraction is relative to the full segment: 0.25 of a 20 unit ray is a distance of 5.
    ray.best.distance = ray.best.fraction * distance;
    return ray.best;
}

Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask, bool includeTriggers) {
    if (!Finite(point)) return nullptr;
    b2World* world = WorldOrNull("OverlapPoint");
    if (!world) return nullptr;
    const b2Vec2 p = ToB2(point);
    // Edges are touched within their skin, so the box reaches that far around the point; an empty
    // box could miss them.
    const b2Vec2 r(b2_polygonRadius, b2_polygonRadius);
    Collect q(layerMask, includeTriggers);
    world->QueryAABB(&q, b2AABB{p - r, p + r});
    q.SortUnique();
    // Ascending ids: the last match is the collider created last.
    Collider2D* found = nullptr;
    // There is no early exit: each match overwrites the one before, so the highest id is left at
    // the end.
    for (const Candidate& c : q.found)
        for (int32 i = 0; i < c.fixture->GetShape()->GetChildCount(); ++i)
            if (PointTouches(*c.fixture, i, p)) found = &c.tag->owner->self;
    return found;
}

// Each collider appears once, in ascending id order; OverlapCircle relies on that order.
std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask, bool includeTriggers) {
    std::vector<Collider2D*> out;
    if (!Finite(center) || !Finite(radius) || radius < 0.0f) {
        log::Error("OverlapCircle with bad arguments: radius ", radius);
        return out;
    }
    b2World* world = WorldOrNull("OverlapCircle");
    if (!world) return out;
    const b2Vec2 c = ToB2(center);
    b2AABB box{c - b2Vec2(radius, radius), c + b2Vec2(radius, radius)};
    Collect q(layerMask, includeTriggers);
    world->QueryAABB(&q, box);
    q.SortUnique();
    b2CircleShape circle;
    circle.m_radius = radius;
    // The circle holds its world position itself, which is why it is tested with an identity
    // transform.
    circle.m_p = c;
    b2Transform identity;
    identity.SetIdentity();
    for (const Candidate& k : q.found) {
        Collider2D* owner = &k.tag->owner->self;
        // Fixtures of one collider are adjacent after sorting, so comparing with the last entry is
        // enough to avoid duplicates. A collider whose first fixtures miss is still tested with
        // its others.
        if (!out.empty() && out.back() == owner) continue;
        const b2Fixture& f = *k.fixture;
        for (int32 i = 0; i < f.GetShape()->GetChildCount(); ++i) {
            if (b2TestOverlap(f.GetShape(), i, &circle, 0, f.GetBody()->GetTransform(), identity)) {
                out.push_back(owner);
                break;
            }
        }
    }
    return out;
}

Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask, bool includeTriggers) {
    std::vector<Collider2D*> all = OverlapCircleAll(center, radius, layerMask, includeTriggers);
    // Takes the highest id, in agreement with OverlapPoint.
    return all.empty() ? nullptr : all.back();
}

void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    PhysicsWorld::Impl& w = PhysicsWorld::Get().impl();
    const PairKey key = MakeKey(a.id(), b.id());
    // Both branches tell whether the set really changed, so repeating a call with the same value
    // does not refilter anything.
    const bool changed = ignore ? w.ignored.insert(key).second : w.ignored.erase(key) > 0;
    if (!changed) return;
    // Without Refilter an existing contact would never be re-judged, and a pair let go again
    // would not find its contact back while the two overlap.
    Refilter(a);
    Refilter(b);
}

bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
    // Uses Find, so that without a physics world the answer is simply false.
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && w->impl().ignored.count(MakeKey(a.id(), b.id())) > 0;
}

void Refilter(Collider2D& collider) {
    if (!collider.impl().World()) return;
    // b2Fixture::Refilter flags the fixture's contacts and touches its proxies; the filter is
    // asked again during the next world step, not within this call.
    for (b2Fixture* f : collider.impl().fixtures) f->Refilter();
}

}  // namespace Physics2D

}  // namespace lumen

namespace lumen::Physics2D {

bool StepEntersTrigger(const Collider2D& trigger, float radius, Vec2 from, Vec2 to) {
    if (!Finite(from) || !Finite(to) || !Finite(radius) || radius <= 0.0f) return false;
    b2CircleShape ball;
    ball.m_radius = radius;
    b2Transform start, end;
    start.Set(ToB2(from), 0.0f);
    end.Set(ToB2(to), 0.0f);
    for (const b2Fixture* f : trigger.impl().fixtures) {
        const b2Shape& shape = *f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int32 i = 0; i < shape.GetChildCount(); ++i)
            if (b2TestOverlap(&shape, i, &ball, 0, xf, start) || b2TestOverlap(&shape, i, &ball, 0, xf, end)) return true;
        if (Crossed(*f, radius, ToB2(from), ToB2(to))) return true;
    }
    return false;
}

namespace {

// Whether the world's contact of a ball at `at` with child `i` of `shape` has points: what makes
// it begin (a chain's edge leaves a ball past its end to the next edge).
bool Touches(const b2Shape& shape, int32 i, const b2Transform& xf, const b2CircleShape& ball, const b2Transform& at) {
    b2Manifold m;
    switch (shape.GetType()) {
    case b2Shape::e_circle:
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(&shape), xf, &ball, at);
        break;
    case b2Shape::e_polygon:
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(&shape), xf, &ball, at);
        break;
    case b2Shape::e_edge:
        b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(&shape), xf, &ball, at);
        break;
    case b2Shape::e_chain: {
        b2EdgeShape edge;
        static_cast<const b2ChainShape*>(&shape)->GetChildEdge(&edge, i);
        b2CollideEdgeAndCircle(&m, &edge, xf, &ball, at);
        break;
    }
    default: return false;
    }
    return m.pointCount > 0;
}

}  // namespace

StepMeeting StepMeets(const Collider2D& solid, float radius, Vec2 from, Vec2 to) {
    if (!Finite(from) || !Finite(to) || !Finite(radius) || radius <= 0.0f) return StepMeeting::None;
    b2CircleShape ball;
    ball.m_radius = radius;
    b2Transform end;
    end.Set(ToB2(to), 0.0f);
    StepMeeting out = StepMeeting::None;
    for (const b2Fixture* f : solid.impl().fixtures) {
        if (f->IsSensor()) continue;
        const b2Shape& shape = *f->GetShape();
        const b2Body& body = *f->GetBody();
        for (int32 i = 0; i < shape.GetChildCount(); ++i) {
            // The continuous collision stops the ball on the way, as the world's pass does, when
            // the contact there has points (else the world lets the step run on).
            const b2TOIOutput toi =
                MovingBallImpact(radius, from, to, shape, i, body.GetWorldCenter(), body.GetLocalCenter(), body.GetAngle());
            // (An impact at the very end of the step is no impact to the world: the step is done.)
            if (toi.state == b2TOIOutput::e_touching && toi.t < 1.0f - 10.0f * b2_epsilon) {
                b2Transform at;
                at.Set(ToB2(from + (to - from) * toi.t), 0.0f);
                if (Touches(shape, i, body.GetTransform(), ball, at)) return StepMeeting::OnTheWay;
            }
            // Or the step ends with the contact touching.
            if (Touches(shape, i, body.GetTransform(), ball, end)) out = StepMeeting::AtTheEnd;
        }
    }
    return out;
}

std::optional<StrikeStep> PlayStrikeStep(const Body2D& ball, Vec2 from, Vec2 velocity, const Body2D& struck, float dt,
                                         float reach) {
    if (!Finite(from) || !Finite(velocity) || !Finite(reach) || reach < 0.0f || !(dt > 0.0f) || !Finite(dt)) {
        log::Error("PlayStrikeStep with bad arguments: step ", dt, ", reach ", reach);
        return std::nullopt;
    }
    b2World* real = WorldOrNull("PlayStrikeStep");
    b2Body* own = ball.impl().body;
    b2Body* target = struck.impl().body;
    if (!real || !own || !target || own == target) return std::nullopt;
    PhysicsWorld* system = PhysicsWorld::Find();

    // The bodies with a solid fixture near the ball's step, the ball and the struck one first.
    std::vector<b2Body*> near{own, target};
    {
        Collect collect(~0u, false);
        const b2Vec2 p = ToB2(from), d = ToB2(velocity * dt);
        b2AABB box;
        box.lowerBound = b2Min(p, p + d) - b2Vec2(reach, reach);
        box.upperBound = b2Max(p, p + d) + b2Vec2(reach, reach);
        real->QueryAABB(&collect, box);
        collect.SortUnique();
        for (const Candidate& c : collect.found) {
            b2Body* b = c.fixture->GetBody();
            if (std::find(near.begin(), near.end(), b) == near.end()) near.push_back(b);
        }
    }

    // A scratch world with copies of them, stepped once as the world steps; the copies' fixtures
    // carry the real ones' tags, so the same collision rules apply.
    auto scratch = std::make_unique<b2World>(real->GetGravity());
    scratch->SetAllowSleeping(true);
    scratch->SetContinuousPhysics(true);
    ContactFilter filter{system->impl()};
    scratch->SetContactFilter(&filter);
    std::vector<b2Body*> copies;
    copies.reserve(near.size());
    for (b2Body* b : near) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b == own ? ToB2(from) : b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b == own ? ToB2(velocity) : b->GetLinearVelocity();
        def.angularVelocity = b == own ? 0.0f : b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.gravityScale = b->GetGravityScale();
        def.bullet = b->IsBullet();
        def.fixedRotation = b->IsFixedRotation();
        def.awake = b == own || b->IsAwake();
        b2Body* copy = scratch->CreateBody(&def);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.density = f->GetDensity();
            fd.filter = f->GetFilterData();
            fd.userData.pointer = const_cast<b2Fixture*>(f)->GetUserData().pointer;
            copy->CreateFixture(&fd);
        }
        if (def.type == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            copy->SetMassData(&md);
        }
        copies.push_back(copy);
    }
    // A step that ends with the balls just short of touching leaves the contact to the next.
    for (int i = 0; i < 2 && copies[1]->GetLinearVelocity().LengthSquared() == 0.0f; ++i)
        scratch->Step(dt, kVelocityIterations, kPositionIterations);
    StrikeStep out;
    out.ball = FromB2(copies[0]->GetLinearVelocity());
    out.struck = FromB2(copies[1]->GetLinearVelocity());
    return out;
}

}  // namespace lumen::Physics2D
