// Table play per frame: aiming (the cast and three line updates every frame of a drag) and the
// balls rolling after the shot, on the busiest level; and one whole simulated shot.
#include <benchmark/benchmark.h>

#include "content/level_scenes.h"
#include "game/aim/InputControler.h"
#include "game/shot/Stick.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "content/sim/shot_simulation.h"

using namespace lumen;

namespace {

// The level with the most balls, walls and pockets among the shipped ones.
levels::LevelData Busiest() {
    levels::LevelData best;
    size_t most = 0;
    for (int i = 1; i <= 40; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/levels/level_%02d.json", LUMEN_ASSETS_DIR, i);
        auto parsed = levels::LoadLevelFile(name);
        if (!parsed.level) continue;
        const auto& l = *parsed.level;
        const size_t n = l.balls.size() + l.supporting.size() + l.walls.size() + l.pockets.size() + l.obstacles.size();
        if (n > most) {
            most = n;
            best = l;
        }
    }
    return best;
}

struct Table {
    Engine engine;
    explicit Table(const levels::LevelData& level) {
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

template <bool kRaw>
void SteppingAfterTheStrike(benchmark::State& state) {
    const auto level = Busiest();
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>(level);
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
BENCHMARK(BM_StepsThroughTheGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepsRawBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace
