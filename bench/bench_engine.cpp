// Engine core costs: the per-frame lifecycle pass and the routine pass.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/scene.h"

using namespace lumen;

namespace {

class Ticker : public Component {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
};

// 1,000 objects x 3 components; reported per component callback (Update + LateUpdate each).
void BM_FramePerComponentCallback(benchmark::State& state) {
    Engine engine;
    const int objects = 1000, perObject = 3;
    for (int i = 0; i < objects; ++i) {
        SceneObject& o = CreateObject("o");
        for (int c = 0; c < perObject; ++c) o.AddComponent<Ticker>();
    }
    engine.Frame();
    for (auto _ : state) engine.Frame();
    state.SetItemsProcessed(state.iterations() * objects * perObject * 2);
}
BENCHMARK(BM_FramePerComponentCallback)->Unit(benchmark::kMicrosecond);

Routine Forever(long* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

// 10,000 routines all waiting for the next frame, resumed in one frame.
void BM_ResumeTenThousandRoutines(benchmark::State& state) {
    Engine engine;
    SceneObject& host = CreateObject("host");
    Ticker& t = host.AddComponent<Ticker>();
    long n = 0;
    for (int i = 0; i < 10000; ++i) t.StartRoutine(Forever(&n));
    engine.Frame();
    for (auto _ : state) engine.Frame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
