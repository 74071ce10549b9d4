// Collider shapes, from the object's local space to Box2D fixtures in the host body's frame.
#include <algorithm>
#include <cmath>

#include "platform/box2d/physics_internal.h"
#include "platform/box2d/polygon_split.h"
#include "platform/log.h"

namespace lumen::physics_detail {

// Returns radians. A turn by a about z has z = sin(a/2) and w = cos(a/2): for 90 degrees both are
// about 0.707, atan2 gives pi/4, and doubling gives pi/2.
float AngleOf(const Quat& q) {
    // A pure turn about z (the usual case) without the cost and wrap of the Euler conversion.
    if (q.x == 0.0f && q.y == 0.0f) return 2.0f * std::atan2(q.z, q.w);
    return q.EulerAngles().z * kDeg2Rad;
}

// The nearest match wins, starting with the object itself. A disabled body or one without a Box2D
// body is passed over, so its colliders go to one further up.
Body2D::Impl* FindBodyFor(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        Body2D* b = o->GetComponent<Body2D>();
        if (b && b->impl().body && b->isActiveAndEnabled()) return &b->impl();
    }
    return nullptr;
}

namespace {

// Collects the shapes before any fixture exists, because CreateFixtures must know their number to
// size the tags.
struct Shapes {
    std::vector<b2CircleShape> circles;
    std::vector<b2PolygonShape> polygons;
    std::vector<b2EdgeShape> edges;
    size_t count() const { return circles.size() + polygons.size() + edges.size(); }
};

// b2PolygonShape::Set needs at least three points and at most b2_maxPolygonVertices, so callers
// pass only checked hulls or split pieces.
void AddPolygon(Shapes& out, const std::vector<b2Vec2>& hull) {
    b2PolygonShape shape;
    shape.Set(hull.data(), static_cast<int32>(hull.size()));
    out.polygons.push_back(shape);
}

void AddOutline(Shapes& out, const std::vector<b2Vec2>& points, const SceneObject& object) {
    bool ok = true;
    for (const auto& piece : SplitPolygon(points, ok)) AddPolygon(out, piece);
    if (!ok) log::Error("Polygon collider is degenerate or self-intersecting, part of it is left out: ", object.name());
}

// `map` takes a point of the collider's own space into the host body's frame.
template <class Map>
Shapes MakeShapes(const Collider2D& collider, const Map& map, float radiusScale) {
    Shapes out;
    const SceneObject& object = collider.gameObject();
    const Vec2 offset = collider.offset();
    switch (collider.shape()) {
    case ColliderShape::Circle: {
        float r = static_cast<const CircleCollider2D&>(collider).radius();
        // Also true for NaN, which becomes a radius of zero.
        if (!(r >= 0.0f)) {
            log::Error("Circle collider radius must not be negative: ", object.name(), " ", r);
            r = 0.0f;
        }
        b2CircleShape shape;
        shape.m_p = map(offset);
        // A Box2D circle cannot become an ellipse, so the larger axis decides: radius 0.5 under
        // scale (2, 3) gives 1.5.
        shape.m_radius = r * radiusScale;
        out.circles.push_back(shape);
        break;
    }
    case ColliderShape::Box: {
        const Vec2 size = static_cast<const BoxCollider2D&>(collider).size();
        // A negative size gives the same box as a positive one. Size (2, 1) with offset (1, 0)
        // spans x from 0 to 2 and y from -0.5 to 0.5 before mapping.
        const Vec2 h{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
        const std::vector<b2Vec2> corners{map(offset + Vec2{-h.x, -h.y}), map(offset + Vec2{h.x, -h.y}),
                                          map(offset + Vec2{h.x, h.y}), map(offset + Vec2{-h.x, h.y})};
        // Mapping can mirror the corners under a negative scale or squash them flat under a zero
        // one, so the hull is taken and tested afterwards.
        const std::vector<b2Vec2> hull = ConvexHull(corners);
        if (IsUsableHull(hull)) AddPolygon(out, hull);
        else log::Error("Box collider has no area: ", object.name(), " ", size.x, " x ", size.y);
        break;
    }
    case ColliderShape::Polygon: {
        std::vector<b2Vec2> pts;
        for (Vec2 p : static_cast<const PolygonCollider2D&>(collider).points()) pts.push_back(map(p + offset));
        AddOutline(out, pts, object);
        break;
    }
    case ColliderShape::Edge: {
        const auto& local = static_cast<const EdgeCollider2D&>(collider).points();
        if (local.size() < 2) {
            log::Error("Edge collider needs at least two points: ", object.name());
            break;
        }
        b2Vec2 prev = map(local[0] + offset);
        out.edges.reserve(local.size() - 1);
        for (size_t i = 1; i < local.size(); ++i) {
            const b2Vec2 next = map(local[i] + offset);
            // A zero-length segment has no normal; the chain simply continues from the same point.
            if (b2DistanceSquared(prev, next) <= b2_linearSlop * b2_linearSlop) continue;
            b2EdgeShape shape;
            shape.SetTwoSided(prev, next);
            out.edges.push_back(shape);
            // Moves on only after a kept segment, so short steps add up: with a slop of 0.005,
            // points at 0, 0.003 and 0.006 give one edge from 0 to 0.006.
            prev = next;
        }
        if (out.edges.empty()) log::Error("Edge collider has no segment of usable length: ", object.name());
        break;
    }
    }
    return out;
}

}  // namespace

// Expects the collider's old fixtures to be destroyed already, as it overwrites the tags they
// point to and clears the list.
void CreateFixtures(Collider2D::Impl& c, b2Body& host, const SceneObject& hostObject) {
    const Transform& t = c.self.transform();
    const Vec3 scale = t.lossyScale();
    const float radiusScale = std::max(std::abs(scale.x), std::abs(scale.y));
    Shapes shapes;
    if (&hostObject == &c.self.gameObject()) {
        // The host body already carries the object's position and turn, so only the scale is left
        // to apply.
        shapes = MakeShapes(c.self, [scale](Vec2 p) { return b2Vec2(p.x * scale.x, p.y * scale.y); }, radiusScale);
    } else {
        // On a parent's body: through the world, then into the body's frame (position + turn).
        const b2Transform xf = host.GetTransform();
        shapes = MakeShapes(
            c.self,
            [&t, xf](Vec2 p) {
                const Vec3 w = t.TransformPoint(Vec3(p, 0.0f));
                // Undoes the body's position and turn, leaving a point that moves with it.
                return b2MulT(xf, b2Vec2(w.x, w.y));
            },
            radiusScale);
    }

    // Tags first and never resized afterwards: fixtures point into this vector.
    c.tags.assign(shapes.count(), FixtureTag{});
    for (size_t i = 0; i < c.tags.size(); ++i) c.tags[i] = FixtureTag{&c, static_cast<uint32_t>(i)};
    c.fixtures.clear();
    c.fixtures.reserve(c.tags.size());

    b2FixtureDef def;
    def.friction = c.friction;
    def.restitution = c.restitution;
    def.restitutionThreshold = c.restitutionThreshold;
    def.density = c.density;
    def.isSensor = c.trigger;
    auto add = [&](const b2Shape& shape) {
        // Box2D clones the shape in CreateFixture, so pointing at a local one is enough.
        def.shape = &shape;
        // The number of fixtures made so far is the index of the next tag, which keeps tags and
        // fixtures in the same order.
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c.tags[c.fixtures.size()]);
        c.fixtures.push_back(host.CreateFixture(&def));
    };
    for (const auto& s : shapes.circles) add(s);
    for (const auto& s : shapes.polygons) add(s);
    for (const auto& s : shapes.edges) add(s);
}

}  // namespace lumen::physics_detail
