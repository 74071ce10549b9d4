#include <algorithm>
#include <utility>

#include "platform/arena/arena.h"
#include "platform/box2d/physics_internal.h"
#include "platform/log.h"

namespace lumen {

using namespace physics_detail;

namespace {
struct SpareWorldMemory {
    void* block = nullptr;
    std::size_t size = 0;
    ~SpareWorldMemory() { ::operator delete(block, size); }
};
thread_local SpareWorldMemory t_SpareWorld;  // not engine state: room reused from shot to shot
}  // namespace

// A world made inside an arena lives and dies there: the spare block is heap memory only.
void* PhysicsWorld::Impl::operator new(std::size_t size) {
    if (arena::Current()) return ::operator new(size);
    SpareWorldMemory& spare = t_SpareWorld;
    if (spare.block && spare.size == size) return std::exchange(spare.block, nullptr);
    return ::operator new(size);
}

void PhysicsWorld::Impl::operator delete(void* block, std::size_t size) {
    SpareWorldMemory& spare = t_SpareWorld;
    if (spare.block || arena::Current() || arena::InAnyArena(block)) {
        ::operator delete(block, size);
        return;
    }
    spare.block = block;
    spare.size = size;
}

PhysicsWorld::Impl::Impl() {
    world.SetContactListener(&listener);
    world.SetContactFilter(&filter);
    world.SetAllowSleeping(true);
    world.SetContinuousPhysics(true);
}

// Teleports and kinematic drives first, then collider rebuilds (they read the body poses).
void PhysicsWorld::Impl::PreStep(float dt) {
    // Every body's pose was seen or written by the last write-back or since (a body made or
    // teleported records its pose); while no pose changed anywhere since then, no transform can
    // read other than what its body saw, and only the drives are left to apply.
    const bool posesStill = scene_detail::PoseChanges::Get() == posesAfterWriteBack;
    for (Body2D::Impl* b : bodies) {
        b->SyncFromTransform(dt, posesStill);
        if (b->body) b->stepStart = b->body->GetTransform();
    }
    // A collider's sync looks for a pose, parent or layer that changed since it last looked.
    // When not one changed anywhere since the last write-back (whose own writes every collider
    // on a body follows with it) and no collider came or was rebuilt, there is nothing to find.
    if (!collidersDirty && scene_detail::PoseChanges::Get() == posesAfterWriteBack) return;
    for (Collider2D::Impl* c : colliders) {
        if (c->host()) c->SyncFromTransform();  // else its body went with an object being switched off
    }
    collidersDirty = false;
}

void PhysicsWorld::Impl::PostStep() {
    for (Body2D::Impl* b : bodies) b->WriteBack();
    posesAfterWriteBack = scene_detail::PoseChanges::Get();
}

// A pair held by a rebuild or the trigger sweep that did not touch again in the step after it
// has really ended.
void PhysicsWorld::Impl::FlushSuspended() {
    for (const PairKey& key : suspended) {
        auto it = pairs.find(key);
        if (it == pairs.end() || !it->second.suspended) continue;
        if (it->second.count == 0) {
            if (it->second.sensor)
                events.push_back(Event{Event::Kind::TriggerExit, it->second.a, it->second.b, {}, {}, {}});
            pairs.erase(it);
        } else {
            it->second.suspended = false;
        }
    }
    suspended.clear();
}

// Index loop over a copy of each event: handlers may destroy colliders, which appends exits.
void PhysicsWorld::Impl::Dispatch() {
    if (dispatching) return;
    dispatching = true;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        auto deliver = [&](const Ref<Collider2D>& selfRef, const Ref<Collider2D>& otherRef, float sign) {
            Collider2D* self = Live(selfRef);
            Collider2D* other = Live(otherRef);
            if (!self || !other) return;
            switch (e.kind) {
            case Event::Kind::Collision: {
                Collision2D c;
                c.collider = self;
                c.otherCollider = other;
                c.gameObject = &other->gameObject();
                c.relativeVelocity = e.relVelocity * sign;
                c.point = e.point;
                c.normal = e.normal * -sign;
                c.otherBody = other->attachedBody();
                dispatch::CollisionEnter(self->gameObject(), c);
                break;
            }
            case Event::Kind::TriggerEnter: dispatch::TriggerEnter(self->gameObject(), *other); break;
            case Event::Kind::TriggerExit: dispatch::TriggerExit(self->gameObject(), *other); break;
            }
        };
        deliver(e.a, e.b, 1.0f);
        deliver(e.b, e.a, -1.0f);
    }
    events.clear();
    dispatching = false;
}

void PhysicsWorld::Impl::Forget(uint64_t id) {
    for (auto it = ignored.begin(); it != ignored.end();)
        it = (it->first == id || it->second == id) ? ignored.erase(it) : std::next(it);
    for (auto it = pairs.begin(); it != pairs.end();)
        it = (it->first.first == id || it->first.second == id) ? pairs.erase(it) : std::next(it);
    std::erase_if(suspended, [id](const PairKey& k) { return k.first == id || k.second == id; });
}

void PhysicsWorld::Impl::Reattach(SceneObject& root) {
    // Walked in place (a body is made for every ball and pocket of every shot): a rebuild
    // changes fixtures, never the objects or their components.
    root.VisitTree(false, [this](SceneObject& o) {
        const auto& components = o.components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component& component = *components[i];
            if (!component.IsAlive()) continue;
            Collider2D* c = scene_detail::As<Collider2D>(component);
            if (!c) continue;
            Collider2D::Impl& ci = c->impl();
            if (!ci.live || ci.World() != this) continue;
            if (FindBodyFor(o) != ci.body) ci.Rebuild();
        }
        return true;
    });
}

namespace physics_detail {

Collider2D* Live(const Ref<Collider2D>& ref) {
    Collider2D* c = ref.get();
    return c && c->gameObject().IsAlive() ? c : nullptr;
}

// Inside the step: only bookkeeping and queueing. The world is locked, velocities are still
// the ones from before the bounce, and game code must not run here.
void ContactListener::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    FixtureTag* ta = TagOf(fa);
    FixtureTag* tb = TagOf(fb);
    if (!ta || !tb) return;
    Collider2D::Impl& ca = *ta->owner;
    Collider2D::Impl& cb = *tb->owner;
    const bool sensor = fa->IsSensor() || fb->IsSensor();
    PairState& s = m_World.pairs[MakeKey(ca.id, cb.id)];
    if (s.count++ > 0) return;
    if (s.suspended) {
        s.suspended = false;
        if (s.sensor == sensor) return;  // the same pair after a rebuild: nothing new to tell
        if (s.sensor) m_World.events.push_back(Event{Event::Kind::TriggerExit, s.a, s.b, {}, {}, {}});
    }
    s.sensor = sensor;
    if (sensor) {
        const bool aIsTrigger = fa->IsSensor();
        s.a = aIsTrigger ? &ca.self : &cb.self;
        s.b = aIsTrigger ? &cb.self : &ca.self;
        m_World.events.push_back(Event{Event::Kind::TriggerEnter, s.a, s.b, {}, {}, {}});
        m_World.begun.push_back(MakeKey(ca.id, cb.id));
        return;
    }
    s.a = &ca.self;
    s.b = &cb.self;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int32 n = contact->GetManifold()->pointCount;
    const b2Vec2 point = n >= 2 ? 0.5f * (wm.points[0] + wm.points[1]) : wm.points[0];
    const b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(point);
    const b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(point);
    m_World.events.push_back(
        Event{Event::Kind::Collision, s.a, s.b, FromB2(point), FromB2(wm.normal), FromB2(va - vb)});
}

void ContactListener::EndContact(b2Contact* contact) {
    FixtureTag* ta = TagOf(contact->GetFixtureA());
    FixtureTag* tb = TagOf(contact->GetFixtureB());
    if (!ta || !tb) return;
    const PairKey key = MakeKey(ta->owner->id, tb->owner->id);
    auto it = m_World.pairs.find(key);
    if (it == m_World.pairs.end()) return;
    PairState& s = it->second;
    if (--s.count > 0) return;
    s.count = 0;
    const uint64_t r = m_World.rebuilding;
    if (r != 0 && (key.first == r || key.second == r)) {
        if (!s.suspended) {
            s.suspended = true;
            m_World.suspended.push_back(key);
        }
        return;
    }
    if (s.sensor) m_World.events.push_back(Event{Event::Kind::TriggerExit, s.a, s.b, {}, {}, {}});
    m_World.pairs.erase(it);
}

// Ignored pairs and the layer matrix first, then Box2D's own category/mask/group rule.
bool ContactFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const FixtureTag* ta = TagOf(fa);
    const FixtureTag* tb = TagOf(fb);
    if (ta && tb) {
        const Collider2D::Impl& a = *ta->owner;
        const Collider2D::Impl& b = *tb->owner;
        if (!m_World.ignored.empty() && m_World.ignored.count(MakeKey(a.id, b.id))) return false;
        if (!Layers::GetCollision(a.self.gameObject().layer(), b.self.gameObject().layer())) return false;
    }
    return b2ContactFilter::ShouldCollide(fa, fb);
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>()) {}

// Normally every body and collider is gone before the world (the engine unloads its scenes
// first); whatever is left is cut loose so that it never touches the freed Box2D world.
PhysicsWorld::~PhysicsWorld() {
    for (Body2D::Impl* b : m_Impl->bodies) {
        b->body = nullptr;
        b->colliders.clear();
    }
    for (Collider2D::Impl* c : m_Impl->colliders) {
        c->fixtures.clear();
        c->ownStatic = nullptr;
        c->body = nullptr;
        c->live = false;
    }
    m_Impl->life.reset();
}

PhysicsWorld& PhysicsWorld::Get() {
    Engine& engine = Engine::Current();
    if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>()) return *w;
    return engine.AddSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    Impl& m = *m_Impl;
    if (m.paused) return;
    m.PreStep(dt);
    m.begun.clear();
    m.world.Step(dt, kVelocityIterations, kPositionIterations);
    ++m.steps;
    m.PostStep();
    // Pairs held since before this step are decided now; the sweep's new ones after the next.
    m.FlushSuspended();
    m.SweepTriggers();
    m.Dispatch();
}

void PhysicsWorld::BeforeTeardown() { m_Impl->closing = true; }

Vec2 PhysicsWorld::gravity() const { return FromB2(m_Impl->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 gravity) { m_Impl->world.SetGravity(ToB2(gravity)); }
long PhysicsWorld::stepCount() const { return m_Impl->steps; }
void PhysicsWorld::SetPaused(bool paused) { m_Impl->paused = paused; }
bool PhysicsWorld::paused() const { return m_Impl->paused; }

}  // namespace lumen
