// The main menu standing still, one frame at a time as the window runs it: with frames drawn
// only when the picture changed, beside the same menu drawn every frame. The counter "drawn" is
// the share of frames that were drawn; in the window the still frames are also slept through
// (the loop waits on events), so the idle cost there is a small fraction of this per-frame cost.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/game_start.h"
#include "platform/engine.h"
#include "platform/input_system.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/window.h"

using namespace lumen;

namespace {

void IdleMenu(benchmark::State& state, bool onlyChanged) {
    log::SetQuiet(true);
    EngineOptions options;  // fixed 1/60 s frames, a fresh store in memory
    Engine engine(options);
    VideoOptions video;
    video.renderEveryFrame = true;
    video.onlyChangedFrames = onlyChanged;
    video.redrawChangedRegions = onlyChanged;  // the reference draws the whole frame every time
    VideoSystem& screen = engine.AddSystem<VideoSystem>(video);
    InputSystem::Get();
    UISystem::Get();
    if (!content::StartGame(content::GameStart{})) {
        state.SkipWithError("the game did not start");
        return;
    }
    engine.RunFor(6.0);  // past the splash screen and the menu's entrance
    const long before = screen.framesDrawn();
    long frames = 0;
    for (auto _ : state) {
        engine.Frame();
        ++frames;
    }
    state.counters["drawn"] = double(screen.framesDrawn() - before) / double(std::max(frames, 1L));
    engine.Shutdown();
    log::SetQuiet(false);
}
void BM_IdleMenuFrame(benchmark::State& s) { IdleMenu(s, true); }
void BM_IdleMenuFrameDrawnEveryTime(benchmark::State& s) { IdleMenu(s, false); }
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleMenuFrameDrawnEveryTime)->Unit(benchmark::kMicrosecond);

}  // namespace
