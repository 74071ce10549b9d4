// World rendering, screenshots, camera conversions, the arc material, generated art and the
// animation controller, drawn headless with the software renderer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/raster.h"
#include "platform/render2d.h"
#include "platform/scene.h"
#include "platform/sdl/render_device.h"
#include "platform/sdl/soft_shapes.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/window.h"

using namespace lumen;

namespace {

constexpr int kW = 1080, kH = 1920;

struct Pixels {
    std::vector<uint8_t> data;
    Color At(Vec2 p) const {
        int x = std::clamp(int(p.x), 0, kW - 1), y = std::clamp(int(p.y), 0, kH - 1);
        const uint8_t* c = &data[(size_t(y) * kW + x) * 4];
        return Color::RGBA(c[0], c[1], c[2], c[3]);
    }
};

float Diff(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

SceneObject& MakeSprite(const std::string& name, const std::string& sprite, Vec2 pos, float scale,
                        const char* layer = "Default", int order = 0, Color color = {1, 1, 1, 1}) {
    SceneObject& o = CreateObject(name);
    o.transform().SetPosition({pos, 0});
    o.transform().SetLocalScale({scale, scale, 1});
    auto& sr = o.AddComponent<SpriteRenderer>(Sprite::Get(sprite));
    sr.SetSortingLayerName(layer);
    sr.SetSortingOrder(order);
    sr.SetColor(color);
    return o;
}

SceneObject& MakeBall(const std::string& name, const std::string& sprite, Vec2 pos) {
    MakeSprite(name + " shadow", sprite, pos + Vec2{0.07f, -0.09f}, 0.6f, "Shadow");
    return MakeSprite(name, sprite, pos, 0.6f);
}

LineRenderer& MakeLine(const std::string& name, std::vector<Vec3> pts, float width, Color c, bool dashed) {
    SceneObject& o = CreateObject(name);
    auto& lr = o.AddComponent<LineRenderer>();
    lr.SetPositions(std::move(pts));
    lr.SetWidth(width);
    lr.SetColorGradient(Gradient::TwoColor(c, c));
    if (dashed) lr.SetMaterial(Material::Dashed(0.22f, 0.16f));
    return lr;
}

TextMesh& MakeText(const std::string& name, const std::string& text, Vec2 pos, float size, Color c) {
    SceneObject& o = CreateObject(name);
    o.transform().SetPosition({pos, 0});
    auto& tm = o.AddComponent<TextMesh>();
    tm.SetText(text);
    tm.SetSize(size);
    tm.SetColor(c);
    return tm;
}

// A table as a level shows it: felt, rails, pockets, balls with shadows, obstacles, the stick,
// the predicted path and the aim marker with its readout.
void BuildTable() {
    SceneObject& cam = CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().SetBackgroundColor(Color::RGBA(9, 26, 30));

    MakeSprite("Background", "background", {0, 0}, 1.0f, "Background", 0, Color::RGBA(22, 104, 100));
    MakeText("Level", "7", {0, 1.0f}, 3.2f, Color{1, 1, 1, 0.07f}).SetSortingLayerName("Background");
    const float hw = 4.1f, hh = 6.6f;
    for (float s : {-1.0f, 1.0f}) {
        SceneObject& side = MakeSprite("Rail", "rail", {s * (hw + 0.2f), 0}, 1.0f, "Default", -10);
        side.transform().SetLocalScale({2 * hh + 0.8f, 0.4f, 1});
        side.transform().SetLocalEulerAngles({0, 0, s * 90.0f});
        SceneObject& end = MakeSprite("Rail", "rail", {0, s * (hh + 0.2f)}, 1.0f, "Default", -10);
        end.transform().SetLocalScale({2 * hw + 0.8f, 0.4f, 1});
        end.transform().SetLocalEulerAngles({0, 0, s > 0 ? 180.0f : 0.0f});
    }
    for (Vec2 p : {Vec2{-hw, hh}, Vec2{hw, hh}, Vec2{-hw, 0}, Vec2{hw, 0}, Vec2{-hw, -hh}, Vec2{hw, -hh}})
        MakeSprite("Pocket", "pocket", p, 0.95f, "Pocket");

    MakeBall("Cue", "ball_cue", {0, -3.2f});
    MakeBall("Object A", "ball_object", {-1.5f, 1.3f});
    MakeBall("Object B", "ball_object", {1.7f, 3.4f});
    MakeBall("Support", "ball_support", {0.45f, 2.25f});
    MakeBall("Support B", "ball_support", {-2.4f, 4.2f});

    SceneObject& wall = MakeSprite("Wall", "wall", {2.6f, -0.6f}, 1.0f);
    wall.transform().SetLocalScale({1.8f, 0.3f, 1});
    wall.transform().SetLocalEulerAngles({0, 0, 25});
    MakeSprite("Spring", "spring", {-2.7f, -1.3f}, 1.1f).transform().SetLocalEulerAngles({0, 0, -70});
    MakeSprite("Slide", "slide", {2.7f, 5.0f}, 0.8f);
    MakeSprite("Teleport", "teleport", {-2.6f, 2.2f}, 0.9f);
    MakeSprite("Teleport Out", "teleport", {2.9f, -4.4f}, 0.9f);

    // Aim from the cue ball toward object ball A.
    const Vec2 cue{0, -3.2f}, target{-1.5f, 1.3f};
    const Vec2 dir = (target - cue).Normalized();
    const Vec2 contact = target - dir * 0.62f;
    MakeLine("Aim", {{cue + dir * 0.5f, 0}, {contact, 0}}, 0.07f, Color{1, 1, 1, 0.85f}, true).SetSortingOrder(-1);
    const Vec2 n = (target - contact).Normalized();
    MakeLine("Struck", {{target, 0}, {target + n * 1.6f, 0}}, 0.07f, Color::RGBA(255, 210, 120, 230), true).SetSortingOrder(-1);
    const Vec2 t = (dir - n * Vec2::Dot(dir, n)).Normalized();  // the cue ball keeps the tangent
    MakeLine("Cue path", {{contact, 0}, {contact + t * 1.1f, 0}}, 0.07f, Color::RGBA(150, 230, 255, 220), true).SetSortingOrder(-1);
    MakeSprite("Contact", "contact_marker", contact, 0.6f, "Default", 5, Color{1, 1, 1, 0.9f});

    const float aimDeg = std::atan2(-dir.x, dir.y) * kRad2Deg;
    SceneObject& stick = MakeSprite("Stick", "stick", cue - dir * 4.0f, 1.0f, "Default", 10);
    stick.transform().SetLocalEulerAngles({0, 0, aimDeg});
    SceneObject& stickShadow = MakeSprite("Stick shadow", "stick", cue - dir * 4.0f + Vec2{0.12f, -0.15f}, 1.0f, "Shadow");
    stickShadow.transform().SetLocalEulerAngles({0, 0, aimDeg});

    SceneObject& arc = MakeSprite("Arc", "arc", cue, 2.2f, "Foreground", 0, Color::RGBA(255, 214, 110, 200));
    arc.transform().SetLocalScale({-2.2f, 2.2f, 1});
    arc.transform().SetLocalEulerAngles({0, 0, aimDeg});
    arc.GetComponent<SpriteRenderer>()->material().SetFloat("_Arc1", aimDeg);
    char readout[32];
    std::snprintf(readout, sizeof readout, "%04.1f\u00B0", aimDeg);
    MakeText("Angle", readout, cue + Vec2{-1.25f, 1.0f}, 0.42f, Color{1, 1, 1, 0.95f}).SetBold(true);
}

struct RenderTest : ::testing::Test {
    Engine engine{EngineOptions{}};
    VideoSystem& video = engine.AddSystem<VideoSystem>(VideoOptions{});

    Pixels Capture() { return {video.CaptureFrame()}; }
};

TEST_F(RenderTest, HeadlessScreenshotIsTheDrawnTable) {
    ASSERT_TRUE(video.ready());
    BuildTable();
    const std::string file = std::string(LUMEN_BINARY_DIR) + "/render_table.png";
    std::filesystem::remove(file);
    video.RequestScreenshot(0.05, file);
    for (int i = 0; i < 5; ++i) engine.Frame();
    EXPECT_EQ(video.pendingScreenshots(), 0u);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << image.message;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(image.width, png_uint_32(kW));
    ASSERT_EQ(image.height, png_uint_32(kH));
    Pixels shot;
    shot.data.resize(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, shot.data.data(), 0, nullptr)) << image.message;
    // What was drawn is what was written: the frame as the game last drew it.
    EXPECT_EQ(shot.data, video.CaptureFrame());

    std::set<uint32_t> colours;
    for (size_t i = 0; i < shot.data.size(); i += 4 * 97)
        colours.insert(uint32_t(shot.data[i]) << 16 | uint32_t(shot.data[i + 1]) << 8 | shot.data[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "the frame looks flat";

    // The cue ball's centre has the ball sprite's own centre colour.
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    const Sprite& ball = *Sprite::Get("ball_cue");
    const Color expected = ball.PixelAt(ball.width() / 2, ball.height() / 2);
    EXPECT_LT(Diff(shot.At(cam->WorldToScreenPoint({0, -3.2f, 0})), expected), 0.08f);
    const Sprite& gold = *Sprite::Get("ball_object");
    // Left of the star, on the amber: sprite units (-0.36, -0.05) at the ball's scale of 0.6.
    EXPECT_LT(Diff(shot.At(cam->WorldToScreenPoint({-1.5f - 0.216f, 1.3f - 0.03f, 0})), gold.PixelAt(18, 70)), 0.1f);
}

TEST_F(RenderTest, DrawOrderFollowsLayerThenOrderThenCreation) {
    struct Case {
        const char* firstLayer;
        int firstOrder;
        const char* secondLayer;
        int secondOrder;
        bool firstOnTop;
    };
    const Case cases[] = {
        {"Foreground", 0, "Default", 0, true},  // a later layer wins over creation order
        {"Default", 3, "Default", 1, true},     // then the sorting order
        {"Default", 1, "Default", 1, false},    // then creation order
        {"Pocket", -5, "Default", 100, true},
    };
    CreateObject("cam").AddComponent<Camera>();
    auto& a = CreateObject("a").AddComponent<SpriteRenderer>(Sprite::Get("circle"));
    auto& b = CreateObject("b").AddComponent<SpriteRenderer>(Sprite::Get("circle"));
    a.SetColor({1, 0, 0, 1});
    b.SetColor({0, 0, 1, 1});
    for (const Case& c : cases) {
        a.SetSortingLayerName(c.firstLayer);
        a.SetSortingOrder(c.firstOrder);
        b.SetSortingLayerName(c.secondLayer);
        b.SetSortingOrder(c.secondOrder);
        const Color top = Capture().At({540, 960});
        EXPECT_EQ(top.r > top.b, c.firstOnTop) << c.firstLayer << c.firstOrder << " vs " << c.secondLayer << c.secondOrder;
    }
}

TEST_F(RenderTest, DashedLineHasGapsAndSolidLineHasNone) {
    CreateObject("cam").AddComponent<Camera>();
    LineRenderer& dashed = MakeLine("dashed", {{-3, 2, 0}, {3, 2, 0}}, 0.1f, {1, 1, 1, 1}, true);
    MakeLine("solid", {{-3, -2, 0}, {3, -2, 0}}, 0.1f, {1, 1, 1, 1}, false);
    const Pixels px = Capture();
    Camera* cam = Camera::Main();
    auto litRun = [&](float y, int& lit, int& dark) {
        lit = dark = 0;
        for (float x = -2.8f; x <= 2.8f; x += 0.02f)
            (px.At(cam->WorldToScreenPoint({x, y, 0})).g > 0.8f ? lit : dark)++;
    };
    int lit = 0, dark = 0;
    litRun(2, lit, dark);
    // Dash and gap lengths are in world units: 0.22 on, 0.16 off, so a bit over half is lit.
    const float share = float(lit) / float(lit + dark);
    EXPECT_GT(share, 0.45f);
    EXPECT_LT(share, 0.72f);
    litRun(-2, lit, dark);
    EXPECT_EQ(dark, 0);
    dashed.SetMaterial(Material{});
    const Pixels solid = Capture();
    EXPECT_GT(solid.At(cam->WorldToScreenPoint({0.0f, 2.0f, 0})).g + solid.At(cam->WorldToScreenPoint({0.3f, 2.0f, 0})).g, 1.8f);
}

TEST_F(RenderTest, ArcSweepFollowsTheMaterialFloatAndMirrors) {
    struct Case {
        float sweep, scaleX, probeDeg;  // probe: degrees from the arc's up, anticlockwise
        bool lit;
    };
    const Case cases[] = {
        {90, 1, 45, true},   {90, 1, -45, false}, {90, 1, 135, false},
        {90, -1, -45, true}, {90, -1, 45, false}, {270, 1, 200, true},
        {0, 1, 10, false},   {360, 1, -100, true},
    };
    CreateObject("cam").AddComponent<Camera>();
    SceneObject& o = MakeSprite("arc", "arc", {0, 0}, 4.0f, "Default", 0, {0, 1, 0, 1});
    o.transform().SetLocalEulerAngles({0, 0, 30});  // local up points 30 degrees left of world up
    auto* sr = o.GetComponent<SpriteRenderer>();
    Camera* cam = Camera::Main();
    for (const Case& c : cases) {
        o.transform().SetLocalScale({4.0f * c.scaleX, 4.0f, 1});
        sr->material().SetFloat("_Arc1", c.sweep);
        const Pixels px = Capture();
        const float a = (30.0f + c.probeDeg) * kDeg2Rad;
        const float r = 2.0f - 0.085f * 2.0f;  // on the ring's band
        const Color got = px.At(cam->WorldToScreenPoint({-std::sin(a) * r, std::cos(a) * r, 0}));
        EXPECT_EQ(got.g > 0.6f, c.lit) << "sweep " << c.sweep << " scale " << c.scaleX << " probe " << c.probeDeg;
    }
}

TEST_F(RenderTest, DegreeSignRendersAsOneRaisedGlyph) {
    auto* dev = sdl::RenderDevice::Current();
    ASSERT_NE(dev, nullptr);
    const float size = 120;
    // A mis-decoded "°" (Latin-1 "Â°") would be two glyphs wide; a missing glyph a full box.
    EXPECT_LT(dev->MeasureText("\u00B0", size).x, size * 0.6f);
    EXPECT_GT(dev->MeasureText("\u00B0", size).x, size * 0.2f);
    render::SetOverlayDrawer([&] { dev->DrawText("\u00B0", size, {1, 1, 1, 1}, {300, 600, 400, 400}, sdl::TextAlign::Center); });
    const Pixels px = Capture();
    render::SetOverlayDrawer(nullptr);
    int top = kH, bottom = 0;
    for (int y = 600; y < 1000; ++y)
        for (int x = 300; x < 700; ++x)
            if (px.At({float(x), float(y)}).r > 0.7f) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_LT(top, bottom) << "nothing drawn";
    EXPECT_LT(bottom - top, int(size * 0.45f));
    EXPECT_LT(bottom, 800) << "the degree sign sits in the upper half of its line";
}

// Each frame drawn the quicker way has exactly the pixels of the same frame drawn whole, and the
// table really moved between frames 1 and 2.
void ExpectTheWholeFrames(const std::vector<std::vector<uint8_t>>& quick, const std::vector<std::vector<uint8_t>>& whole) {
    ASSERT_EQ(quick.size(), whole.size());
    ASSERT_GT(whole.size(), 2u);
    for (size_t i = 0; i < quick.size(); ++i) {
        ASSERT_FALSE(quick[i].empty());
        EXPECT_TRUE(quick[i] == whole[i]) << "frame " << i;
    }
    EXPECT_FALSE(whole[1] == whole[2]) << "the balls really moved";
}

// A rolling table drawn frame after frame: with the still layers cached (and upright sprites kept
// stretched) every frame has exactly the pixels of the same frame drawn whole.
TEST(StillLayerTest, CachedFramesAreTheWholeFramesBitForBit) {
    auto rolling = [](bool cache) {
        Engine engine{EngineOptions{}};
        VideoOptions options;
        options.cacheStillLayers = cache;
        VideoSystem& video = engine.AddSystem<VideoSystem>(options);
        BuildTable();
        SceneObject* ball = FindObject("Object A");
        SceneObject* edge = FindObject("Support B");  // rolls off the top edge: a clipped sprite
        std::vector<std::vector<uint8_t>> frames;
        for (int i = 0; i < 6; ++i) {
            if (i >= 2) {
                ball->transform().SetPosition(ball->transform().position() + Vec3{0.13f, 0.21f, 0});
                edge->transform().SetPosition(edge->transform().position() + Vec3{0, 2.1f, 0});
            }
            if (i == 4) FindObject("Slide")->GetComponent<SpriteRenderer>()->SetColor({1, 0.5f, 0.5f, 1});
            frames.push_back(video.CaptureFrame());
        }
        return frames;
    };
    ExpectTheWholeFrames(rolling(true), rolling(false));
}

// Where a frame is drawn and looked at: SDL's software renderer (headless, screenshots), the
// window's default one (a graphics card; llvmpipe on a machine without one), and the software
// renderer in a window, whose shown pixels are compared at window sizes the frame scales to
// exactly (each window pixel a square of 2 x 2, 4 x 4 or one frame pixel) and at one it does not.
enum class Renderer { Software, Window, SoftwareWindow };
struct Drawing {
    Renderer renderer;
    int windowWidth = 540, windowHeight = 960;
    const char* name;
};
void PrintTo(const Drawing& d, std::ostream* os) { *os << d.name; }

struct ChangedRegionsOn : testing::TestWithParam<Drawing> {
    ~ChangedRegionsOn() override {
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
};

// The pixels the window shows, as presented last.
std::vector<uint8_t> WindowPixels(SDL_Renderer* renderer) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_Rect shown{};
    SDL_RenderGetViewport(renderer, &shown);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    const int w = int(std::lround(shown.w * sx)), h = int(std::lround(shown.h * sy));
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) return {};
    return px;
}

// A table with its screen on top, changing frame after frame in every way a game changes it:
// drawn from its changes only, each frame has exactly the pixels of the same frame drawn whole,
// on either renderer, and a window shows exactly what it shows when it takes the whole frame.
TEST_P(ChangedRegionsOn, FramesDrawnFromTheirChangesAreTheWholeFramesBitForBit) {
    const bool window = GetParam().renderer == Renderer::Window;
    const bool shown = GetParam().renderer == Renderer::SoftwareWindow;
#ifdef LUMEN_SANITIZED_BUILD
    // The accelerated driver's compiled shaders keep memory that the leak checker cannot place in
    // any library (so no suppression can name it); the optimised build checks this renderer.
    if (window) GTEST_SKIP() << "the accelerated driver runs in the optimised build only";
#endif
    // The tests' environment asks for the software renderer; the window takes its default.
    if (window) SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "", SDL_HINT_OVERRIDE);
    if (shown) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        // The window's surface a plain one, as the headless window's: no graphics driver is
        // loaded behind it (whose memory the leak checker could not place), and it keeps its
        // pixels between presents as a driver's does.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    }
    bool accelerated = false;
    auto play = [&](bool changesOnly) {
        Engine engine{EngineOptions{}};
        VideoOptions options;
        options.headless = !window && !shown;
        options.vsync = false;
        options.redrawChangedRegions = changesOnly;
        options.windowWidth = GetParam().windowWidth;
        options.windowHeight = GetParam().windowHeight;
        VideoSystem& video = engine.AddSystem<VideoSystem>(options);
        SDL_RendererInfo info{};
        accelerated = sdl::RenderDevice::Current() &&
                      SDL_GetRendererInfo(sdl::RenderDevice::Current()->renderer(), &info) == 0 &&
                      !(info.flags & SDL_RENDERER_SOFTWARE);
        BuildTable();
        SceneObject& canvas = CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto box = [&](const char* name, SceneObject& parent, Vec2 min, Vec2 max) -> SceneObject& {
            SceneObject& o = CreateObject(name, &parent.transform());
            RectTransform& rt = RectTransform::Of(o);
            rt.SetAnchors(min, max);
            rt.SetOffsets({}, {});
            return o;
        };
        SceneObject& panel = box("Panel", canvas, {0.1f, 0.05f}, {0.9f, 0.2f});
        auto& panelImage = panel.AddComponent<Image>();
        panelImage.SetCornerRadius(30);
        panelImage.SetColor({0, 0, 0, 0.5f});
        RectTransform::Of(panel).SetClipsChildren(true);
        SceneObject& scrolled = box("Scrolled", panel, {-0.2f, 0.1f}, {0.8f, 0.9f});
        auto& scrolledText = scrolled.AddComponent<TextLabel>();
        scrolledText.SetText("Bank the cue ball off the right rail");
        scrolledText.SetFontSize(60);
        SceneObject& pulse = box("Pulse", canvas, {0.3f, 0.6f}, {0.7f, 0.68f});
        auto& pulseText = pulse.AddComponent<TextLabel>();
        pulseText.SetText("LEVEL COMPLETE");
        pulseText.SetFontSize(64);
        pulse.AddComponent<Image>().SetSprite(Sprite::Get("star"));

        SceneObject* ball = FindObject("Object A");
        SceneObject* edge = FindObject("Support B");  // rolls off the top edge: a clipped sprite
        SceneObject* stick = FindObject("Stick");
        std::vector<std::vector<uint8_t>> frames;
        for (int i = 0; i < 14; ++i) {
            ball->transform().SetPosition(ball->transform().position() + Vec3{0.13f, 0.21f, 0});
            stick->transform().SetLocalEulerAngles(stick->transform().localEulerAngles() + Vec3{0, 0, 1.5f});
            if (i == 2) edge->transform().SetPosition(edge->transform().position() + Vec3{0, 2.1f, 0});
            if (i == 3) FindObject("Slide")->GetComponent<SpriteRenderer>()->SetColor({1, 0.5f, 0.5f, 1});
            // Scaled, the label is stretched by SDL: it is drawn whole or not at all.
            if (i == 4) pulse.transform().SetLocalScale({1.3f, 1.3f, 1});
            if (i == 5) pulseText.SetText("LEVEL COMPLETE!");
            if (i == 6) FindObject("Contact")->SetActive(false);
            if (i == 7) ball->GetComponent<SpriteRenderer>()->SetSortingOrder(20);  // now over the stick
            if (i == 8) MakeSprite("New", "pocket", {0.3f, -2.9f}, 1.4f, "Default", 3);
            if (i == 9) RectTransform::Of(scrolled).SetAnchoredPosition({-40, 0});
            if (i == 10) Camera::Main()->SetBackgroundColor(Color::RGBA(40, 10, 10));
            if (i == 12) ball->transform().SetPosition(ball->transform().position() - Vec3{0.13f, 0.21f, 0});
            if (i == 13) {
                Destroy(*FindObject("New"));
                FindObject("Angle")->GetComponent<TextMesh>()->SetText("12.5\u00B0");
            }
            engine.Frame();
            frames.push_back(shown ? WindowPixels(sdl::RenderDevice::Current()->renderer()) : video.CaptureFrame());
        }
        return frames;
    };
    const auto quick = play(true);
    if (window && !accelerated) GTEST_SKIP() << "no accelerated renderer here";
    ExpectTheWholeFrames(quick, play(false));
}

INSTANTIATE_TEST_SUITE_P(Renderers, ChangedRegionsOn,
                         testing::Values(Drawing{Renderer::Software, 540, 960, "software"},
                                         Drawing{Renderer::Window, 540, 960, "window"},
                                         Drawing{Renderer::SoftwareWindow, 540, 960, "software_window_half"},
                                         Drawing{Renderer::SoftwareWindow, 270, 480, "software_window_quarter"},
                                         Drawing{Renderer::SoftwareWindow, 1080, 1920, "software_window_full"},
                                         Drawing{Renderer::SoftwareWindow, 500, 900, "software_window_inexact"}),
                         [](const testing::TestParamInfo<Drawing>& p) { return std::string(p.param.name); });

// A window the frame fills edge to edge takes the frame over whatever it held before; one of
// another shape shows the frame between black bars, whatever was there.
TEST(WindowCopyTest, TheFrameCoversTheWindowOrBlackBarsDo) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    struct Case {
        int width, height;
        const char* name;
    };
    const Case cases[] = {{540, 960, "exact"}, {600, 960, "wider"}, {540, 1000, "taller"}, {500, 900, "inexact"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Engine engine{EngineOptions{}};
        VideoOptions options;
        options.headless = false;
        options.vsync = false;
        options.windowWidth = k.width;
        options.windowHeight = k.height;
        engine.AddSystem<VideoSystem>(options);
        ASSERT_NE(sdl::RenderDevice::Current(), nullptr);
        SDL_Renderer* renderer = sdl::RenderDevice::Current()->renderer();
        BuildTable();
        // Left in the window by something before the frame, in a colour the frame has nowhere.
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 1, 254, 3, 255);
        SDL_RenderClear(renderer);
        engine.Frame();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_RenderSetLogicalSize(renderer, 0, 0);  // to read the bars too
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4), 0);
        SDL_RenderSetLogicalSize(renderer, 1080, 1920);
        const uint8_t before[4] = {1, 254, 3, 255};
        uint32_t left = 0;
        std::memcpy(&left, before, 4);
        EXPECT_EQ(std::count(px.begin(), px.end(), left), 0) << "pixels left from before the frame";
        const uint8_t black[4] = {0, 0, 0, 255};
        uint32_t bar = 0;
        std::memcpy(&bar, black, 4);
        if (k.width == 600) {
            EXPECT_EQ(px[size_t(h / 2) * size_t(w) + 5], bar) << "the left bar";
        }
        if (k.height == 1000) {
            EXPECT_EQ(px[size_t(h - 5) * size_t(w) + size_t(w / 2)], bar) << "the bottom bar";
        }
    }
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

// What must be drawn again: the calls that changed, old and new places alike, no more; nothing
// for a frame drawn just the same; and a call SDL would stretch differently when cut is drawn
// whole inside one rectangle.
TEST(ChangedRegionsTest, ChangesCoverWhatMovedAndNothingFarAway) {
    using render::DrawCall;
    const int w = 640, h = 480;
    const DrawCall felt{1, {0, 0, w, h}}, ball{2, {100, 100, 40, 40}}, far{3, {500, 380, 60, 60}};
    const DrawCall moved{2, {110, 104, 40, 40}}, wall{4, {120, 90, 80, 30}};
    const DrawCall stretched{5, {300, 20, 200, 120}, false}, stretchedFar{5, {300, 300, 100, 40}, false};
    struct Case {
        const char* what;
        std::vector<DrawCall> shown, next;
        std::vector<PixelRect> mustCover, mustMiss;
        bool stretchedInOne = false;  // the stretched label lies inside one rectangle
    };
    const Case cases[] = {
        {"nothing changed", {felt, ball, far}, {felt, ball, far}, {}, {{0, 0, w, h}}},
        {"a ball moved", {felt, ball, far}, {felt, moved, far}, {ball.bounds, moved.bounds}, {far.bounds}},
        {"a ball went", {felt, ball, far}, {felt, far}, {ball.bounds}, {far.bounds}},
        {"a ball came", {felt, far}, {felt, ball, far}, {ball.bounds}, {far.bounds}},
        {"two calls swapped their order", {felt, ball, wall, far}, {felt, wall, ball, far}, {ball.bounds}, {far.bounds}},
        {"the clear changed", {felt, ball}, {DrawCall{9, felt.bounds}, ball}, {{0, 0, w, h}}, {}},
        {"a stretched label met by a change", {felt, stretched, DrawCall{6, {290, 10, 20, 20}}},
         {felt, stretched, DrawCall{6, {292, 10, 20, 20}}}, {stretched.bounds}, {}, true},
        {"a stretched label away from the change", {felt, ball, stretchedFar}, {felt, moved, stretchedFar},
         {ball.bounds}, {stretchedFar.bounds}},
    };
    for (const Case& c : cases) {
        const std::vector<PixelRect> rects = render::ChangedRegion(c.shown, c.next, w, h);
        auto covered = [&](int x, int y) {
            int n = 0;
            for (const PixelRect& r : rects) n += x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h ? 1 : 0;
            return n;
        };
        for (const PixelRect& r : rects) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << c.what << ": inside the target";
        }
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2) ASSERT_LE(covered(x, y), 1) << c.what << ": rectangles overlap at " << x << "," << y;
        for (const PixelRect& r : c.mustCover)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ASSERT_EQ(covered(x, y), 1) << c.what << ": " << x << "," << y;
        for (const PixelRect& r : c.mustMiss)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ASSERT_EQ(covered(x, y), 0) << c.what << ": " << x << "," << y;
        if (c.stretchedInOne) {
            bool inOne = false;
            for (const PixelRect& r : rects) {
                PixelRect both;
                inOne = inOne || (Intersect(r, stretched.bounds, both) && both.w == stretched.bounds.w &&
                                  both.h == stretched.bounds.h);
            }
            EXPECT_TRUE(inOne) << c.what << ": the stretched label lies inside one rectangle";
        }
    }
}

/// A software renderer drawing into a surface of its own, for the tests that read its pixels.
struct SoftwareTarget {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SoftwareTarget(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
};

// A turned sprite drawn again at the same size, angle and flips is blended from the image kept
// turned: over a busy background, on the screen and inside a texture target, clipped or not, it
// gives the very pixels of SDL turning it on every draw, whatever the tint.
TEST(TurnedSpriteTest, KeptTurnedSpritesGiveThePixelsOfTurningEachTime) {
    const SoftwareTarget soft(200, 160);
    ASSERT_NE(soft.renderer, nullptr);
    SDL_Renderer* renderer = soft.renderer;
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 200, 160);
    ASSERT_NE(target, nullptr);
    struct Case {
        const char* sprite;
        SDL_FRect dst;
        float angle;
        Color tint;
        bool flipX, flipY, clip, inTexture;
    };
    const Case cases[] = {
        {"ball_cue", {30.4f, 20.7f, 90.3f, 90.3f}, 33, {1, 1, 1, 1}, false, false, false, false},
        {"wall", {-20.2f, 50.5f, 170.9f, 41.2f}, -71.5f, {1, 0.8f, 0.6f, 0.42f}, false, false, false, true},
        {"stick", {10, 60, 180, 24}, 12, {1, 1, 1, 1}, true, false, true, false},
        {"spring", {60.8f, 30.1f, 64, 64}, 180, {0, 0, 0, 0.42f}, false, true, false, true},
        {"pocket", {120.5f, 90.5f, 100.4f, 100.4f}, 45, {0.5f, 1, 1, 0.9f}, false, false, true, true},
        {"ball_object", {40.6f, 30.2f, 0, 0}, 77, {1, 1, 1, 0.7f}, false, false, false, true},  // its own size
        // Upright and stretched, partly off the target, and cut by a clip.
        {"pocket", {-12.3f, 30.5f, 114.7f, 114.7f}, 0, {1, 1, 1, 0.8f}, false, false, false, false},
        {"pocket", {60.3f, 20.5f, 114.7f, 94.2f}, 0, {1, 0.9f, 1, 1}, false, false, true, true},
    };
    auto background = [&] {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int y = 0; y < 160; y += 4)
            for (int x = 0; x < 200; x += 4) {
                SDL_SetRenderDrawColor(renderer, Uint8(x * 37), Uint8(y * 53), Uint8((x + y) * 11), 255);
                SDL_Rect r{x, y, 4, 4};
                SDL_RenderFillRect(renderer, &r);
            }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    };
    auto read = [&] {
        std::vector<uint8_t> px(200 * 160 * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 200 * 4);
        return px;
    };
    {
        sdl::RenderDevice device(renderer);
        for (Case c : cases) {
            const auto sprite = Sprite::Get(c.sprite);
            if (c.dst.w == 0) c.dst.w = float(sprite->width()), c.dst.h = float(sprite->height());
            SDL_SetRenderTarget(renderer, c.inTexture ? target : nullptr);
            // SDL turning the sprite itself, on every draw.
            background();
            SDL_Texture* tex = device.TextureOf(*sprite);
            ASSERT_NE(tex, nullptr);
            const SDL_Rect clip{50, 40, 90, 70};
            if (c.clip) SDL_RenderSetClipRect(renderer, &clip);
            const SDL_Color t{Uint8(std::lround(c.tint.r * 255)), Uint8(std::lround(c.tint.g * 255)),
                              Uint8(std::lround(c.tint.b * 255)), Uint8(std::lround(c.tint.a * 255))};
            SDL_SetTextureColorMod(tex, t.r, t.g, t.b);
            SDL_SetTextureAlphaMod(tex, t.a);
            const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(renderer, tex, nullptr, &c.dst, c.angle, nullptr, SDL_RendererFlip(flip));
            SDL_RenderSetClipRect(renderer, nullptr);
            const auto expected = read();
            for (int pass = 0; pass < 3; ++pass) {  // drawn plain, then kept, then from the kept image
                background();
                device.BeginFrame();
                if (c.clip) device.PushClip({50, 40, 90, 70});
                device.DrawSprite(*sprite, c.dst, c.angle, c.tint, c.flipX, c.flipY);
                if (c.clip) device.PopClip();
                EXPECT_TRUE(read() == expected) << c.sprite << " pass " << pass;
            }
        }
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_DestroyTexture(target);
}

// While fingerprinting, no drawing call may reach the target: every one only adds to the print,
// and a different argument gives a different print.
TEST(FingerprintTest, EveryDrawingCallIsHeldBackAndCounted) {
    const SoftwareTarget soft(64, 48);
    ASSERT_NE(soft.renderer, nullptr);
    SDL_Surface* surface = soft.surface;
    SDL_Renderer* renderer = soft.renderer;
    const std::vector<uint8_t> blank(static_cast<const uint8_t*>(surface->pixels),
                                     static_cast<const uint8_t*>(surface->pixels) + surface->pitch * surface->h);
    {
        sdl::RenderDevice device(renderer);
        const auto sprite = Sprite::Get("ball_cue");
        const Vec2 quad[4] = {{4, 40}, {40, 40}, {40, 4}, {4, 4}};
        const Vec2 line[3] = {{2, 2}, {30, 20}, {60, 40}};
        const float widths[3] = {3, 4, 5};
        const Color colors[3] = {Color::RGBA(255, 0, 0), Color::RGBA(0, 255, 0), Color::RGBA(0, 0, 255)};
        auto everything = [&](float shift) {
            const Color c = Color::RGBA(250, 240, 230);
            device.FillRect({shift, 2, 30, 20}, c);
            device.FillRoundedRect({2, 2, 30, 20}, 4, c);
            device.StrokeRoundedRect({2, 2, 30, 20}, 4, 2, c);
            device.FillCircle({20, 20}, 10, c);
            device.StrokeCircle({20, 20}, 10, 2, c);
            device.StrokeArc({20, 20}, 10, 2, 0, 90, c);
            device.DrawLine({0, 0}, {60, 40}, 3, c, c);
            device.DrawPolyline(line, 3, 2, 4, c, c);
            device.DrawPolyline(line, widths, colors, 3);
            device.DrawSprite(*sprite, {4, 4, 30, 30}, 0, c);
            device.DrawSprite(*sprite, {4, 4, 30, 30}, 30, c);
            device.DrawSpriteQuad(*sprite, quad, c);
            device.DrawSpriteArc(*sprite, quad, 120, c);
            device.DrawText("12.5\u00B0", 14, c, {0, 0, 64, 48}, sdl::TextAlign::Center);
            device.DrawTextInBox("A longer line that wraps", 20, 8, c, {0, 0, 64, 48}, sdl::TextAlign::Left, false, true);
            device.PushClip({0, 0, 32, 24});
            device.PopClip();
            device.Clear(Color::RGBA(9, 26, 30));
        };
        device.BeginFingerprint();
        everything(2);
        const uint64_t a = device.EndFingerprint();
        device.BeginFingerprint();
        everything(3);
        const uint64_t b = device.EndFingerprint();
        SDL_RenderFlush(renderer);
        EXPECT_TRUE(std::memcmp(surface->pixels, blank.data(), blank.size()) == 0) << "something was drawn";
        EXPECT_NE(a, b);
        everything(2);  // and outside a fingerprint it does draw
        SDL_RenderFlush(renderer);
        EXPECT_FALSE(std::memcmp(surface->pixels, blank.data(), blank.size()) == 0);
    }
}

// A still screen is fingerprinted every frame and never presented: its clip changes must not
// reach SDL, which queues each one until the next present. The clip in force when the
// fingerprint ends is the one the next drawing call is cut by.
TEST(FingerprintTest, ClipsReachTheRendererOnlyWhenDrawing) {
    const SoftwareTarget soft(64, 48);
    ASSERT_NE(soft.renderer, nullptr);
    SDL_Surface* surface = soft.surface;
    SDL_Renderer* renderer = soft.renderer;
    {
        sdl::RenderDevice device(renderer);
        device.BeginFrame();
        device.BeginFingerprint();
        device.PushClip({0, 0, 32, 24});
        device.PushClip({8, 8, 8, 8});
        EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer)) << "a fingerprint handed its clip to the renderer";
        device.PopClip();
        device.EndFingerprint();  // one clip still pushed
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        EXPECT_TRUE(SDL_RenderIsClipEnabled(renderer));
        EXPECT_EQ(clip.x, 0);
        EXPECT_EQ(clip.y, 0);
        EXPECT_EQ(clip.w, 32);
        EXPECT_EQ(clip.h, 24);
        device.FillRect({0, 0, 64, 48}, Color::RGBA(250, 240, 230));
        SDL_RenderFlush(renderer);
        const auto* px = static_cast<const uint32_t*>(surface->pixels);
        const int stride = surface->pitch / 4;
        EXPECT_NE(px[10 * stride + 10], 0u) << "inside the clip";
        EXPECT_EQ(px[30 * stride + 50], 0u) << "outside the clip";
        device.PopClip();
        EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
    }
}

// A page of a carousel not shown lies wholly outside its clip: its texts and sprites change no
// pixel, so no image of theirs is made; one reaching into the clip is made and drawn.
TEST(ClippedDrawingTest, CallsWhollyOutsideTheClipMakeNoImage) {
    const SoftwareTarget soft(64, 48);
    ASSERT_NE(soft.renderer, nullptr);
    SDL_Surface* surface = soft.surface;
    SDL_Renderer* renderer = soft.renderer;
    const auto sprite = Sprite::Get("ball_cue");
    const Color c = Color::RGBA(250, 240, 230);
    struct Case {
        const char* name;
        std::function<void(sdl::RenderDevice&, float)> draw;  // at that x
        bool keeps = true;  // drawn, keeps an image (the software renderer maps a quad from the sprite's pixels)
    };
    const Case cases[] = {
        {"text in a box", [&](sdl::RenderDevice& d, float x) { d.DrawTextInBox("PLAY", 16, 8, c, {x, 4, 24, 20}, sdl::TextAlign::Left, true, false); }},
        {"wrapped text", [&](sdl::RenderDevice& d, float x) { d.DrawTextInBox("0 of 50", 12, 6, c, {x, 4, 24, 30}, sdl::TextAlign::Center, false, true); }},
        {"sprite quad", [&](sdl::RenderDevice& d, float x) {
             const Vec2 quad[4] = {{x, 28}, {x + 20, 28}, {x + 20, 8}, {x, 8}};
             d.DrawSpriteQuad(*sprite, quad, c);
         }, false},
        {"sprite", [&](sdl::RenderDevice& d, float x) { d.DrawSprite(*sprite, {x, 8, 20, 20}, 0, c); }},
        {"turned sprite", [&](sdl::RenderDevice& d, float x) { d.DrawSprite(*sprite, {x, 8, 20, 20}, 30, c); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SDL_FillRect(surface, nullptr, 0);
        sdl::RenderDevice device(renderer);
        device.BeginFrame();
        device.PushClip({0, 0, 30, 48});
        k.draw(device, 44);  // wholly right of the clip
        SDL_RenderFlush(renderer);
        EXPECT_EQ(device.imagesKept(), 0u);
        const auto* px = static_cast<const uint8_t*>(surface->pixels);
        EXPECT_TRUE(std::all_of(px, px + surface->pitch * surface->h, [](uint8_t b) { return b == 0; })) << "drawn";
        k.draw(device, 20);  // reaching into it
        SDL_RenderFlush(renderer);
        EXPECT_EQ(device.imagesKept() > 0, k.keeps);
        EXPECT_FALSE(std::all_of(px, px + surface->pitch * surface->h, [](uint8_t b) { return b == 0; }));
        device.PopClip();
    }
}

// A screen's backdrop fills the whole frame: opaque, it is written as a clear, which must leave
// the very pixels of blending it, colour steps included (a clear's own colour is cut to whole
// steps, a fill's is rounded); one that lets the frame through is blended as ever.
TEST(ClippedDrawingTest, AFillOverTheWholeFrameGivesThePixelsOfBlendingIt) {
    const SoftwareTarget soft(64, 48);
    ASSERT_NE(soft.renderer, nullptr);
    SDL_Renderer* renderer = soft.renderer;
    struct Case {
        const char* name;
        SDL_FRect rect;
        Color color;
        std::vector<SDL_Rect> region;
    };
    const Color backdrop{0.5f, 0.2f, 0.7f, 1};  // 127.5, 51, 178.5: rounding and cutting differ
    const Case cases[] = {
        {"the frame exactly", {0, 0, 64, 48}, backdrop, {}},
        {"past every edge", {-10, -3.5f, 90, 60}, backdrop, {}},
        {"inside a drawn region", {0, 0, 64, 48}, backdrop, {{4, 4, 20, 10}, {30, 20, 16, 16}}},
        {"half see-through", {0, 0, 64, 48}, backdrop.WithAlpha(0.5f), {}},
        {"short of an edge", {0, 0, 64, 47.5f}, backdrop, {}},
    };
    auto frame = [&](const std::function<void()>& draw) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 64, 48);
        SDL_SetRenderTarget(renderer, t);
        // Something under the backdrop for a blend to show through.
        for (int y = 0; y < 48; y += 4) {
            SDL_SetRenderDrawColor(renderer, Uint8(y * 5), 90, Uint8(250 - y * 5), 255);
            const SDL_Rect row{0, y, 64, 4};
            SDL_RenderFillRect(renderer, &row);
        }
        draw();
        std::vector<uint8_t> px(64 * 48 * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 64 * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(t);
        return px;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto drawn = frame([&] {
            sdl::RenderDevice device(renderer);
            device.BeginFrame();
            device.SetRegion(k.region);
            device.FillRect(k.rect, k.color);
            device.SetRegion({});
        });
        const auto blended = frame([&] {
            auto step = [](float v) { return Uint8(std::lround(v * 255)); };
            const SDL_Color c{step(k.color.r), step(k.color.g), step(k.color.b), step(k.color.a)};
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            if (k.region.empty()) SDL_RenderFillRectF(renderer, &k.rect);
            for (const SDL_Rect& r : k.region) {
                SDL_RenderSetClipRect(renderer, &r);
                SDL_RenderFillRectF(renderer, &k.rect);
            }
            SDL_RenderSetClipRect(renderer, nullptr);
        });
        EXPECT_TRUE(drawn == blended);
    }
}

// Drawing only frames whose picture changed: a still table is drawn once, a move, a new colour
// or a new object is drawn again, and a screenshot is always drawn.
TEST(ChangedFramesTest, AStillScreenIsNotDrawnAgain) {
    Engine engine{EngineOptions{}};
    VideoOptions options;
    options.renderEveryFrame = true;  // headless: as a window would
    VideoSystem& video = engine.AddSystem<VideoSystem>(options);
    BuildTable();
    auto drawn = [&](int frames) {
        const long before = video.framesDrawn();
        for (int i = 0; i < frames; ++i) engine.Frame();
        return video.framesDrawn() - before;
    };
    EXPECT_EQ(drawn(10), 1);
    FindObject("Cue")->transform().SetPosition({0.3f, -3.2f, 0});
    EXPECT_EQ(drawn(10), 1) << "moved";
    FindObject("Angle")->GetComponent<TextMesh>()->SetText("12.5\u00B0");
    EXPECT_EQ(drawn(10), 1) << "new text";
    FindObject("Wall")->GetComponent<SpriteRenderer>()->SetColor({1, 1, 1, 0.5f});
    EXPECT_EQ(drawn(1), 1) << "new colour";
    EXPECT_TRUE(video.drewLastFrame());
    engine.Frame();
    EXPECT_FALSE(video.drewLastFrame());
    FindObject("Contact")->SetActive(false);
    EXPECT_EQ(drawn(10), 1) << "something hidden";
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("lumen-still-shot-" + std::to_string(::getpid()) + ".png");
    video.RequestScreenshot(0, shot.string());
    EXPECT_EQ(drawn(1), 1) << "a screenshot is drawn even when nothing changed";
    std::filesystem::remove(shot);
}

// Shapes far beyond the screen (a wall the size of a continent, a point at 1e30, not a number)
// are clipped as floats: nothing converts an out-of-range float to int or sizes a buffer by it.
TEST(SoftShapesTest, ShapesFarOffScreenAreClippedBeforeAnyConversion) {
    const SoftwareTarget soft(64, 48);
    ASSERT_NE(soft.renderer, nullptr);
    SDL_Surface* surface = soft.surface;
    SDL_Renderer* renderer = soft.renderer;
    auto pixel = [&](int x, int y) {
        SDL_RenderFlush(renderer);
        return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    };
    {
        sdl::SoftShapes shapes(renderer);
        const float huge = 1e30f, nan = std::numeric_limits<float>::quiet_NaN();
        shapes.Disc({huge, huge}, 3.0f, Color::RGBA(255, 0, 0));
        shapes.Disc({nan, nan}, 3.0f, Color::RGBA(255, 0, 0));
        shapes.Line({-huge, -huge}, {-huge, huge}, 4.0f, Color::RGBA(255, 0, 0), Color::RGBA(255, 0, 0));
        EXPECT_EQ(pixel(32, 24) & 0xFFFFFF, 0u) << "nothing of them is on screen";
        shapes.RoundedRect({-huge, -huge, 2 * huge, 2 * huge}, 0.0f, Color::RGBA(255, 255, 255));
        EXPECT_EQ(pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(pixel(63, 47) & 0xFFFFFF, 0xFFFFFFu) << "a rectangle beyond every edge fills the screen";
    }
}

// A shape drawn again with the same arguments is blitted from the image kept of it: over any
// background it gives the very pixels of drawing it afresh, a changed argument draws the changed
// shape, and the kept images stay within their budget.
TEST(SoftShapesTest, KeptShapesGiveTheFreshPixels) {
    const SoftwareTarget soft(160, 120);
    ASSERT_NE(soft.renderer, nullptr);
    SDL_Surface* surface = soft.surface;
    SDL_Renderer* renderer = soft.renderer;
    const auto sprite = Sprite::Get("ball_object");
    const Vec2 line[3] = {{12, 10}, {70, 60}, {150, 20}};
    const float widths[3] = {3, 7, 5};
    const Color colors[3] = {Color::RGBA(255, 0, 0, 200), Color::RGBA(0, 255, 0), Color::RGBA(0, 0, 255, 90)};
    auto draw = [&](sdl::SoftShapes& shapes, int kind, float shift) {
        const Color c = Color::RGBA(250, 200, 30, 180);
        const Vec2 quad[4] = {{20 + shift, 100}, {90 + shift, 90}, {100 + shift, 20}, {30 + shift, 30}};
        switch (kind) {
            case 0: shapes.Disc({40.3f + shift, 50.7f}, 21.4f, c); break;
            case 1: shapes.Arc({80 + shift, 60}, 30, 6, 20, 250, c); break;
            case 2: shapes.RoundedRect({10.5f + shift, 12.25f, 120, 70}, 14, c); break;
            case 3: shapes.RoundedRectStroke({10.5f + shift, 12.25f, 120, 70}, 14, 5, c); break;
            case 4: shapes.Line({5 + shift, 5}, {150, 110}, 9, c, Color::RGBA(0, 90, 255, 120)); break;
            case 5: {
                Vec2 moved[3] = {line[0] + Vec2{shift, 0}, line[1], line[2]};
                shapes.Polyline(moved, widths, colors, 3);
                break;
            }
            case 6: shapes.MappedSprite(*sprite, quad, c, false, 0); break;
            default: shapes.MappedSprite(*sprite, quad, Color::RGBA(255, 255, 255), true, 133); break;
        }
    };
    auto frame = [&](sdl::SoftShapes& shapes, int kind, float shift) {
        // A background of every colour, so that blending differences show.
        auto* px = static_cast<uint32_t*>(surface->pixels);
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                px[y * surface->pitch / 4 + x] = 0xFF000000u | uint32_t(x * 37 % 256) << 16 | uint32_t(y * 53 % 256) << 8 | uint32_t((x + y) * 11 % 256);
        draw(shapes, kind, shift);
        SDL_RenderFlush(renderer);
        const auto* b = static_cast<const uint8_t*>(surface->pixels);
        return std::vector<uint8_t>(b, b + surface->pitch * surface->h);
    };
    for (int kind = 0; kind < 8; ++kind) {
        sdl::SoftShapes shapes(renderer), fresh(renderer);
        const auto first = frame(shapes, kind, 0);
        const auto keeping = frame(shapes, kind, 0);
        EXPECT_EQ(shapes.keptCount(), 1u) << "kind " << kind << ": kept the second time";
        const auto replayed = frame(shapes, kind, 0);
        EXPECT_TRUE(first == keeping && first == replayed) << "kind " << kind;
        const auto moved = frame(shapes, kind, 1.5f);
        EXPECT_FALSE(moved == first) << "kind " << kind << ": the moved shape is drawn";
        EXPECT_TRUE(moved == frame(fresh, kind, 1.5f)) << "kind " << kind;
    }
    {
        sdl::SoftShapes shapes(renderer);
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 2000; ++i) shapes.Disc({80, 60}, 40.0f + float(i) * 0.001f, Color::RGBA(255, 255, 255));
        EXPECT_GT(shapes.keptCount(), 0u);
        EXPECT_LE(shapes.keptBytes(), size_t(6) << 20);
    }
}

TEST(CameraTest, ScreenAndWorldRoundTrip) {
    Engine engine{EngineOptions{}};
    struct Case {
        Vec3 camPos;
        float ortho;
        Vec2 screen;
        Vec2 world;  // expected
    };
    const Case cases[] = {
        {{0, 0, -10}, 8, {540, 960}, {0, 0}},
        {{0, 0, -10}, 8, {0, 0}, {-4.5f, 8}},
        {{0, 0, -10}, 8, {1080, 1920}, {4.5f, -8}},
        {{2, -3, -10}, 5, {540, 960}, {2, -3}},
        {{2, -3, -10}, 5, {540 + 96, 960 + 192}, {2.5f, -4}},
    };
    SceneObject& o = CreateObject("cam");
    Camera& cam = o.AddComponent<Camera>();
    for (const Case& c : cases) {
        o.transform().SetPosition(c.camPos);
        cam.SetOrthographicSize(c.ortho);
        cam.SetShakeOffset({0.3f, 0.2f, 0});  // drawing only: conversions ignore it
        const Vec3 w = cam.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        EXPECT_FLOAT_EQ(w.z, c.camPos.z);
        const Vec2 back = cam.WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    }
    EXPECT_EQ(Camera::Main(), &cam);
}

TEST(SpriteArtTest, EveryNamedSpriteIsAntiAliasedAndUnknownNamesAreReported) {
    for (const std::string& name : Sprite::KnownNames()) {
        auto s = Sprite::Get(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(Sprite::Get(name), s) << "cached";
        int opaque = 0, partial = 0;
        for (size_t i = 3; i < s->pixels().size(); i += 4) {
            uint8_t a = s->pixels()[i];
            opaque += a == 255;
            partial += a > 0 && a < 255;
        }
        if (name == "rail" || name == "background") continue;  // tiles: opaque to the edge
        if (name != "shadow") {
            EXPECT_GT(opaque, 0) << name;
        }
        EXPECT_GT(partial, 0) << name << " has no soft edge";
    }
    std::vector<std::string> errors;
    log::SetSink([&](log::Level l, std::string_view line) {
        if (l == log::Level::Error) errors.emplace_back(line);
    });
    auto missing = Sprite::Get("no_such_sprite");
    log::SetSink(nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(missing->width(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_sprite"), std::string::npos);
}

TEST(SpriteArtTest, GeneratedSpritesKnowTheirSizeBeforeTheyArePainted) {
    std::vector<std::string> errors;
    log::SetSink([&](log::Level l, std::string_view line) {
        if (l == log::Level::Error) errors.emplace_back(line);
    });
    for (const std::string& name : Sprite::KnownNames()) {
        auto s = Sprite::Get(name);
        const int w = s->width(), h = s->height();
        EXPECT_EQ(s->pixels().size(), size_t(w) * h * 4) << name;
        EXPECT_EQ(s->width(), w) << name << " kept the size it gave before painting";
    }
    log::SetSink(nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(SpriteArtTest, ADeferredSpriteIsPaintedOnceOnFirstReadFromAnyThread) {
    std::atomic<int> painted{0};
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> heldByMaker = held;
    auto sprite = Sprite::Deferred("probe", 4, 2, 100.0f, SpriteKind::Image, [&painted, held] {
        ++painted;
        return std::vector<uint8_t>(4 * 2 * 4, 7);
    });
    held.reset();
    EXPECT_EQ(sprite->width(), 4);
    EXPECT_EQ(sprite->height(), 2);
    EXPECT_FLOAT_EQ(sprite->worldSize().x, 0.04f);
    EXPECT_EQ(painted, 0) << "nothing painted before anything reads the pixels";

    std::vector<std::thread> readers;
    std::vector<const uint8_t*> seen(8);
    for (size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&, i] { seen[i] = sprite->pixels().data(); });
    for (auto& t : readers) t.join();
    EXPECT_EQ(painted, 1);
    for (const uint8_t* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(sprite->PixelAt(3, 1), Color::RGBA(7, 7, 7, 7));
    EXPECT_TRUE(heldByMaker.expired()) << "the maker is let go once it has painted";

    // Pixels of the wrong size: one error, and a magenta sprite of the size it promised.
    std::vector<std::string> errors;
    log::SetSink([&](log::Level l, std::string_view line) {
        if (l == log::Level::Error) errors.emplace_back(line);
    });
    auto wrong = Sprite::Deferred("short", 3, 3, 100.0f, SpriteKind::Image, [] { return std::vector<uint8_t>(5, 0); });
    EXPECT_EQ(wrong->pixels().size(), 3u * 3 * 4);
    EXPECT_EQ(wrong->PixelAt(2, 2), Color::RGBA(255, 0, 255, 255));
    EXPECT_EQ(wrong->width(), 3);
    log::SetSink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("short"), std::string::npos);
}

// A copy made once (a texture upload) paints a deferred sprite afresh without keeping the pixels;
// Painted ahead (the splash's art while the window opens), a sprite's first copy takes those
// pixels instead of painting them again; a copy that comes before the painting is done paints
// its own at once rather than wait for it, and nothing is painted twice for a read after that.
TEST(SpriteArtTest, ASpritePaintedAheadHandsItsPixelsToTheFirstCopyWithoutWaiting) {
    std::atomic<int> painted{0};
    auto ready = Sprite::Deferred("ahead", 2, 2, 100.0f, SpriteKind::Image, [&painted] {
        ++painted;
        return std::vector<uint8_t>(2 * 2 * 4, uint8_t(40 + painted));
    });
    ready->PaintAhead();
    ready->PaintAhead();  // once is enough
    for (int i = 0; i < 2000 && painted == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its result handed back
    std::vector<uint8_t> copied;
    ready->WithPixels([&](const std::vector<uint8_t>& px) { copied = px; });
    EXPECT_EQ(painted, 1) << "the copy painted again";
    EXPECT_EQ(copied, std::vector<uint8_t>(16, 41));

    // Its painting held up on its own thread: the copy does not wait for it.
    std::atomic<bool> release{false};
    std::atomic<int> slowPainted{0};
    auto slow = Sprite::Deferred("slow", 2, 2, 100.0f, SpriteKind::Image, [&] {
        const int n = ++slowPainted;
        if (n == 1)
            for (int i = 0; i < 5000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<uint8_t>(2 * 2 * 4, uint8_t(n));
    });
    slow->PaintAhead();
    for (int i = 0; i < 2000 && slowPainted == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<uint8_t> own;
    slow->WithPixels([&](const std::vector<uint8_t>& px) { own = px; });
    EXPECT_FALSE(release) << "the copy waited";
    EXPECT_EQ(own, std::vector<uint8_t>(16, 2)) << "painted for the copy itself";
    release = true;

    // Read and kept after a painting ahead that is done: those pixels, not a new painting.
    std::atomic<int> keptPainted{0};
    auto kept = Sprite::Deferred("kept", 1, 1, 100.0f, SpriteKind::Image, [&] {
        ++keptPainted;
        return std::vector<uint8_t>{9, 8, 7, 6};
    });
    kept->PaintAhead();
    for (int i = 0; i < 2000 && keptPainted == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(kept->pixels(), (std::vector<uint8_t>{9, 8, 7, 6}));
    EXPECT_EQ(keptPainted, 1);
    kept->PaintAhead();  // made: nothing more to paint
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(keptPainted, 1);
}
// once something keeps them, the copy comes from the kept pixels and nothing is painted again.
TEST(SpriteArtTest, ACopyForUploadKeepsNoPixelsUntilSomethingReadsThem) {
    std::atomic<int> painted{0};
    auto sprite = Sprite::Deferred("upload", 2, 2, 100.0f, SpriteKind::Image, [&painted] {
        ++painted;
        return std::vector<uint8_t>(2 * 2 * 4, uint8_t(40 + painted));
    });
    std::vector<uint8_t> first, second;
    sprite->WithPixels([&](const std::vector<uint8_t>& px) { first = px; });
    sprite->WithPixels([&](const std::vector<uint8_t>& px) { second = px; });
    EXPECT_EQ(painted, 2) << "each copy painted for it: nothing kept in between";
    EXPECT_EQ(first, std::vector<uint8_t>(16, 41));
    EXPECT_EQ(second, std::vector<uint8_t>(16, 42));

    const uint8_t* kept = sprite->pixels().data();
    EXPECT_EQ(painted, 3);
    const uint8_t* handed = nullptr;
    sprite->WithPixels([&](const std::vector<uint8_t>& px) { handed = px.data(); });
    EXPECT_EQ(painted, 3) << "kept pixels are handed over, not painted again";
    EXPECT_EQ(handed, kept);

    // A sprite made from pixels hands those; a maker of the wrong size gives magenta, logged.
    auto plain = Sprite::FromPixels("plain", 1, 1, {1, 2, 3, 4}, 100.0f);
    plain->WithPixels([&](const std::vector<uint8_t>& px) { EXPECT_EQ(px, (std::vector<uint8_t>{1, 2, 3, 4})); });
    int errors = 0;
    log::SetSink([&](log::Level l, std::string_view) { errors += l == log::Level::Error; });
    auto wrong = Sprite::Deferred("short", 1, 2, 100.0f, SpriteKind::Image, [] { return std::vector<uint8_t>(3, 0); });
    wrong->WithPixels([&](const std::vector<uint8_t>& px) {
        EXPECT_EQ(px, (std::vector<uint8_t>{255, 0, 255, 255, 255, 0, 255, 255}));
    });
    log::SetSink(nullptr);
    EXPECT_EQ(errors, 1);
}

// Generated art becomes bytes: each channel goes to the nearest of its 256 steps, and a clear
// pixel up to three pixels from a painted one takes the painted colour (so that filtering pulls
// in no dark fringe); farther out it stays black.
TEST(SpriteArtTest, ArtBytesRoundEachChannelAndBleedTheColourThreePixelsOut) {
    art::Canvas canvas(9, 9, 1.0f);
    const Color painted{0.6f / 255.0f, 200.7f / 255.0f, 254.6f / 255.0f, 1.0f};
    canvas.Paint([&](Vec2 p, float& coverage) {
        coverage = std::abs(p.x) < 0.5f && std::abs(p.y) < 0.5f ? 1.0f : 0.0f;  // the centre pixel
        return painted;
    });
    const std::vector<uint8_t> bytes = canvas.ToRGBA8();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const int away = std::max(std::abs(x - 4), std::abs(y - 4));
            const uint8_t* px = &bytes[(size_t(y) * 9 + x) * 4];
            const std::vector<uint8_t> got(px, px + 4);
            if (away == 0) EXPECT_EQ(got, (std::vector<uint8_t>{1, 201, 255, 255}));
            else if (away <= 3) EXPECT_EQ(got, (std::vector<uint8_t>{1, 201, 255, 0}));
            else EXPECT_EQ(got, (std::vector<uint8_t>{0, 0, 0, 0}));
        }
}

TEST(SpriteArtTest, ObjectAndSupportBallsDifferInPatternNotOnlyColour) {
    // Compare brightness only, as a player who cannot tell the hues apart would.
    auto luminance = [](const Sprite& s) {
        std::vector<float> l;
        for (size_t i = 0; i < s.pixels().size(); i += 4)
            l.push_back((0.3f * s.pixels()[i] + 0.59f * s.pixels()[i + 1] + 0.11f * s.pixels()[i + 2]) / 255.0f);
        float mean = 0;
        for (float v : l) mean += v;
        mean /= float(l.size());
        for (float& v : l) v -= mean;
        return l;
    };
    const auto a = luminance(*Sprite::Get("ball_object")), b = luminance(*Sprite::Get("ball_support"));
    const auto c = luminance(*Sprite::Get("ball_cue"));
    auto distance = [](const std::vector<float>& x, const std::vector<float>& y) {
        float d = 0;
        for (size_t i = 0; i < x.size(); ++i) d += std::abs(x[i] - y[i]);
        return d / float(x.size());
    };
    EXPECT_GT(distance(a, b), 0.05f);
    EXPECT_GT(distance(a, c), 0.05f);
    EXPECT_GT(distance(b, c), 0.05f);
}

struct AnimationTest : ::testing::Test {
    Engine engine{EngineOptions{}};
    SceneObject& stick = CreateObject("Stick");
    SceneObject& body = CreateObject("Body", &stick.transform());
    AnimationController& anim = stick.AddComponent<AnimationController>();
    std::vector<std::pair<std::string, float>> fired;

    AnimationTest() {
        auto shot = std::make_shared<AnimationClip>();
        shot->name = "Shot";
        shot->tracks.push_back(AnimTrack::Position("Body", {{0, {0, 0, 0}}, {0.3f, {0, -1, 0}}, {0.4f, {0, 0.2f, 0}}}));
        shot->events = {{0.4f, "ShootCue"}, {0.6f, "DissableStick"}};
        anim.AddState({.name = "Idle"});
        anim.AddState({.name = "Shoot", .clip = shot});
        anim.AddTransition({.from = "Idle", .to = "Shoot", .conditions = {AnimCondition::Trigger("Shoot")}});
        for (const char* name : {"ShootCue", "DissableStick"})
            anim.SetEventHandler(name, [this, name] { fired.emplace_back(name, Time::GameTime()); });
    }
    void RunFor(float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) engine.Frame();
    }
};

TEST_F(AnimationTest, TriggerPlaysTheClipAndEventsFireOnceAtTheirTimes) {
    RunFor(0.5f);
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_TRUE(fired.empty());
    const float start = Time::GameTime();
    anim.SetTrigger("Shoot");
    RunFor(0.15f);
    EXPECT_EQ(anim.currentState(), "Shoot");
    EXPECT_FALSE(anim.GetTrigger("Shoot")) << "the transition consumes its trigger";
    EXPECT_LT(body.transform().localPosition().y, -0.3f) << "pulling back";
    RunFor(2.0f);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].first, "ShootCue");
    EXPECT_NEAR(fired[0].second - start, 0.4f, 1.5f / 60);
    EXPECT_EQ(fired[1].first, "DissableStick");
    EXPECT_NEAR(fired[1].second - start, 0.6f, 1.5f / 60);
    EXPECT_NEAR(body.transform().localPosition().y, 0.2f, 1e-4f) << "holds the last pose";

    anim.Rebind();
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_NEAR(body.transform().localPosition().y, 0.0f, 1e-4f);
}

TEST_F(AnimationTest, FloatConditionsAndClipEndsMoveTheGraph) {
    auto hit = std::make_shared<AnimationClip>();
    hit->tracks.push_back(AnimTrack::Scale("", {{0, {1, 1, 1}}, {0.1f, {1.2f, 0.8f, 1}}, {0.2f, {1, 1, 1}}},
                                           AnimInterpolation::Smooth));
    anim.AddState({.name = "Fast", .clip = hit, .speedParameter = "Speed"});
    anim.AddTransition({.to = "Fast", .conditions = {AnimCondition::Greater("Speed", 1.5f)}});
    anim.AddTransition({.from = "Fast", .to = "Idle", .conditions = {AnimCondition::Less("Speed", 1.5f)}, .exitTime = 1.0f});
    RunFor(0.2f);
    EXPECT_EQ(anim.currentState(), "Idle");
    anim.SetFloat("Speed", 2.0f);
    RunFor(0.05f);
    EXPECT_EQ(anim.currentState(), "Fast");
    // The speed parameter doubles the clip's pace: the squash peaks after 0.05 s.
    EXPECT_GT(stick.transform().localScale().x, 1.15f);
    anim.SetFloat("Speed", 1.0f);
    RunFor(0.05f);
    EXPECT_EQ(anim.currentState(), "Fast") << "waits for the end of the clip";
    RunFor(0.3f);
    EXPECT_EQ(anim.currentState(), "Idle");
}

TEST_F(AnimationTest, LoopingClipFiresItsEventEveryPass) {
    auto loop = std::make_shared<AnimationClip>();
    loop->loop = true;
    loop->length = 0.5f;
    loop->events = {{0.0f, "ShootCue"}};
    anim.AddState({.name = "Loop", .clip = loop});
    anim.Play("Loop");
    RunFor(1.6f);
    EXPECT_EQ(fired.size(), 4u) << "at 0, 0.5, 1.0 and 1.5 s";
}

}  // namespace
