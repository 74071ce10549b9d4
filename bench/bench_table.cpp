// Table play per frame: aiming (the cast and three line updates every frame of a drag) and the
// balls rolling after the shot, on the busiest level; and one whole simulated shot.
#include <benchmark/benchmark.h>

#include "bench/busiest_level.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "content/level_scenes.h"
#include "game/aim/InputControler.h"
#include "game/shot/Stick.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "sim/release_replay.h"
#include "sim/shot_simulation.h"
#include "sim/sweep.h"

using namespace lumen;

namespace {

using bench::Busiest;

EngineOptions SolverOptions() {
    EngineOptions o;
    o.reuseThreadStore = true;
    o.presentation = false;
    return o;
}

struct Table {
    Engine engine;
    explicit Table(const levels::LevelData& level, EngineOptions options = {}) : engine(std::move(options)) {
        log::SetQuiet(true);
        levels::DefineLayers();
        scenes::RegisterScene("bench/level", [level](Scene&) { levels::BuildLevel(level, {}); });
        scenes::SetActiveScene(scenes::LoadSceneNow("bench/level"));
        engine.Frame();
        engine.Frame();
    }
    ~Table() { log::SetQuiet(false); }
};

void BM_AimingFrame(benchmark::State& state) {
    const auto level = Busiest();
    Table table(level);
    InputControler* input = InputControler::Instance();
    float angle = 0;
    for (auto _ : state) {
        // What a drag costs: the stick turns, the path is recast and redrawn, the frame runs.
        if (input && input->stick) {
            angle += 0.7f;
            input->stick->transform().SetEulerAngles({0, 0, angle});
            input->UpdateDashedLine();
        }
        table.engine.Frame();
    }
}
BENCHMARK(BM_AimingFrame)->Unit(benchmark::kMicrosecond);

void BM_RollingFrame(benchmark::State& state) {
    const auto level = Busiest();
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>(level);
        if (InputControler* input = InputControler::Instance()) input->FireAt(0);
        for (int i = 0; i < 20; ++i) table->engine.Frame();  // the stroke, up to the strike
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) table->engine.Frame();  // one second of rolling
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_RollingFrame)->Unit(benchmark::kMillisecond);

void BM_SolverShot(benchmark::State& state) {
    const auto level = Busiest();
    levels::DefineLayers();
    float angle = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(solver::SimulateShot(level, angle, std::nullopt));
        angle += 7.3f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolverShot)->Unit(benchmark::kMillisecond);

}  // namespace

// The same table after the strike, stepped two ways for one second: through the engine (the
// game's components, the physics wrapper, the notifications) and as raw Box2D steps of the very
// same world. Their ratio is what the game adds to each solver step.
#include "platform/box2d/physics_internal.h"
#include "platform/physics2d.h"

namespace {

template <bool kRaw, bool kSolver = false>
void SteppingAfterTheStrike(benchmark::State& state) {
    const auto level = Busiest();
    for (auto _ : state) {
        state.PauseTiming();
        auto table = kSolver ? std::make_unique<Table>(level, SolverOptions()) : std::make_unique<Table>(level);
        if (InputControler* input = InputControler::Instance()) input->FireAt(0);
        for (int i = 0; i < 20; ++i) table->engine.Frame();
        b2World& world = PhysicsWorld::Get().impl().world;
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) {
            if constexpr (kRaw) world.Step(1.0f / 60.0f, 8, 3);
            else table->engine.Frame();
        }
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
void BM_StepsThroughTheGame(benchmark::State& s) { SteppingAfterTheStrike<false>(s); }
void BM_StepsRawBox2D(benchmark::State& s) { SteppingAfterTheStrike<true>(s); }
// As the solver plays it: no presentation.
void BM_SolverStepsThroughTheGame(benchmark::State& s) { SteppingAfterTheStrike<false, true>(s); }
BENCHMARK(BM_StepsThroughTheGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolverStepsThroughTheGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepsRawBox2D)->Unit(benchmark::kMicrosecond);

// A shot's set-up and teardown as the solver does it (engine, level scene, the first frame, all
// gone again), beside raw Box2D making the same bodies and fixtures in a fresh world, stepping
// once and dropping it.
struct RawWorldRecipe {
    struct Fixture {
        b2FixtureDef def;
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        std::vector<b2Vec2> chain;
        b2Vec2 prev, next;
    };
    struct Body {
        b2BodyDef def;
        std::vector<Fixture> fixtures;
    };
    std::vector<Body> bodies;

    explicit RawWorldRecipe(const b2World& world) {
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            Body body;
            body.def.type = b->GetType();
            body.def.position = b->GetPosition();
            body.def.angle = b->GetAngle();
            body.def.bullet = b->IsBullet();
            body.def.fixedRotation = b->IsFixedRotation();
            body.def.linearDamping = b->GetLinearDamping();
            body.def.angularDamping = b->GetAngularDamping();
            body.def.linearVelocity = b->GetLinearVelocity();
            body.def.angularVelocity = b->GetAngularVelocity();
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                Fixture fx;
                fx.def.friction = f->GetFriction();
                fx.def.restitution = f->GetRestitution();
                fx.def.restitutionThreshold = f->GetRestitutionThreshold();
                fx.def.density = f->GetDensity();
                fx.def.isSensor = f->IsSensor();
                const b2Shape* shape = f->GetShape();
                switch (shape->GetType()) {
                case b2Shape::e_circle: fx.circle = *static_cast<const b2CircleShape*>(shape); break;
                case b2Shape::e_polygon: fx.polygon = *static_cast<const b2PolygonShape*>(shape); break;
                case b2Shape::e_edge: fx.edge = *static_cast<const b2EdgeShape*>(shape); break;
                case b2Shape::e_chain: {
                    const auto* c = static_cast<const b2ChainShape*>(shape);
                    fx.chain.assign(c->m_vertices, c->m_vertices + c->m_count);
                    fx.prev = c->m_prevVertex;
                    fx.next = c->m_nextVertex;
                    break;
                }
                default: break;
                }
                fx.def.shape = nullptr;
                body.fixtures.insert(body.fixtures.begin(), fx);  // the list runs newest first
            }
            bodies.insert(bodies.begin(), std::move(body));
        }
    }

    void Build(b2World& world) const {
        for (const Body& b : bodies) {
            b2Body* body = world.CreateBody(&b.def);
            for (const Fixture& f : b.fixtures) {
                b2FixtureDef def = f.def;
                b2ChainShape chain;
                if (!f.chain.empty()) {
                    chain.CreateChain(f.chain.data(), int32(f.chain.size()), f.prev, f.next);
                    def.shape = &chain;
                } else if (f.circle.m_radius > 0) {
                    def.shape = &f.circle;
                } else if (f.polygon.m_count > 0) {
                    def.shape = &f.polygon;
                } else {
                    def.shape = &f.edge;
                }
                body->CreateFixture(&def);
            }
        }
    }
};

void BM_ShotSetUpAndTearDown(benchmark::State& state) {
    const auto level = Busiest();
    levels::DefineLayers();
    log::SetQuiet(true);
    for (auto _ : state) {
        Engine engine(SolverOptions());
        scenes::RegisterScene("bench/level", [&level](Scene&) { levels::BuildLevel(level, {}); });
        scenes::SetActiveScene(scenes::LoadSceneNow("bench/level"));
        engine.Frame();
    }
    log::SetQuiet(false);
}
BENCHMARK(BM_ShotSetUpAndTearDown)->Unit(benchmark::kMicrosecond);

// The same table put back from a kept copy, as the solver starts every shot but the first at a
// release time (the bytes copied per set-up are reported).
void BM_ShotSetUpFromKeptTable(benchmark::State& state) {
    const auto level = Busiest();
    levels::DefineLayers();
    solver::ReleaseReplay replay(level);
    replay.Play(0.0f, std::nullopt);
    if (!replay.Rewind()) {
        state.SkipWithError("no table kept");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(replay.Rewind());
    state.counters["kept_bytes"] = static_cast<double>(replay.KeptBytes());
}
BENCHMARK(BM_ShotSetUpFromKeptTable)->Unit(benchmark::kMicrosecond);

void BM_RawWorldSetUpAndTearDown(benchmark::State& state) {
    const auto level = Busiest();
    std::unique_ptr<RawWorldRecipe> recipe;
    {
        Table table(level, SolverOptions());
        recipe = std::make_unique<RawWorldRecipe>(PhysicsWorld::Get().impl().world);
    }
    for (auto _ : state) {
        b2World world(b2Vec2(0, 0));
        recipe->Build(world);
        world.Step(1.0f / 60.0f, 8, 3);
    }
}
BENCHMARK(BM_RawWorldSetUpAndTearDown)->Unit(benchmark::kMicrosecond);

// Whole shots on the busiest shipped level without moving parts, one worker: the solver's sweep
// (each shot from the kept table, played by the game's code to its outcome) beside its raw twin,
// the very same world taken at the strike (bodies, fixtures, speeds) made afresh in Box2D and
// stepped as many frames as the game's shot ran after it, then dropped. Items are shots.
levels::LevelData BusiestStill() {
    levels::LevelData best;
    size_t most = 0;
    for (int i = 1;; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/levels/level_%02d.json", LUMEN_ASSETS_DIR, i);
        auto parsed = levels::LoadLevelFile(name);
        if (!parsed.level) break;
        const auto& l = *parsed.level;
        if (solver::MotionPeriod(l)) continue;
        const size_t n = l.balls.size() + l.supporting.size() + l.walls.size() + l.pockets.size() + l.obstacles.size();
        if (n > most) {
            most = n;
            best = l;
        }
    }
    return best;
}

constexpr float kShotStep = 3.0f;  // 120 shots round the circle

void BM_SolverShotsStill(benchmark::State& state) {
    const auto level = BusiestStill();
    levels::DefineLayers();
    solver::SweepOptions options;
    options.step = kShotStep;
    options.threads = 1;
    size_t shots = 0;
    for (auto _ : state) shots += solver::Sweep(level, options).shots;
    state.SetItemsProcessed(static_cast<int64_t>(shots));
}
BENCHMARK(BM_SolverShotsStill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawTwinShotsStill(benchmark::State& state) {
    const auto level = BusiestStill();
    struct Twin {
        std::unique_ptr<RawWorldRecipe> atStrike;
        long frames = 0;
    };
    std::vector<Twin> twins;
    for (float angle = 0; angle < 360.0f - 1e-3f; angle += kShotStep) {
        Table table(level, SolverOptions());
        if (InputControler* input = InputControler::Instance()) input->FireAt(angle);
        b2World& world = PhysicsWorld::Get().impl().world;
        auto moving = [&world] {
            for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
                if (b->GetType() == b2_dynamicBody && b->GetLinearVelocity().LengthSquared() > 0) return true;
            return false;
        };
        Twin twin;
        long frame = 0;
        for (; frame < 1800; ++frame) {
            const LevelManager* lm = LevelManager::Instance();
            if (lm && (lm->LevelComplete() || lm->LevelFailed())) break;
            table.engine.Frame();
            if (!twin.atStrike && moving()) {
                twin.atStrike = std::make_unique<RawWorldRecipe>(world);
                twin.frames = -frame - 1;
            }
        }
        if (!twin.atStrike) continue;
        twin.frames += frame;
        twins.push_back(std::move(twin));
    }
    size_t shots = 0;
    for (auto _ : state)
        for (const Twin& twin : twins) {
            b2World world(b2Vec2(0, 0));
            twin.atStrike->Build(world);
            for (long f = 0; f < twin.frames; ++f) world.Step(1.0f / 60.0f, 8, 3);
            ++shots;
        }
    state.SetItemsProcessed(static_cast<int64_t>(shots));
}
BENCHMARK(BM_RawTwinShotsStill)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sweep over eight release times on a level with moving parts, beside one release time: the
// reference is eight times the single sweep.
levels::LevelData Moving() {
    auto parsed = levels::LoadLevelFile(std::string(LUMEN_ASSETS_DIR) + "/levels/level_12.json");
    return parsed.level ? *parsed.level : levels::LevelData{};
}

void SweepReleases(benchmark::State& state, bool eight) {
    const auto level = Moving();
    levels::DefineLayers();
    solver::SweepOptions options;
    options.step = 6.0f;
    options.threads = 1;
    if (!eight) options.releases = {-1};
    for (auto _ : state) benchmark::DoNotOptimize(solver::Sweep(level, options).winFraction);
}
void BM_SweepEightReleaseTimes(benchmark::State& s) { SweepReleases(s, true); }
void BM_SweepOneReleaseTime(benchmark::State& s) { SweepReleases(s, false); }
BENCHMARK(BM_SweepEightReleaseTimes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepOneReleaseTime)->Unit(benchmark::kMillisecond);

}  // namespace
