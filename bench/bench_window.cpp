// A real level's rolling frame through the game's video system in a window, drawn and presented,
// beside a bare SDL window that presents the same 1080 x 1920 target at the same window size:
// on the window's default renderer (a graphics card; llvmpipe without one) and on SDL's software
// renderer. Timed as the whole process's CPU (llvmpipe draws on threads of its own), 60 frames an
// iteration on both sides, so the two figures compare directly. Needs a video driver:
//   SDL_VIDEODRIVER=offscreen build/lumen_bench --benchmark_filter=Window
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/busiest_level.h"
#include "game/aim/InputControler.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/sdl/render_device.h"
#include "platform/window.h"

using namespace lumen;

namespace {

constexpr int kFrames = 60;  // one second of play
enum Which { kDefaultRenderer = 0, kSoftwareRenderer = 1 };

// The renderer the next window takes, whatever the environment asks for.
struct RendererChoice {
    explicit RendererChoice(int which) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER,
                                which == kSoftwareRenderer ? "software" : "", SDL_HINT_OVERRIDE);
    }
    ~RendererChoice() { SDL_ResetHint(SDL_HINT_RENDER_DRIVER); }
};

void Label(benchmark::State& state, SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) state.SetLabel(info.name);
}

void BM_RollingFrameInWindow(benchmark::State& state) {
    RendererChoice choice(int(state.range(0)));
    log::SetQuiet(true);
    {
        Engine engine{EngineOptions{}};
        VideoOptions options;
        options.headless = false;
        options.vsync = false;  // the game's loop paces itself; here frames follow one another
        // 0: every frame drawn whole, as the window's renderer did before it redrew changes only.
        options.redrawChangedRegions = state.range(1) != 0;
        VideoSystem& video = engine.AddSystem<VideoSystem>(options);
        if (!video.ready() || !sdl::RenderDevice::Current()) {
            state.SkipWithError("no window or renderer");
            log::SetQuiet(false);
            return;
        }
        Label(state, sdl::RenderDevice::Current()->renderer());
        levels::DefineLayers();
        const levels::LevelData level = bench::Busiest();
        scenes::RegisterScene("bench/window-level",
                              [level](Scene&) { levels::BuildLevel(level, {}); });
        for (auto _ : state) {
            state.PauseTiming();
            scenes::SetActiveScene(scenes::LoadSceneNow("bench/window-level"));
            engine.Frame();
            engine.Frame();
            if (InputControler* input = InputControler::Instance()) input->FireAt(0);
            for (int i = 0; i < 20; ++i) engine.Frame();  // the stroke, up to the strike
            state.ResumeTiming();
            for (int i = 0; i < kFrames; ++i) engine.Frame();  // rolling: drawn and presented
        }
        state.counters["drawn"] = double(video.framesDrawn());
    }
    log::SetQuiet(false);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_BareWindowFrames(benchmark::State& state) {
    RendererChoice choice(int(state.range(0)));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
            : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    Label(state, renderer);
    SDL_RenderSetLogicalSize(renderer, 1080, 1920);
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1080, 1920);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_SetRenderTarget(renderer, target);
            SDL_SetRenderDrawColor(renderer, 14, 38, 44, 255);
            SDL_RenderClear(renderer);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, target, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
    }
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(BM_RollingFrameInWindow)
    ->Args({kDefaultRenderer, 1})
    ->Args({kDefaultRenderer, 0})
    ->Args({kSoftwareRenderer, 1})
    ->MinTime(1.0)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowFrames)
    ->Arg(kDefaultRenderer)
    ->Arg(kSoftwareRenderer)
    ->MinTime(1.0)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
