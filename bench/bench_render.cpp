// Drawing one full table frame offscreen with the software renderer: ~20 balls with shadows,
// 30 other shapes, 3 dashed lines and some world text, then the pixels read back. The balls,
// their shadows, the stick and the aim lines move every frame, as on a rolling table; the same
// frame drawn whole every time (no still-layer cache) is the reference beside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render/sprite_art.h"
#include "platform/render2d.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/window.h"

using namespace lumen;

namespace {

SceneObject& AddSprite(const char* sprite, Vec2 pos, Vec2 scale, float deg, const char* layer = "Default") {
    SceneObject& o = CreateObject(sprite);
    o.transform().SetPosition({pos, 0});
    o.transform().SetLocalScale({scale.x, scale.y, 1});
    o.transform().SetLocalEulerAngles({0, 0, deg});
    auto& sr = o.AddComponent<SpriteRenderer>(Sprite::Get(sprite));
    sr.SetSortingLayerName(layer);
    return o;
}

struct Frame {
    std::vector<Transform*> moving;  // balls and their shadows, the stick
    std::vector<LineRenderer*> lines;
};

Frame BuildFrame() {
    Frame f;
    CreateObject("cam").AddComponent<Camera>();
    AddSprite("background", {0, 0}, {1, 1}, 0, "Background");
    const char* balls[] = {"ball_cue", "ball_object", "ball_support"};
    for (int i = 0; i < 20; ++i) {
        Vec2 p{-3.5f + float(i % 5) * 1.7f, -5.0f + float(i / 5) * 2.6f};
        f.moving.push_back(&AddSprite(balls[i % 3], p + Vec2{0.07f, -0.09f}, {0.6f, 0.6f}, 0, "Shadow").transform());
        f.moving.push_back(&AddSprite(balls[i % 3], p, {0.6f, 0.6f}, 0).transform());
    }
    const char* shapes[] = {"pocket", "wall", "spring", "slide", "teleport", "rail"};
    for (int i = 0; i < 30; ++i) {
        Vec2 p{-4.0f + float(i % 6) * 1.6f, -7.0f + float(i / 6) * 3.2f};
        AddSprite(shapes[i % 6], p, {0.9f, 0.9f}, float(i * 17 % 90));
    }
    f.moving.push_back(&AddSprite("stick", {0, -5}, {1, 1}, 12).transform());
    for (int i = 0; i < 3; ++i) {
        auto& lr = CreateObject("line").AddComponent<LineRenderer>();
        lr.SetPositions({{0, -3, 0}, {std::sin(float(i)) * 3, 4, 0}});
        lr.SetWidth(0.07f);
        lr.SetMaterial(Material::Dashed(0.22f, 0.16f));
        f.lines.push_back(&lr);
    }
    SceneObject& arc = CreateObject("arc");
    arc.transform().SetLocalScale({2.2f, 2.2f, 1});
    arc.AddComponent<SpriteRenderer>(Sprite::Get("arc")).material().SetFloat("_Arc1", 75);
    for (int i = 0; i < 3; ++i) {
        SceneObject& t = CreateObject("text");
        t.transform().SetPosition({0, float(i) * 2, 0});
        auto& tm = t.AddComponent<TextMesh>();
        tm.SetText(std::to_string(i * 37) + ".5\u00B0");
    }
    return f;
}

void Roll(Frame& f, int frame) {
    const float t = float(frame) / 60.0f;
    for (size_t i = 0; i < f.moving.size(); ++i) {
        Vec3 p = f.moving[i]->position();
        const float phase = float(i / 2);  // a ball and its shadow move together
        p.x += 0.02f * std::sin(t * 3.0f + phase);
        p.y += 0.02f * std::cos(t * 2.0f + phase);
        f.moving[i]->SetPosition(p);
    }
    for (size_t i = 0; i < f.lines.size(); ++i)
        f.lines[i]->SetPositions({{0, -3, 0}, {std::sin(float(i) + t) * 3, 4, 0}});
}

void DrawRollingTable(benchmark::State& state, bool cache) {
    Engine engine;
    VideoOptions options;
    options.cacheStillLayers = cache;
    options.redrawChangedRegions = cache;
    VideoSystem& video = engine.AddSystem<VideoSystem>(options);
    if (!video.ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    Frame f = BuildFrame();
    engine.Frame();
    video.CaptureFrame();  // textures and text made once, outside the timing
    int frame = 0;
    for (auto _ : state) {
        Roll(f, ++frame);
        benchmark::DoNotOptimize(video.CaptureFrame().data());
    }
}
void BM_DrawTableFrameSoftware(benchmark::State& state) { DrawRollingTable(state, true); }
void BM_DrawTableFrameSoftwareWhole(benchmark::State& state) { DrawRollingTable(state, false); }
BENCHMARK(BM_DrawTableFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTableFrameSoftwareWhole)->Unit(benchmark::kMillisecond);

// The cost of the generated art: every named sprite made and painted from scratch (a sprite is
// painted when first drawn, so this is what the screens' first frames pay between them).
void BM_GenerateAllSprites(benchmark::State& state) {
    const auto names = art::GeneratedNames();
    for (auto _ : state)
        for (const std::string& name : names) benchmark::DoNotOptimize(art::Generate(name)->pixels().data());
}
BENCHMARK(BM_GenerateAllSprites)->Unit(benchmark::kMillisecond);

}  // namespace

// A screen of UI text drawn offscreen: twelve labels with tips longer than their boxes. Arg 0
// draws each on one line as it comes (the text runs past its box); arg 1 wraps it inside its box
// at the best-fitting size (the fit is worked out once per text and box, then remembered).
void BM_DrawUiLabels(benchmark::State& state) {
    Engine engine;
    VideoOptions options;
    options.redrawChangedRegions = false;  // the same labels every frame: drawn whole each time
    VideoSystem& video = engine.AddSystem<VideoSystem>(options);
    if (!video.ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    const bool fit = state.range(0) == 1;
    SceneObject& canvas = CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = CreateObject("label", &canvas.transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.SetAnchors({0.05f, 0.03f + 0.08f * float(i)}, {0.95f, 0.1f + 0.08f * float(i)});
        rt.SetOffsets({}, {});
        auto& label = o.AddComponent<TextLabel>();
        label.SetText("Tip " + std::to_string(i + 1) + ": bank the cue ball off the right rail at 47.5\u00B0 so that it "
                      "kisses the golden ball into the top pocket");
        label.SetFontSize(56);
        label.SetWrap(fit);
        if (!fit) label.SetMinFontSize(56);
    }
    engine.Frame();
    video.CaptureFrame();
    for (auto _ : state) benchmark::DoNotOptimize(video.CaptureFrame().data());
}
BENCHMARK(BM_DrawUiLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
