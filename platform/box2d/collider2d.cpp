/*
 * Gives each collider component its Box2D fixtures and keeps them matched to the scene. Fixtures
 * hang on the nearest enabled body at or above the object, or on a static body the collider owns
 * when there is none. Offset, scale and the placement below the body are baked into the shapes, so
 * a change to one of them goes through Rebuild, which is DestroyFixtures followed by Build.
 * Surface values and density are changed on the live fixtures instead. SyncFromTransform picks the
 * cheapest of doing nothing, refiltering, moving the static body or rebuilding.
 */
#include <algorithm>
#include <atomic>

#include "platform/box2d/physics_internal.h"
#include "platform/log.h"

namespace lumen {

using namespace physics_detail;

namespace {
// Ids only order and key things; one counter for the process keeps them unique across engines.
std::atomic<uint64_t> g_NextColliderId{1};

// Zero passes; NaN, negative values and anything from 1e30 up are refused.
bool Usable(float v) { return v == v && v >= 0.0f && v < 1e30f; }
}  // namespace

// Relaxed order is enough, since the counter only has to hand out distinct numbers. It starts at
// 1, which leaves 0 free to mean no collider in the world's rebuilding field.
Collider2D::Impl::Impl(Collider2D& owner, ColliderShape s)
    : self(owner), shape(s), id(g_NextColliderId.fetch_add(1, std::memory_order_relaxed)) {}

// The world has to be recorded before Build, which asks World() for it and gives up on null.
void Collider2D::Impl::Enable(PhysicsWorld::Impl& w) {
    world = &w;
    worldLife = w.life;
    xform = &self.gameObject().transform();
    live = true;
    w.colliders.push_back(this);
    Build();
}

void Collider2D::Impl::Disable() {
    PhysicsWorld::Impl* w = World();
    // Cleared even when the world is already gone, so that a later Rebuild or the destructor does
    // not act on it again.
    live = false;
    if (!w) return;
    DestroyFixtures();
    if (ownStatic) {
        // A closing world takes its bodies down itself, so only the pointer is dropped.
        if (!w->closing) w->world.DestroyBody(ownStatic);
        ownStatic = nullptr;
    }
    std::erase(w->colliders, this);
}

// Expects no fixtures to be left from before. The host body is settled first, then come the
// fixtures, and the collider joins the body's list last so that ApplyMass counts them.
void Collider2D::Impl::Build() {
    PhysicsWorld::Impl* w = World();
    if (!w) return;
    w->collidersDirty = true;  // its first sync records what it was built from
    const Transform& t = self.gameObject().transform();
    body = FindBodyFor(self.gameObject());
    const SceneObject* hostObject = &self.gameObject();
    if (body) {
        if (ownStatic) {
            // A body has turned up at or above the object, so the collider's own static one is no
            // longer needed.
            w->world.DestroyBody(ownStatic);
            ownStatic = nullptr;
        }
        hostObject = &body->self.gameObject();
    } else {
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (!ownStatic) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(p.x, p.y);
            def.angle = AngleOf(q);
            ownStatic = w->world.CreateBody(&def);
        } else {
            // DestroyFixtures leaves the static body alone, so a rebuild moves it to the current
            // pose and uses it again.
            ownStatic->SetTransform(b2Vec2(p.x, p.y), AngleOf(q));
        }
        seenPosition = p;
        seenRotation = q;
    }
    seenLayer = self.gameObject().layer();
    CreateFixtures(*this, *host(), *hostObject);
    if (trigger && !fixtures.empty()) {
        w->triggers.push_back(this);
        w->triggerScratchValid = false;
    }
    // Needs body to be set already, as the recorded chain ends there.
    RecordPlacement();
    if (body) {
        body->colliders.push_back(this);
        body->ApplyMass();
    }
}

void Collider2D::Impl::DestroyFixtures() {
    // Read while body is still set, because the fixtures have to be destroyed on the Box2D body
    // that holds them.
    b2Body* h = host();
    // Box2D calls EndContact from here; the tags stay valid until every fixture is gone.
    if (h && World() && !World()->closing)
        for (b2Fixture* f : fixtures) h->DestroyFixture(f);
    if (!fixtures.empty())
        if (PhysicsWorld::Impl* w = World(); w && std::erase(w->triggers, this) > 0) w->triggerScratchValid = false;
    fixtures.clear();
    tags.clear();
    if (body) {
        std::erase(body->colliders, this);
        // Comes after the fixtures are cleared and the collider has left the list, so the body's
        // circle list cannot pick up a destroyed fixture.
        body->ApplyMass();
        body = nullptr;
    }
}

void Collider2D::Impl::Rebuild() {
    PhysicsWorld::Impl* w = World();
    // A collider that is not live needs nothing here: Build reads the current values when it is
    // enabled.
    if (!live || !w || w->closing) return;
    // Box2D updates no contact between two resting bodies, so a sleeping neighbour would never
    // report the overlap again and the held pair would be taken for an exit.
    std::vector<b2Body*> touching;
    // Gathered before DestroyFixtures, which also destroys the contacts. The list belongs to the
    // whole host body, so neighbours of its other colliders are woken as well.
    if (b2Body* h = host())
        for (b2ContactEdge* e = h->GetContactList(); e; e = e->next)
            if (e->contact->IsTouching()) touching.push_back(e->other);
    w->rebuilding = id;
    DestroyFixtures();
    Build();
    w->rebuilding = 0;
    for (b2Body* b : touching) b->SetAwake(true);
}

// The chain holds local poses from the collider's object up to just below the body's: empty on the
// body's own object, two entries for a grandchild. The body's pose is left out, so its motion
// causes no rebuild.
void Collider2D::Impl::RecordPlacement() {
    builtScale = WorldScale(self.gameObject().transform());
    builtChain.clear();
    if (!body) return;
    const SceneObject* bodyObject = &body->self.gameObject();
    for (const SceneObject* o = &self.gameObject(); o && o != bodyObject; o = o->Parent())
        builtChain.emplace_back(o->transform().localPosition(), o->transform().localRotation());
}

bool Collider2D::Impl::PlacementChanged() const {
    if (!(WorldScale(*xform) == builtScale)) return true;
    // On its own static body only the scale is baked in; a new pose needs just SetTransform.
    if (!body) return false;
    const SceneObject* bodyObject = &body->self.gameObject();
    size_t i = 0;
    for (const SceneObject* o = &xform->gameObject(); o != bodyObject; o = o->Parent(), ++i) {
        if (!o || i >= builtChain.size()) return true;  // re-parented away from its body
        const auto& [pos, rot] = builtChain[i];
        if (!(o->transform().localPosition() == pos) || !(o->transform().localRotation() == rot)) return true;
    }
    // Entries left over mean the object now sits fewer levels below the body than when it was
    // built.
    return i != builtChain.size();
}

// Compares one version number per level up to the root, which spares the pose comparisons for
// objects that stay put. An empty record never matches, so the first sync goes through in full.
bool Collider2D::Impl::HierarchyUnchanged() const {
    size_t i = 0;
    for (const SceneObject* o = &xform->gameObject(); o; o = o->Parent(), ++i)
        if (i >= seenVersions.size() || o->transform().version() != seenVersions[i]) return false;
    return i == seenVersions.size();
}

void Collider2D::Impl::RecordVersions() {
    seenVersions.clear();
    seenVersions.reserve(4);  // an object and a few ancestors: one allocation, kept
    for (const SceneObject* o = &xform->gameObject(); o; o = o->Parent()) seenVersions.push_back(o->transform().version());
}

void Collider2D::Impl::SyncFromTransform() {
    if (xform->gameObject().layer() == seenLayer && HierarchyUnchanged()) return;
    if (PlacementChanged()) {
        Rebuild();
        RecordVersions();
        return;
    }
    if (const int layer = xform->gameObject().layer(); layer != seenLayer) {
        seenLayer = layer;
        // Box2D keeps existing contacts until it is told to filter the fixture's pairs again.
        for (b2Fixture* f : fixtures) f->Refilter();
    }
    RecordVersions();
    // On a shared body there is nothing to move, as the fixtures travel with it.
    if (!ownStatic) return;
    const Vec3 p = WorldPosition(*xform);
    const Quat q = WorldRotation(*xform);
    if (p.x == seenPosition.x && p.y == seenPosition.y && q == seenRotation) return;
    ownStatic->SetTransform(b2Vec2(p.x, p.y), AngleOf(q));
    seenPosition = p;
    seenRotation = q;
}

Collider2D::Collider2D(ColliderShape shape) : m_Impl(std::make_unique<Impl>(*this, shape)) {}

Collider2D::~Collider2D() {
    if (m_Impl->live) m_Impl->Disable();
    // Follows Disable, because destroying fixtures can still report the end of contacts for this
    // id.
    if (PhysicsWorld::Impl* w = m_Impl->World(); w && !w->closing) w->Forget(m_Impl->id);
}

void Collider2D::OnEnable() { m_Impl->Enable(PhysicsWorld::Get().impl()); }
void Collider2D::OnDisable() { m_Impl->Disable(); }
void Collider2D::OnDestroy() {
    if (PhysicsWorld::Impl* w = m_Impl->World(); w && !w->closing) w->Forget(m_Impl->id);
}

void Collider2D::ShapeChanged() { m_Impl->Rebuild(); }

ColliderShape Collider2D::shape() const { return m_Impl->shape; }
uint64_t Collider2D::id() const { return m_Impl->id; }
bool Collider2D::isTrigger() const { return m_Impl->trigger; }
Vec2 Collider2D::offset() const { return m_Impl->offset; }
float Collider2D::friction() const { return m_Impl->friction; }
float Collider2D::restitution() const { return m_Impl->restitution; }
float Collider2D::restitutionThreshold() const { return m_Impl->restitutionThreshold; }
float Collider2D::density() const { return m_Impl->density; }

void Collider2D::SetTrigger(bool trigger) {
    if (m_Impl->trigger == trigger) return;
    m_Impl->trigger = trigger;
    // Rebuilt rather than b2Fixture::SetSensor, so a pair that switches kind is told apart.
    m_Impl->Rebuild();
}

void Collider2D::SetOffset(Vec2 offset) {
    if (m_Impl->offset == offset) return;
    m_Impl->offset = offset;
    m_Impl->Rebuild();
}

namespace {
// Existing contacts keep the mixed values they were made with unless reset.
template <class F>
void ForEachContactOf(Collider2D::Impl& c, F&& f) {
    // The contact list covers every collider on the host body, so the owner tags pick out this
    // one's contacts.
    b2Body* h = c.host();
    if (!h || !c.World()) return;
    for (b2ContactEdge* e = h->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        if (TagOf(k->GetFixtureA())->owner == &c || TagOf(k->GetFixtureB())->owner == &c) f(*k);
    }
}
}  // namespace

void Collider2D::SetFriction(float friction) {
    if (!Usable(friction)) {
        log::Error("Collider friction must be a non-negative number: ", gameObject().name(), " ", friction);
        return;
    }
    m_Impl->friction = friction;
    for (b2Fixture* f : m_Impl->fixtures) f->SetFriction(friction);
    // Box2D mixes friction as the root of the product: 0.25 against 1 gives 0.5.
    ForEachContactOf(*m_Impl, [](b2Contact& k) { k.ResetFriction(); });
}

void Collider2D::SetRestitution(float restitution) {
    if (!Usable(restitution)) {
        log::Error("Collider restitution must be a non-negative number: ", gameObject().name(), " ", restitution);
        return;
    }
    m_Impl->restitution = restitution;
    for (b2Fixture* f : m_Impl->fixtures) f->SetRestitution(restitution);
    // Restitution is mixed as the larger of the two: 0.2 against 0.8 gives 0.8.
    ForEachContactOf(*m_Impl, [](b2Contact& k) { k.ResetRestitution(); });
}

void Collider2D::SetRestitutionThreshold(float threshold) {
    if (!Usable(threshold)) {
        log::Error("Collider restitution threshold must be a non-negative number: ", gameObject().name(), " ",
                   threshold);
        return;
    }
    m_Impl->restitutionThreshold = threshold;
    for (b2Fixture* f : m_Impl->fixtures) f->SetRestitutionThreshold(threshold);
    ForEachContactOf(*m_Impl, [](b2Contact& k) { k.ResetRestitutionThreshold(); });
}

void Collider2D::SetDensity(float density) {
    if (!Usable(density)) {
        log::Error("Collider density must be a non-negative number: ", gameObject().name(), " ", density);
        return;
    }
    m_Impl->density = density;
    for (b2Fixture* f : m_Impl->fixtures) f->SetDensity(density);
    // Box2D does not update the body's mass when a fixture's density changes, so it is computed
    // again here.
    if (m_Impl->body) m_Impl->body->ApplyMass();
}

Body2D* Collider2D::attachedBody() const { return m_Impl->body ? &m_Impl->body->self : nullptr; }

// Joins the boxes of all fixtures at the body's current pose. With no fixtures the result is a box
// of zero size at the transform's position.
Bounds2D Collider2D::bounds() const {
    bool any = false;
    b2AABB box{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
    for (b2Fixture* f : m_Impl->fixtures) {
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            // Not f->GetAABB: after a step that one also covers where the body was before it.
            b2AABB a;
            f->GetShape()->ComputeAABB(&a, f->GetBody()->GetTransform(), i);
            if (any) box.Combine(a);
            else box = a;
            // The first box replaces the starting value; combining with it would stretch the
            // result to the world's origin.
            any = true;
        }
    }
    if (!any) {
        const Vec2 p = transform().position().xy();
        return {p, p};
    }
    return {FromB2(box.lowerBound), FromB2(box.upperBound)};
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    for (b2Fixture* f : m_Impl->fixtures)
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
            if (PointTouches(*f, i, ToB2(point))) return true;
    return false;
}

void CircleCollider2D::SetRadius(float radius) {
    if (!Usable(radius)) {
        log::Error("Circle collider radius must be a non-negative number: ", gameObject().name(), " ", radius);
        return;
    }
    // Setting the same radius again avoids a rebuild, which would destroy and recreate the
    // fixtures for nothing.
    if (m_Radius == radius) return;
    m_Radius = radius;
    ShapeChanged();
}

// Takes any size: MakeShapes drops the sign and reports a box without area.
void BoxCollider2D::SetSize(Vec2 size) {
    if (m_Size == size) return;
    m_Size = size;
    ShapeChanged();
}

// Rebuilds on each call, even for equal points, since the lists are not compared.
void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    m_Points = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    m_Points = std::move(points);
    ShapeChanged();
}

}  // namespace lumen
