// The screens as a player meets them: text that stays inside its box and the screen, and scripted
// taps that walk from the main menu through the loading screen into play.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "content/screens/screen_layouts.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 1080, kH = 1920;

struct TextFitTest : ::testing::Test {
    Engine engine{EngineOptions{}};
    VideoSystem& video = engine.AddSystem<VideoSystem>(VideoOptions{});
    SceneObject* canvas = nullptr;

    TextFitTest() {
        canvas = &CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    /// A white label between two anchors of the screen, laid out like the HUD's tip line.
    TextLabel& Label(const std::string& text, Vec2 anchorMin, Vec2 anchorMax, float size) {
        SceneObject& o = CreateObject("label", &canvas->transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetOffsets({}, {});
        auto& label = o.AddComponent<TextLabel>();
        label.SetText(text);
        label.SetFontSize(size);
        label.SetColor({1, 1, 1, 1});
        return label;
    }
    // Ink: bright pixels on the black clear colour. Counted per region of the screen (device
    // pixels, y down).
    struct Ink {
        int inside = 0, outside = 0, left = 0, right = 0, top = kH, bottom = 0;
    };
    Ink Measure(float x0, float y0, float x1, float y1) {
        const std::vector<uint8_t> px = video.CaptureFrame();
        Ink ink;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* c = &px[(size_t(y) * kW + x) * 4];
                if (c[0] < 160 || c[1] < 160 || c[2] < 160) continue;
                const bool in = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
                (in ? ink.inside : ink.outside)++;
                if (in) {
                    ink.left += x < (x0 + x1) / 2;
                    ink.right += x >= (x0 + x1) / 2;
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
            }
        return ink;
    }
};

TEST_F(TextFitTest, ALongTipWrapsAndShrinksInsideItsBoxAndTheScreen) {
    ASSERT_TRUE(video.ready());
    struct Case {
        const char* what;
        std::string text;
        Vec2 anchorMin, anchorMax;
        int minLines;
    } cases[] = {
        {"a tip longer than the screen is wide",
         "Bank the cue ball off the right rail at 47.5\u00B0 so that it kisses the golden ball into the top "
         "pocket while the violet one stays well clear of the corner",
         {0.04f, 0.855f}, {0.96f, 0.955f}, 2},
        {"one word wider than its box", "Unbreakablewordthatcannotwrapanywhereatall", {0.3f, 0.5f}, {0.7f, 0.53f}, 1},
        {"a box at the very edge", "Edge of the screen, left and right", {0.0f, 0.2f}, {1.0f, 0.24f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLabel& label = Label(c.text, c.anchorMin, c.anchorMax, 60);
        engine.Frame();
        // The box in device pixels (y down).
        const float x0 = c.anchorMin.x * kW, x1 = c.anchorMax.x * kW;
        const float y0 = (1 - c.anchorMax.y) * kH, y1 = (1 - c.anchorMin.y) * kH;
        const Ink ink = Measure(x0, y0, x1, y1);
        EXPECT_GT(ink.inside, 200) << "the text is drawn";
        EXPECT_EQ(ink.outside, 0) << "nothing runs past the box";
        EXPECT_GT(ink.left, 0);
        EXPECT_GT(ink.right, 0);
        EXPECT_GE(ink.bottom - ink.top, int(c.minLines * label.minFontSize() * 0.8f) - 1) << "lines";
        Destroy(label.gameObject());
        engine.Frame();
    }
}

// The ad page's spinner is painted the first time the page is drawn: its amber ring shows in the
// middle of the dark cover and nowhere else.
TEST_F(TextFitTest, TheAdPageDrawsItsSpinnerRing) {
    ASSERT_TRUE(video.ready());
    SceneObject& page = CreateObject("AdPage", &canvas->transform());
    RectTransform::Of(page).SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(page).SetOffsets({}, {});
    content::BuildAdPage(page);
    engine.Frame();
    const std::vector<uint8_t> px = video.CaptureFrame();
    ASSERT_EQ(px.size(), size_t(kW) * kH * 4);
    int inRing = 0, elsewhere = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* c = &px[(size_t(y) * kW + x) * 4];
            if (!(c[0] > 150 && c[1] > 100 && c[2] < 90 && c[0] > c[2] + 80)) continue;  // amber
            const bool middle = std::abs(x - kW / 2) <= 112 && std::abs(y - kH / 2) <= 112;
            (middle ? inRing : elsewhere)++;
        }
    EXPECT_GT(inRing, 2000) << "a ring of some 19 px over three quarters of a turn";
    EXPECT_EQ(elsewhere, 0);
}

// Runs the game headless with a script; returns the exit code, with stdout and stderr in `out`.
int RunGame(const std::string& script, double seconds, std::string& out) {
    const fs::path dir = fs::temp_directory_path() / ("lumen-screens-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "script.json";
    std::ofstream(file) << script;
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-drift --headless --trace --seconds " +
                            std::to_string(seconds) + " --script " + file.string() + " --data-dir " +
                            (dir / "data").string() + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 512> buf{};
    out.clear();
    while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    const int status = pipe ? pclose(pipe) : -1;
    fs::remove_all(dir);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScriptedTapTest, TappingPlayWalksThroughTheLoadingScreenIntoPlay) {
    std::string out;
    ASSERT_EQ(RunGame(R"([{"t": 2.8, "action": "tap", "target": "StartButton"}])", 5, out), 0) << out;
    const size_t menu = out.find("] show MainMenu"), loading = out.find("] show LoadingScreen"),
                 hud = out.find("] show Hud");
    ASSERT_NE(menu, std::string::npos) << out;
    ASSERT_NE(loading, std::string::npos) << out;
    ASSERT_NE(hud, std::string::npos) << out;
    EXPECT_LT(menu, loading);
    EXPECT_LT(loading, hud);
    EXPECT_NE(out.find("] enter GamePlayState"), std::string::npos);
}

TEST(ScriptedTapTest, ATapOnNothingThereStopsTheRunNamingTheTarget) {
    std::string out;
    // At 1 s the splash is up: the menu's button exists but is not active yet.
    EXPECT_EQ(RunGame(R"([{"t": 1, "action": "tap", "target": "StartButton"}])", 5, out), 2);
    EXPECT_NE(out.find("lumen-drift: tap at t = 1: no active object called \"StartButton\""), std::string::npos) << out;
    EXPECT_EQ(out.find("enter MainMenuState"), std::string::npos) << "the run stopped there";
}

}  // namespace
