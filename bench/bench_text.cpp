// Making the text images of a busy screen from nothing, as when a menu opens for the first time:
// each label fitted to its box, then laid out and drawn into a texture for the software renderer.
// A fresh cache every round, so nothing is remembered from the round before.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "platform/sdl/text_cache.h"

using namespace lumen;

namespace {

struct Label {
    const char* text;
    int maxPx, minPx, boxW, boxH;
    bool bold, wrap;
};
const Label kScreen[] = {
    {"SETTINGS", 110, 55, 972, 153, true, true},
    {"Music", 60, 30, 486, 115, true, true},
    {"Sound effects", 60, 30, 486, 115, true, true},
    {"Vibration", 60, 30, 486, 115, true, true},
    {"ON", 50, 25, 300, 110, true, true},
    {"REMOVE ADS", 50, 25, 552, 104, true, true},
    {"RESTORE PURCHASES", 46, 23, 552, 94, true, true},
    {"RATE THE GAME", 46, 23, 552, 94, true, true},
    {"Your star total unlocks new looks for the table. Stars are never spent.", 44, 22, 907, 96,
     false, true},
    {"Drag anywhere on the table to turn the cue around the white ball. Release to strike. Sink "
     "every "
     "golden ball with one shot, and keep the white and the violet balls on the table.",
     46, 23, 762, 330, false, true},
    {"Drag anywhere to aim \u00B7 release to shoot", 46, 23, 993, 96, false, true},
    {"12.5\u00B0", 43, 43, 200, 60, true, false},
};

void BM_MakeScreenTextImages(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        sdl::TextCache cache(renderer);
        for (const Label& l : kScreen) {
            const int size =
                cache.FitSize(l.text, l.maxPx, l.minPx, l.bold, l.boxW, l.boxH, l.wrap);
            const auto e = l.wrap ? cache.GetWrapped(l.text, size, l.bold, 1, l.boxW)
                                  : cache.Get(l.text, size, l.bold, 1);
            benchmark::DoNotOptimize(e.texture);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_MakeScreenTextImages)->Unit(benchmark::kMillisecond);

}  // namespace
