// Physics cost on a table: 20 balls after a break among 30 rails, obstacles, swinging obstacles
// and pockets. The same bodies are stepped through the wrapper (components, pose sync, queued
// notifications, trigger sweep) and through plain Box2D, and the aim cast is timed on its own.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scene.h"

namespace lumen {
namespace {

// At kDt this is 120 / 60 = 2 seconds of play for each break shot.
constexpr int kStepsPerShot = 120;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kBallRadius = 0.25f;

struct Piece {
    enum Kind { Box, Circle } kind;
    Vec2 at;
    Vec2 size;  // box: full size; circle: x is the radius
    bool kinematic = false;
    bool trigger = false;
};

/// 4 rails, 6 pockets, 16 fixed and 4 swinging obstacles on a 6 x 10 table.
std::vector<Piece> TablePieces() {
    std::vector<Piece> p;
    // Each rail is 0.2 thick and centred 0.1 outside the table, so the inner faces lie at y = ±5
    // and x = ±3.
    p.push_back({Piece::Box, {0, 5.1f}, {6.4f, 0.2f}});
    p.push_back({Piece::Box, {0, -5.1f}, {6.4f, 0.2f}});
    p.push_back({Piece::Box, {3.1f, 0}, {0.2f, 10.4f}});
    p.push_back({Piece::Box, {-3.1f, 0}, {0.2f, 10.4f}});
    for (float y : {-4.7f, 0.0f, 4.7f})
        for (float x : {-2.7f, 2.7f}) p.push_back({Piece::Circle, {x, y}, {0.3f, 0}, false, true});
    for (int i = 0; i < 8; ++i) {
        const float x = -2.2f + 0.63f * float(i);
        p.push_back({Piece::Box, {x, -1.5f - 0.3f * float(i % 3)}, {0.3f, 0.15f}});
        p.push_back({Piece::Circle, {x + 0.2f, -3.2f + 0.25f * float(i % 2)}, {0.15f, 0}});
    }
    for (int i = 0; i < 4; ++i) p.push_back({Piece::Box, {-1.8f + 1.2f * float(i), -0.6f}, {0.5f, 0.1f}, true});
    return p;
}

Vec2 SwingTarget(Vec2 rest, int step) { return rest + Vec2{0.8f * std::sin(float(step) * kDt * 3.0f), 0}; }

/// A rack of 15, four loose balls and the cue ball shot up the table.
std::vector<Vec2> BallStarts() {
    std::vector<Vec2> b;
    // Neighbours in a row are 0.51 apart and balls in adjoining rows about 0.509, just over the
    // 0.5 diameter, so no two balls overlap at the start.
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= row; ++i) b.push_back({(float(i) - float(row) * 0.5f) * 0.51f, 2.0f + float(row) * 0.44f});
    for (float x : {-2.2f, -1.4f, 1.4f, 2.2f}) b.push_back({x, 0.6f});
    // This must stay the last entry: both Rack() methods and cue() take the back of the list as
    // the cue ball.
    b.push_back({0.02f, 0.0f});  // cue, clear of the obstacles below it
    return b;
}
// At 20 units per second a ball covers about 0.33 in one step, more than its radius, which is why
// the balls are made bullets.
constexpr Vec2 kShot{0, 20};

// The table built from engine components. Ball and obstacle settings given here are repeated by
// hand in RawTable, so change both or the two timings no longer describe the same table.
class WrapperTable {
public:
    WrapperTable() {
        log::SetQuiet(true);
        for (const Piece& p : TablePieces()) {
            SceneObject& o = CreateObject("piece");
            // Pockets stay off the hittable layer, so the mask of the aim cast leaves them out.
            o.SetLayer(p.trigger ? Layers::kDefault : Layers::kHittable);
            o.transform().SetPosition(Vec3(p.at));
            if (p.kinematic) {
                auto& b = o.AddComponent<Body2D>();
                b.SetBodyType(BodyType::Kinematic);
                m_Swinging.push_back({&b, p.at});
            }
            Collider2D* c = nullptr;
            if (p.kind == Piece::Box) {
                auto& box = o.AddComponent<BoxCollider2D>();
                box.SetSize(p.size);
                c = &box;
            } else {
                auto& circle = o.AddComponent<CircleCollider2D>();
                circle.SetRadius(p.size.x);
                c = &circle;
            }
            c->SetTrigger(p.trigger);
        }
        for (Vec2 at : BallStarts()) {
            SceneObject& o = CreateObject("ball");
            o.SetLayer(Layers::kBalls);
            o.transform().SetPosition(Vec3(at));
            auto& b = o.AddComponent<Body2D>();
            b.SetBullet(true);
            b.SetFixedRotation(true);
            b.SetLinearDamping(0.3f);
            auto& c = o.AddComponent<CircleCollider2D>();
            c.SetRadius(kBallRadius);
            c.SetRestitution(0.9f);
            m_Balls.push_back({&b, at});
        }
    }
    ~WrapperTable() { log::SetQuiet(false); }

    // Reuses the same bodies for each shot. The cue ball gets its velocity after the loop, which
    // has just set every ball to rest.
    void Rack() {
        for (auto& [b, at] : m_Balls) {
            b->SetPosition(at);
            b->SetVelocity({});
        }
        m_Balls.back().first->SetVelocity(kShot);
        m_Step = 0;
    }
    // Drives the physics world directly instead of running a whole engine frame. The swing targets
    // are set first and use m_Step + 1, the place each piece should reach by the end of this step.
    void Step() {
        for (auto& [b, rest] : m_Swinging) b->MovePosition(SwingTarget(rest, m_Step + 1));
        m_World.FixedStep(kDt);
        ++m_Step;
    }
    Vec2 cue() const { return m_Balls.back().first->position(); }

private:
    // Declared ahead of m_World so that the engine is constructed before PhysicsWorld::Get() is
    // called.
    Engine m_Engine{EngineOptions{}};
    PhysicsWorld& m_World = PhysicsWorld::Get();
    std::vector<std::pair<Body2D*, Vec2>> m_Balls, m_Swinging;
    int m_Step = 0;
};

class RawTable {
public:
    RawTable() {
        for (const Piece& p : TablePieces()) {
            b2BodyDef def;
            def.type = p.kinematic ? b2_kinematicBody : b2_staticBody;
            def.position.Set(p.at.x, p.at.y);
            b2Body* body = m_World.CreateBody(&def);
            b2FixtureDef fd;
            fd.density = 1.0f;
            fd.isSensor = p.trigger;
            fd.friction = 0.4f;
            fd.restitutionThreshold = 0.05f;
            // Both shapes are declared outside the branches because fd.shape must still point to a
            // live one at CreateFixture, which then makes its own copy.
            b2PolygonShape box;
            b2CircleShape circle;
            if (p.kind == Piece::Box) {
                // Box2D takes half extents, while Piece holds the full size.
                box.SetAsBox(p.size.x * 0.5f, p.size.y * 0.5f);
                fd.shape = &box;
            } else {
                circle.m_radius = p.size.x;
                fd.shape = &circle;
            }
            body->CreateFixture(&fd);
            if (p.kinematic) m_Swinging.push_back({body, p.at});
        }
        for (Vec2 at : BallStarts()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(at.x, at.y);
            def.bullet = true;
            def.fixedRotation = true;
            def.linearDamping = 0.3f;
            b2Body* body = m_World.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = kBallRadius;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1.0f;
            fd.restitution = 0.9f;
            fd.friction = 0.4f;
            fd.restitutionThreshold = 0.05f;
            body->CreateFixture(&fd);
            m_Balls.push_back({body, at});
        }
    }

    void Rack() {
        for (auto& [b, at] : m_Balls) {
            b->SetTransform(b2Vec2(at.x, at.y), 0.0f);
            b->SetLinearVelocity(b2Vec2(0, 0));
            // Balls may have fallen asleep during the last shot, and setting a zero velocity does
            // not wake them.
            b->SetAwake(true);
        }
        m_Balls.back().first->SetLinearVelocity(b2Vec2(kShot.x, kShot.y));
        m_Step = 0;
    }
    void Step() {
        for (auto& [b, rest] : m_Swinging) {
            const Vec2 t = SwingTarget(rest, m_Step + 1);
            // Covers the remaining distance in exactly one step. From rest to step 1 that is about
            // 0.04 units, so the speed is 0.04 * 60 = 2.4.
            b->SetLinearVelocity((1.0f / kDt) * (b2Vec2(t.x, t.y) - b->GetPosition()));
        }
        m_World.Step(kDt, 8, 3);
        ++m_Step;
    }

private:
    // No gravity, as the table is seen from above. The world owns the bodies; the lists below only
    // point to them.
    b2World m_World{b2Vec2(0, 0)};
    std::vector<std::pair<b2Body*, Vec2>> m_Balls, m_Swinging;
    int m_Step = 0;
};

// The table is built once, outside the timing. Each iteration times one Rack() and the 120 steps
// after it.
template <class Table>
void StepBreakShot(benchmark::State& state) {
    Table table;
    for (auto _ : state) {
        table.Rack();
        for (int i = 0; i < kStepsPerShot; ++i) table.Step();
    }
    // The flags turn the step count into steps per second over all iterations, then invert it to
    // seconds per step: a 240 µs iteration reports 2 µs.
    state.counters["per_step"] =
        benchmark::Counter(kStepsPerShot, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PhysicsStepWrapper(benchmark::State& state) { StepBreakShot<WrapperTable>(state); }
void BM_PhysicsStepRawBox2D(benchmark::State& state) { StepBreakShot<RawTable>(state); }
BENCHMARK(BM_PhysicsStepWrapper)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepRawBox2D)->Unit(benchmark::kMicrosecond);

void BM_PhysicsAimCircleCast(benchmark::State& state) {
    WrapperTable table;
    table.Rack();
    table.Step();  // poses settled into the broad phase as in play
    const uint32_t mask = Layers::Bit(Layers::kBalls) | Layers::Bit(Layers::kHittable);
    // Read once, after the step, so the start point and the table stay fixed and only the
    // direction changes between casts.
    const Vec2 from = table.cue() + Vec2{0, 1};
    float angle = 0;
    for (auto _ : state) {
        // Sweep the aim a little each time, as a drag does.
        angle += 0.37f;
        if (angle > 60.0f) angle = -60.0f;
        // A unit vector, with 0 degrees straight up the table and positive angles turning left: 60
        // gives about (-0.87, 0.5).
        const Vec2 dir{-std::sin(angle * kDeg2Rad), std::cos(angle * kDeg2Rad)};
        benchmark::DoNotOptimize(Physics2D::CircleCast(from, 0.5f, dir, 100.0f, mask));
    }
}
BENCHMARK(BM_PhysicsAimCircleCast);

}  // namespace
}  // namespace lumen
