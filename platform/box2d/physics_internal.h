#pragma once
// Private state of the physics backend, shared by the sources in platform/box2d/.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics2d.h"

namespace lumen {

namespace physics_detail {

inline constexpr int32 kVelocityIterations = 8;
inline constexpr int32 kPositionIterations = 3;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

/// Unordered pair of collider ids, smaller first.
using PairKey = std::pair<uint64_t, uint64_t>;
inline PairKey MakeKey(uint64_t a, uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

/// Rotation about z of a transform's rotation, in radians.
float AngleOf(const Quat& q);

// World pose of a transform; a root's is its local pose, read without the out-of-line walk up
// the hierarchy (these run for every body and collider on every step).
inline Vec3 WorldPosition(const Transform& t) { return t.gameObject().Parent() ? t.position() : t.localPosition(); }
inline Quat WorldRotation(const Transform& t) { return t.gameObject().Parent() ? t.rotation() : t.localRotation(); }
inline Vec3 WorldScale(const Transform& t) { return t.gameObject().Parent() ? t.lossyScale() : t.localScale(); }

/// A trigger fixture as the sweep reads it, packed so the per-ball loop stays in cache.
struct TriggerEntry {
    b2Fixture* fixture;
    Collider2D::Impl* collider;
    b2Body* host;
};

/// What a fixture's user data points at.
struct FixtureTag {
    Collider2D::Impl* owner = nullptr;
    uint32_t index = 0;  // position among its collider's fixtures
};

inline FixtureTag* TagOf(const b2Fixture* f) {
    // Box2D 2.4 has no const accessor for the user data.
    return reinterpret_cast<FixtureTag*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

/// One touching collider pair: how many fixture contacts touch, and whether it is a trigger pair.
struct PairState {
    int count = 0;
    bool sensor = false;
    bool suspended = false;  // dropped to 0 during a rebuild; decided after the next step
    Ref<Collider2D> a, b;    // for a trigger pair, a is the trigger
};

struct Event {
    enum class Kind { Collision, TriggerEnter, TriggerExit } kind;
    Ref<Collider2D> a, b;
    Vec2 point;
    Vec2 normal;       // from a toward b
    Vec2 relVelocity;  // a's velocity relative to b's at the point
};

/// Whether a ball of `radius` moving from `from` to `to` in one step crosses `trigger` without
/// overlapping it where it started: the step's sweep enters it then.
bool Crossed(const b2Fixture& trigger, float radius, b2Vec2 from, b2Vec2 to);

class ContactListener final : public b2ContactListener {
public:
    explicit ContactListener(PhysicsWorld::Impl& world) : m_World(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    PhysicsWorld::Impl& m_World;
};

class ContactFilter final : public b2ContactFilter {
public:
    explicit ContactFilter(PhysicsWorld::Impl& world) : m_World(world) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

private:
    PhysicsWorld::Impl& m_World;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    Impl();
    // A world is over 100 KB (Box2D's stack allocator lives inside it): the memory of the last
    // one to go is kept for the next on the same thread, since handing a block that large back
    // to the heap makes it sweep its small free blocks, once per solver shot. The world built in
    // it is a new one all the same.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // Bodies and colliders check this before touching a world that may already be gone.
    std::shared_ptr<const char> life = std::make_shared<const char>('\0');

    b2World world{b2Vec2(0.0f, 0.0f)};
    physics_detail::ContactListener listener{*this};
    physics_detail::ContactFilter filter{*this};

    // Live bodies and colliders in the order they were enabled: every pass walks these.
    std::vector<Body2D::Impl*> bodies;
    std::vector<Collider2D::Impl*> colliders;
    std::vector<Collider2D::Impl*> triggers;  // the colliders above that are triggers with fixtures

    std::set<physics_detail::PairKey> ignored;
    std::map<physics_detail::PairKey, physics_detail::PairState> pairs;
    std::vector<physics_detail::PairKey> suspended;
    std::vector<physics_detail::PairKey> begun;  // trigger pairs that began in this step
    /// Every fixture of the triggers above, gathered again only after the triggers or their
    /// fixtures changed (a trigger's box is read where it is now, each step).
    std::vector<physics_detail::TriggerEntry> triggerScratch;
    bool triggerScratchValid = false;
    uint64_t rebuilding = 0;  // id of the collider whose fixtures are being rebuilt

    std::vector<physics_detail::Event> events;
    bool dispatching = false;
    long steps = 0;
    /// While set, steps are skipped: every body keeps its pose and velocity.
    bool paused = false;
    /// Set when the engine goes: the b2World is destroyed whole next, nothing steps or asks it
    /// again, and removing bodies and fixtures one by one (their proxies, contacts and exits)
    /// would only be thrown away.
    bool closing = false;
    // The pose-change count right after the last write-back, and whether a collider was built
    // since the colliders were last synced: together they let a step skip the colliders' sync.
    uint64_t posesAfterWriteBack = 0;
    bool collidersDirty = true;

    void PreStep(float dt);
    void PostStep();
    void FlushSuspended();
    void SweepTriggers();
    void Dispatch();
    void Forget(uint64_t colliderId);
    /// Re-attaches the live colliders under `root` whose body changed.
    void Reattach(SceneObject& root);
};

struct Body2D::Impl {
    explicit Impl(Body2D& owner) : self(owner) {}

    Body2D& self;
    Transform* xform = nullptr;  // its object's, cached while enabled (read on every step)
    PhysicsWorld::Impl* world = nullptr;
    std::weak_ptr<const char> worldLife;
    b2Body* body = nullptr;

    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    bool autoMass = false;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float gravityScale = 1.0f;
    bool bullet = false;
    bool fixedRotation = false;
    bool simulated = true;
    bool follow = false;
    Vec2 velocity;            // kept while there is no Box2D body
    float angularVelocity = 0;  // radians per second

    // The pose last written to (or read from) the transform, to see game code move it.
    Vec3 seenPosition;
    Quat seenRotation;
    b2Vec2 bodyPosition{0, 0};
    float bodyAngle = 0;

    bool hasTargetPosition = false, hasTargetAngle = false;
    Vec2 targetPosition;
    float targetAngle = 0;
    bool driven = false;
    b2Vec2 savedVelocity{0, 0};
    float savedAngularVelocity = 0;

    std::vector<Collider2D::Impl*> colliders;  // attached, in attach order
    b2Transform stepStart;                     // pose when the step began, for the trigger sweep

    /// The solid circles on this body, kept for the trigger sweep.
    struct SweptCircle {
        b2Fixture* fixture;
        Collider2D::Impl* collider;
        b2Vec2 center;  // in the body's frame
        float radius;
    };
    std::vector<SweptCircle> circles;

    PhysicsWorld::Impl* World() const { return worldLife.expired() ? nullptr : world; }
    void Create();
    void Destroy();
    /// After any change of its fixtures or mass settings: mass, inertia, swept circles.
    void ApplyMass();
    /// Before a step: follows a transform moved by game code (unless `posesStill`: no pose
    /// anywhere changed since the last write-back), then applies the kinematic drive.
    void SyncFromTransform(float dt, bool posesStill);
    /// Teleports the body to its transform, or takes the transform as the drive's target.
    void FollowTransform();
    void WriteBack();
    void RememberTransform();
};

struct Collider2D::Impl {
    Impl(Collider2D& owner, ColliderShape s);

    Collider2D& self;
    ColliderShape shape;
    uint64_t id;

    bool trigger = false;
    Vec2 offset;
    float friction = 0.4f;
    float restitution = 0.0f;
    float restitutionThreshold = Physics2D::kBallRestitutionThreshold;
    float density = 1.0f;

    Transform* xform = nullptr;  // its object's, cached while enabled (read on every step)
    PhysicsWorld::Impl* world = nullptr;
    std::weak_ptr<const char> worldLife;
    bool live = false;  // enabled: it should have fixtures
    Body2D::Impl* body = nullptr;
    b2Body* ownStatic = nullptr;
    std::vector<physics_detail::FixtureTag> tags;
    std::vector<b2Fixture*> fixtures;

    // What the fixtures were built from, to see a scale or placement change.
    Vec3 builtScale;
    std::vector<std::pair<Vec3, Quat>> builtChain;  // local poses from this object up to the body's
    Vec3 seenPosition;                              // own static body: the object's pose
    Quat seenRotation;
    int seenLayer = 0;  // its object's layer when last filtered
    // Transform versions of its object and every ancestor when last synced: while none moved,
    // the step's sync has nothing to look at (most colliders never move).
    std::vector<uint32_t> seenVersions;

    b2Body* host() const { return body ? body->body : ownStatic; }
    PhysicsWorld::Impl* World() const { return worldLife.expired() ? nullptr : world; }
    void Enable(PhysicsWorld::Impl& w);
    void Disable();
    void Build();
    void DestroyFixtures();
    /// Destroys and rebuilds the fixtures, keeping overlapping pairs entered.
    void Rebuild();
    bool PlacementChanged() const;
    /// Before a step: rebuilt if its scale or placement on the body changed, else its own
    /// static body follows the object; its contacts are re-filtered after a layer change.
    void SyncFromTransform();
    void RecordPlacement();
    bool HierarchyUnchanged() const;
    void RecordVersions();
};

namespace physics_detail {
/// The enabled body a collider on `object` rides on, or nullptr.
Body2D::Impl* FindBodyFor(const SceneObject& object);
/// Creates the collider's fixtures on `host`, whose frame is `hostObject`'s pose.
void CreateFixtures(Collider2D::Impl& c, b2Body& host, const SceneObject& hostObject);
/// The point query of one fixture: inside for circles and polygons, within the skin for edges.
bool PointTouches(const b2Fixture& f, int32 child, b2Vec2 p);
/// The collider behind a queued reference, if it and its object still live.
Collider2D* Live(const Ref<Collider2D>& ref);
}  // namespace physics_detail

}  // namespace lumen
