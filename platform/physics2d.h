#pragma once
// 2D physics of the table: layers, bodies, colliders, queries and the world that steps them.
//
// Units are world units (a ball's radius is about 0.25-0.5); angles are degrees anticlockwise
// about +z. World gravity is zero: the table is seen from above.
//
// Stepping: the world is an engine system. Each fixed step (1/60 s, 8 velocity / 3 position
// iterations) runs, in this order:
//  1. every body whose transform was moved by game code since the last step is teleported there
//     (a kinematic body with followTransform is driven there instead, see below);
//  2. kinematic bodies with a MovePosition/MoveRotation target get the velocity that lands them
//     exactly on it at the end of the step (so they push balls, and continuous collision works);
//  3. the physics step itself;
//  4. the pose of every moving dynamic or kinematic body is written back to its transform
//     (world x, y; z kept; rotation about z);
//  5. notifications queued during the step are delivered: OnCollisionEnter2D (first touch of two
//     solid colliders), OnTriggerEnter2D / OnTriggerExit2D (first overlap / last separation of a
//     trigger and another collider). Both objects of a pair get theirs; the trigger's object goes
//     first, otherwise the order is the order of the contact. Handlers see post-bounce velocities
//     and may move, stop, disable or destroy bodies and colliders.
// A pair is entered once per entry however many fixtures of the two colliders overlap; exits
// caused by disabling or destroying a collider are delivered after the next step to whoever is
// still alive. A solid circle on a dynamic body that crosses a trigger within one step (too fast
// for Box2D, which has no continuous collision for sensors, to see the overlap) still enters
// it, and exits after the next step unless it is then found inside. Determinism: the same scene
// and inputs give bit-identical results in one binary.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace lumen {

class Body2D;
class Collider2D;

namespace Layers {
inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kUI = 5;
inline constexpr int kBalls = 8;
inline constexpr int kHittable = 9;
inline constexpr uint32_t kAll = 0xFFFFFFFFu;
/// Every layer but "Ignore Raycast": the default mask of the queries.
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

/// The mask bit of a layer: 1 shifted left by the layer's index taken modulo 32.
inline constexpr uint32_t Bit(int layer) { return 1u << static_cast<uint32_t>(((layer % 32) + 32) % 32); }
/// Names layer `index` (0..31); an empty name clears it. Out of range: logged and ignored.
void Define(int index, std::string_view name);
/// The index of the named layer, or -1.
int NameToLayer(std::string_view name);
/// The layer's name; "" when it has none or is out of range.
std::string LayerToName(int layer);
/// Union of the bits of the named layers; unknown names are logged and add nothing.
uint32_t GetMask(std::initializer_list<std::string_view> names);
/// Symmetric: whether colliders on layers a and b touch. All pairs collide by default. Applies to
/// contacts found from now on; call Physics2D::Refilter to re-judge existing ones. (A change of
/// an object's layer is seen at the next step on its own.)
void SetCollision(int a, int b, bool collide);
bool GetCollision(int a, int b);
/// Every pair collides again (tests and tools that changed the matrix restore it with this).
void ResetCollisions();
}  // namespace Layers

enum class BodyType { Dynamic, Kinematic, Static };

/// A physics body. Its Box2D body exists while the component is active and enabled: created at
/// the object's pose when enabled, destroyed when disabled. Colliders on this object and on
/// children without a body of their own ride on it. Settings may be changed at any time.
class Body2D : public Component {
public:
    Body2D();
    ~Body2D() override;

    BodyType bodyType() const;
    void SetBodyType(BodyType type);

    /// The body's world position (equal to the transform's x, y after a step).
    Vec2 position() const;
    /// Teleports the body and its transform at once (no sweep: use MovePosition to push).
    void SetPosition(Vec2 position);
    /// Degrees anticlockwise.
    float rotation() const;
    void SetRotation(float degrees);

    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    /// Degrees per second, anticlockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// Mass in mass units; 1 unless useAutoMass (then colliders' density times area).
    float mass() const;
    void SetMass(float mass);
    bool useAutoMass() const;
    void SetUseAutoMass(bool autoMass);

    float linearDamping() const;
    void SetLinearDamping(float damping);
    float angularDamping() const;
    void SetAngularDamping(float damping);
    float gravityScale() const;
    void SetGravityScale(float scale);

    /// Continuous collision against dynamic bodies too; every ball should be a bullet.
    bool isBullet() const;
    void SetBullet(bool bullet);
    bool fixedRotation() const;
    void SetFixedRotation(bool fixed);
    /// Off: the body keeps its colliders but takes no part in the simulation (contacts end).
    bool simulated() const;
    void SetSimulated(bool simulated);
    /// Kinematic only: a transform written by game code becomes a MovePosition/MoveRotation
    /// target instead of a teleport, so an obstacle placed every frame pushes balls.
    bool followTransform() const;
    void SetFollowTransform(bool follow);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    /// The next step moves the body by velocity so that it ends exactly at `target` (kinematic;
    /// a dynamic body is moved the same way but collisions may stop it short). Its own velocity
    /// is restored after that step.
    void MovePosition(Vec2 target);
    void MoveRotation(float degrees);

    /// Force in mass * units / s^2 at the centre of mass, for the next step.
    void AddForce(Vec2 force);
    /// Instant change of momentum at the centre of mass.
    void AddImpulse(Vec2 impulse);

    struct Impl;
    Impl& impl() const { return *m_Impl; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<Impl> m_Impl;
};

enum class ColliderShape { Circle, Box, Polygon, Edge };

/// Axis-aligned box in world units.
struct Bounds2D {
    Vec2 min;
    Vec2 max;
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// Base of the colliders. Shape points are in the object's local space: scaled by the object's
/// lossy scale and rotated with it. A collider rides on the Body2D of its object or of the nearest
/// parent that has an enabled one; without one it sits on a static body of its own at the
/// object's pose. Changing any shape value (or the object's scale, or its pose relative to the
/// body) rebuilds the fixtures without firing exit/enter for pairs that still overlap.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    ColliderShape shape() const;
    bool isTrigger() const;
    void SetTrigger(bool trigger);
    Vec2 offset() const;
    void SetOffset(Vec2 offset);
    /// Mixed as sqrt(a * b). Default 0.4.
    float friction() const;
    void SetFriction(float friction);
    /// Mixed as max(a, b). Default 0.
    float restitution() const;
    void SetRestitution(float restitution);
    /// Approach speed below which a contact does not bounce; the lower of the two applies.
    /// Default 0.05, low enough that slow balls bounce off rails instead of sticking.
    float restitutionThreshold() const;
    void SetRestitutionThreshold(float threshold);
    /// Used for the body's mass only when it has useAutoMass. Default 1.
    float density() const;
    void SetDensity(float density);

    /// The body it rides on; nullptr on its own static body or while disabled.
    Body2D* attachedBody() const;
    /// World AABB of its fixtures (tight, skin included); at its position with zero size while
    /// it has none.
    Bounds2D bounds() const;
    /// Whether the world point lies inside (circles and polygons include the border; edges count
    /// within their 0.01 skin). False while disabled.
    bool OverlapPoint(Vec2 point) const;
    /// Unique for the run, increasing in creation order: the stable id of this collider.
    uint64_t id() const;

    struct Impl;
    Impl& impl() const { return *m_Impl; }

protected:
    explicit Collider2D(ColliderShape shape);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Rebuilds the fixtures if they exist (call after changing a shape value).
    void ShapeChanged();

private:
    std::unique_ptr<Impl> m_Impl;
};

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() : Collider2D(ColliderShape::Circle) {}
    /// Scaled by the larger of the object's lossy x and y scale.
    float radius() const { return m_Radius; }
    void SetRadius(float radius);

private:
    float m_Radius = 0.5f;
};

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(ColliderShape::Box) {}
    /// Full width and height, centred on offset.
    Vec2 size() const { return m_Size; }
    void SetSize(Vec2 size);

private:
    Vec2 m_Size{1, 1};
};

/// A closed polygon; concave or with more than 8 points it is split into triangles.
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() : Collider2D(ColliderShape::Polygon) {}
    const std::vector<Vec2>& points() const { return m_Points; }
    void SetPoints(std::vector<Vec2> points);

private:
    std::vector<Vec2> m_Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

/// An open chain of two-sided segments (repeat the first point at the end to close it).
class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D() : Collider2D(ColliderShape::Edge) {}
    const std::vector<Vec2>& points() const { return m_Points; }
    void SetPoints(std::vector<Vec2> points);

private:
    std::vector<Vec2> m_Points{{-0.5f, 0}, {0.5f, 0}};
};

/// What OnCollisionEnter2D receives, from the receiving object's side.
struct Collision2D {
    Collider2D* collider = nullptr;       ///< this object's collider
    Collider2D* otherCollider = nullptr;  ///< the collider touched
    SceneObject* gameObject = nullptr;    ///< the other object
    /// This body's velocity relative to the other's at the contact point, at impact (before
    /// the bounce).
    Vec2 relativeVelocity;
    Vec2 point;   ///< world contact point at impact
    Vec2 normal;  ///< unit normal pointing from the other collider toward this one
    Body2D* otherBody = nullptr;  ///< nullptr for a collider on its own static body
};

/// First hit of a cast. Valid only until bodies change: read it at once.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;     ///< on the hit surface
    Vec2 normal;    ///< the hit surface's outward unit normal, toward the caster
    Vec2 centroid;  ///< where the cast circle's centre is at impact (the point for a ray)
    float distance = 0;
    float fraction = 0;  ///< distance / the cast's distance
    explicit operator bool() const { return collider != nullptr; }
};

namespace Physics2D {
/// Restitution threshold for balls (so slow balls still bounce off rails).
inline constexpr float kBallRestitutionThreshold = 0.05f;
/// The skin of polygons and edges (world units): a ball touches them there.
inline constexpr float kSkin = 0.01f;

/// Sweeps a circle from origin along direction (normalised here) up to distance; the first
/// collider on a layer in layerMask that it touches. Circles are hit exactly, polygons and
/// edges at their 0.01 skin, where balls touch them. A collider the circle already overlaps at
/// origin is a hit at distance 0, with the normal from it toward origin. Triggers are skipped
/// unless includeTriggers, and so are the colliders in `ignoring`. Equal distances go to the
/// earlier-created collider.
RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                        uint32_t layerMask = Layers::kDefaultRaycastLayers, bool includeTriggers = false,
                        std::span<const Collider2D* const> ignoring = {});
/// Where within one step a circle of `radius` moving from `from` to `to` meets a resting circle
/// at `other`, as the physics' continuous collision decides it for fast balls: the fraction of
/// the step (0 to 1) at which it stops the moving one a little short of touching, or empty when
/// that step passes without such an impact.
std::optional<float> CircleTimeOfImpact(Vec2 from, Vec2 to, float radius, Vec2 other, float otherRadius);
/// Whether a ball of `radius` moving from `from` to `to` in one step is taken into `trigger` by
/// that step: it overlaps it where it starts or ends, or the step's sweep crosses it.
bool StepEntersTrigger(const Collider2D& trigger, float radius, Vec2 from, Vec2 to);
/// How a ball of `radius` moving from `from` to `to` in one step meets the solid collider
/// `solid`, as the physics decides it: its continuous collision stops the ball on the way (the
/// contact begins in this step), or the step ends with the ball inside its skin (the contact
/// begins as the next step starts). A graze between the two is passed by.
enum class StepMeeting { None, OnTheWay, AtTheEnd };
StepMeeting StepMeets(const Collider2D& solid, float radius, Vec2 from, Vec2 to);
/// What one physics step does to a ball that enters it at `from` moving at `velocity` (before
/// the step's damping) toward `struck`: the bodies with a solid collider within `reach` of that
/// step are copied where they stand, with their velocities and the same collision rules, into a
/// scratch world that takes a step of `dt` as the world's own does (and one more if the first
/// ends short of the contact). Their velocities after it; the world itself is not touched.
/// Empty without a world or bodies.
struct StrikeStep {
    Vec2 ball;
    Vec2 struck;
};
std::optional<StrikeStep> PlayStrikeStep(const Body2D& ball, Vec2 from, Vec2 velocity, const Body2D& struck, float dt,
                                         float reach);
/// The first collider a ray meets (a collider containing origin is not reported).
RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance,
                     uint32_t layerMask = Layers::kDefaultRaycastLayers, bool includeTriggers = false);
/// The collider at point, as Collider2D::OverlapPoint decides; with several, the last created.
Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = Layers::kDefaultRaycastLayers,
                         bool includeTriggers = false);
/// A collider overlapping the circle; with several, the last created.
Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = Layers::kDefaultRaycastLayers,
                          bool includeTriggers = false);
/// Every collider overlapping the circle, in creation order.
std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                          uint32_t layerMask = Layers::kDefaultRaycastLayers,
                                          bool includeTriggers = false);
/// Contacts between a and b stop (the contact ends at the next step) or, with false, come back
/// at the next step even while they overlap. Kept while both colliders live.
void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);
/// Re-checks the collision rules of the collider's existing contacts at the next step (after
/// changing the layer matrix).
void Refilter(Collider2D& collider);
}  // namespace Physics2D

/// The physics world of one engine (fresh per engine, so replays repeat exactly).
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The current engine's world, added to the engine on first use.
    static PhysicsWorld& Get();
    /// The current engine's world, or nullptr when it has none (or there is no engine).
    static PhysicsWorld* Find();

    /// One step of dt (the engine passes 1/60 s): sync, step, write back, notify.
    void FixedStep(float dt) override;
    /// The world is dropped whole with the engine: bodies and colliders disabled from now on
    /// only let go of it, without taking their fixtures out one by one.
    void BeforeTeardown() override;

    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);
    /// Number of steps taken so far.
    long stepCount() const;
    /// A paused world takes no steps: bodies keep their poses and velocities, nothing touches
    /// or triggers, until it is resumed. The table freezes so while play is paused.
    void SetPaused(bool paused);
    bool paused() const;

    struct Impl;
    Impl& impl() const { return *m_Impl; }

private:
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace lumen
