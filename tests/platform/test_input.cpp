// Pointer input: per-frame sampling, touches and the mouse on the primary pointer, scripts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/input/pointer_script.h"
#include "platform/input_system.h"
#include "platform/sdl/input_events.h"
#include "platform/sdl/render_device.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/window.h"

using namespace lumen;
using A = Input::PointerAction;

namespace {

// What one frame reports about the primary pointer. Pressed and released can both be true in the
// same frame, when one holder lets go and another takes over.
struct Sample {
    bool pressed, released, held;
    bool operator==(const Sample&) const = default;
};
// Reads the state sampled by the latest engine.Frame(); events injected since then do not show
// yet.
Sample Now() {
    return {Input::PointerPressedThisFrame(), Input::PointerReleasedThisFrame(), Input::PointerHeld()};
}

// Each test gets an engine of its own, so no pointer or touch carries over from the test before.
struct InputTest : ::testing::Test {
    Engine engine{EngineOptions{}};
};

TEST_F(InputTest, EventsInjectedTogetherAreSpreadOverFramesWithoutLosingAPress) {
    // Two full clicks and a hover in one go: each down and each up gets a frame of its own.
    Input::InjectPointer(A::Down, {10, 10});
    Input::InjectPointer(A::Up, {10, 10});
    Input::InjectPointer(A::Down, {20, 20});
    Input::InjectPointer(A::Move, {25, 25});
    Input::InjectPointer(A::Up, {30, 30});
    // Frame 0 takes the first down, frame 1 its up, frame 2 the second down and the move after it,
    // frame 3 the last up, and frame 4 has nothing left. Five events thus take four frames.
    const std::vector<Sample> expected = {
        {true, false, true}, {false, true, false}, {true, false, true}, {false, true, false},
        {false, false, false}};
    // Frame 2 reads {25, 25}, not the {20, 20} of the press, because the move joined that frame.
    // With no more events the position stays where the last up left it.
    const std::vector<Vec2> positions = {{10, 10}, {10, 10}, {25, 25}, {30, 30}, {30, 30}};
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        engine.Frame();
        EXPECT_EQ(Now(), expected[frame]) << "frame " << frame;
        EXPECT_EQ(Input::PointerPosition(), positions[frame]) << "frame " << frame;
    }
}

TEST_F(InputTest, TheFirstFingerOrTheMouseDrivesThePrimaryPointer) {
    // The third argument is the finger's id; leaving it out means the mouse.
    Input::InjectPointer(A::Down, {100, 100}, 3);
    engine.Frame();
    EXPECT_EQ(Now(), (Sample{true, false, true}));
    // ASSERT, as the next line indexes the list.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, Input::TouchPhase::Began);

    // A second finger and the mouse do not take over while the first finger holds it.
    Input::InjectPointer(A::Down, {500, 500}, 7);
    Input::InjectPointer(A::Down, {900, 900});
    Input::InjectPointer(A::Move, {110, 120}, 3);
    engine.Frame();
    // Still held and not pressed again: the other two downs leave no mark on the primary pointer.
    EXPECT_EQ(Now(), (Sample{false, false, true}));
    EXPECT_EQ(Input::PointerPosition(), Vec2(110, 120));
    ASSERT_EQ(Input::TouchCount(), 2);
    // Touches keep the order in which they began, so finger 3 stays first.
    EXPECT_EQ(Input::Touches()[0].phase, Input::TouchPhase::Moved);
    EXPECT_EQ(Input::Touches()[1].fingerId, 7);

    Input::InjectPointer(A::Move, {520, 520}, 7);
    Input::InjectPointer(A::Up, {130, 130}, 3);
    engine.Frame();
    // Finger 7 is still down, yet the pointer is released and not handed over to it.
    EXPECT_EQ(Now(), (Sample{false, true, false}));
    EXPECT_EQ(Input::PointerPosition(), Vec2(130, 130));
    // An ended touch stays listed for the frame in which it ends, so that a reader can see the
    // phase.
    EXPECT_EQ(Input::Touches()[0].phase, Input::TouchPhase::Ended);
    engine.Frame();
    ASSERT_EQ(Input::TouchCount(), 1);  // the ended touch is gone a frame later
    EXPECT_EQ(Input::Touches()[0].phase, Input::TouchPhase::Stationary);

    // With no finger on the primary pointer, the mouse takes it on its next press.
    Input::InjectPointer(A::Up, {900, 900});
    Input::InjectPointer(A::Up, {520, 520}, 7);
    engine.Frame();
    Input::InjectPointer(A::Down, {40, 50});
    engine.Frame();
    EXPECT_EQ(Now(), (Sample{true, false, true}));
    EXPECT_EQ(Input::PointerPosition(), Vec2(40, 50));
    // The mouse drives the pointer but is not listed as a touch.
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, SdlFingersBecomeLogicalTouchesAndTheirSyntheticMouseEventsAreDropped) {
    VideoSystem& video = engine.AddSystem<VideoSystem>(VideoOptions{});  // polls SDL first
    ASSERT_TRUE(video.ready());
    InputSystem::Get();
    ASSERT_NE(sdl::RenderDevice::Current(), nullptr);
    // The mouse event below needs the real window id, because SDL's renderer converts mouse
    // positions only for its own window.
    const Uint32 window = SDL_GetWindowID(SDL_RenderGetWindow(sdl::RenderDevice::Current()->renderer()));
    SDL_Event finger{};
    finger.tfinger.windowID = window;
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window. On the 1080 x 1920 screen, 0.25
    // across is 270 and 0.75 down is 1440.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    SDL_PushEvent(&finger);  // through the renderer's logical-size conversion
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks the mouse events it makes up from touches with this id. Taken at face value, this
    // one would press a second time, at another place.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.button = SDL_BUTTON_LEFT;
    synthetic.button.x = 1000;
    synthetic.button.y = 100;
    // Handed straight to the handler instead of the queue, so that the result can be checked: true
    // although the event is dropped.
    EXPECT_TRUE(sdl::HandleInputEvent(synthetic));
    engine.Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The allowance of 6 is less than one pixel of the small window, which covers 10 units of the
    // screen.
    EXPECT_NEAR(Input::Touches()[0].position.x, 270, 6);
    EXPECT_NEAR(Input::Touches()[0].position.y, 1440, 6);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_NEAR(Input::PointerPosition().x, 270, 6);  // the finger, not the synthetic mouse

    // The copy keeps the finger id, so this ends the touch begun above.
    SDL_Event up = finger;
    up.type = SDL_FINGERUP;
    SDL_PushEvent(&up);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.windowID = window;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 30;  // window pixels: the 108 x 192 headless window shows the screen at 1/10
    mouse.button.y = 40;
    SDL_PushEvent(&mouse);
    // The finger's up and the mouse's down arrive in the same frame and both show. Two clicks of
    // one pointer would be spread over frames, as in the first test.
    engine.Frame();
    EXPECT_TRUE(Input::PointerReleasedThisFrame());  // the finger let go...
    EXPECT_TRUE(Input::PointerPressedThisFrame());   // ...and the mouse took the pointer
    EXPECT_EQ(Input::PointerPosition(), Vec2(300, 400));
}

TEST(PointerScriptTest, BadScriptsAreRefusedNamingTheEventAndTheField) {
    // Each row pairs a script with pieces of text that its error has to contain. Where the fault
    // sits in the second event the row asks for "event 1", and x 1081 lies just past the 1080 wide
    // screen.
    struct Case {
        const char* json;
        std::vector<std::string> mentions;
    } cases[] = {
        {R"({"t": 0})", {"must be a JSON list"}},
        {R"([{"t": 0, "action": "down", "x": 1, "y": 2)", {"invalid JSON"}},
        {R"([3])", {"event 0", "not an object"}},
        {R"([{"action": "down", "x": 1, "y": 2}])", {"event 0", "\"t\"", "missing"}},
        {R"([{"t": "soon", "action": "down", "x": 1, "y": 2}])", {"event 0", "\"t\"", "number"}},
        {R"([{"t": 0, "action": "down", "x": 1, "y": 2}, {"t": true, "action": "up", "x": 1, "y": 2}])",
         {"event 1", "\"t\"", "number"}},
        {R"([{"t": -0.5, "action": "down", "x": 1, "y": 2}])", {"event 0", "\"t\"", "negative"}},
        {R"([{"t": 1e999, "action": "down", "x": 1, "y": 2}])", {"invalid JSON", "1e999"}},
        {R"([{"t": 1, "action": "down", "x": 1, "y": 2}, {"t": 0.5, "action": "up", "x": 1, "y": 2}])",
         {"event 1", "\"t\"", "earlier"}},
        {R"([{"t": 0, "action": "jump", "x": 1, "y": 2}])", {"event 0", "\"action\"", "jump"}},
        {R"([{"t": 0, "action": "tap", "x": 1, "y": 2, "target": "StartButton"}])", {"event 0", "unknown field", "\"x\""}},
        {R"([{"t": 0, "action": "tap"}])", {"event 0", "\"target\"", "missing"}},
        {R"([{"t": 0, "action": "tap", "target": ""}])", {"event 0", "\"target\"", "object name"}},
        {R"([{"t": 0, "action": "tap", "target": 7}])", {"event 0", "\"target\"", "object name"}},
        {R"([{"t": 0, "action": 1, "x": 1, "y": 2}])", {"event 0", "\"action\"", "string"}},
        {R"([{"t": 0, "action": "down", "y": 2}])", {"event 0", "\"x\"", "missing"}},
        {R"([{"t": 0, "action": "down", "x": 1081, "y": 2}])", {"event 0", "\"x\"", "outside"}},
        {R"([{"t": 0, "action": "down", "x": 1, "y": -1}])", {"event 0", "\"y\"", "outside"}},
        {R"([{"t": 0, "action": "down", "x": 1, "y": 2, "z": 0}])", {"event 0", "unknown field", "\"z\""}},
        {R"([{"t": 0, "action": "down", "x": 1, "y": 2, "finger": 1.5}])", {"event 0", "\"finger\""}},
    };
    for (const Case& c : cases) {
        // The text is parsed from memory; the file name is only there to appear in the message.
        const ScriptParseResult r = ParsePointerScript(c.json, "taps.json");
        ASSERT_FALSE(r.ok()) << c.json;
        // A script is taken whole or not at all: a good first event is not kept when the second is
        // bad.
        EXPECT_TRUE(r.script.events.empty()) << c.json;
        EXPECT_NE(r.error.find("taps.json"), std::string::npos) << r.error;
        // The message has to fit on one log line, the JSON parser's own complaints included.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        for (const std::string& m : c.mentions)
            EXPECT_NE(r.error.find(m), std::string::npos) << r.error << " lacks " << m;
    }
    // A file that cannot be opened is reported through the same result, with its path in the
    // message.
    const ScriptParseResult missing = LoadPointerScript("/nonexistent/taps.json");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("/nonexistent/taps.json"), std::string::npos) << missing.error;
}

TEST_F(InputTest, AScriptClicksAButtonAtItsTimes) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("lumen_script_" + std::to_string(::getpid()) + ".json");
    {
        // The button sits near the top of the screen: pointer y 220 is UI y 1700.
        std::ofstream out(file);
        // The end of this block closes the stream, so the text is on disk before it is loaded.
        // Down and move share a time and keep their written order.
        out << R"([{"t": 0.25, "action": "down", "x": 200, "y": 220},
                   {"t": 0.25, "action": "move", "x": 210, "y": 225},
                   {"t": 0.5,  "action": "up",   "x": 210, "y": 225},
                   {"t": 0.75, "action": "down", "x": 200, "y": 1500, "finger": 2},
                   {"t": 0.75, "action": "up",   "x": 200, "y": 1500, "finger": 2}])";
    }
    ScriptParseResult script = LoadPointerScript(file);
    // The events are in memory by now, so the file can go before the script is played, and it goes
    // even if the check below fails.
    std::filesystem::remove(file);
    ASSERT_TRUE(script.ok()) << script.error;

    SceneObject& canvas = CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& o = CreateObject("play", &canvas.transform());
    RectTransform& rt = RectTransform::Of(o);
    rt.SetSizeDelta({200, 120});
    // UI y runs upwards and pointer y downwards: 1920 - 220 = 1700. The move to y 225 is UI y
    // 1695, still on the button, while the finger's 1500 is UI y 420, far below it.
    rt.SetWorldPosition({200, 1700, 0});
    o.AddComponent<Image>();
    std::vector<float> clickTimes, downTimes;
    Button& button = o.AddComponent<Button>();
    // The listeners note the game time, so the checks cover both how often and when each one ran.
    button.onClick.AddListener([&] { clickTimes.push_back(Time::GameTime()); });
    button.onPointerDown.AddListener([&] { downTimes.push_back(Time::GameTime()); });

    InputSystem::Get().PlayScript(std::move(script.script));
    // Runs past the last event at 0.75 seconds, so the script can finish.
    engine.RunFor(1.0);
    EXPECT_TRUE(InputSystem::Get().ScriptFinished());
    ASSERT_EQ(downTimes.size(), 1u);  // the finger at y 1500 missed the button
    ASSERT_EQ(clickTimes.size(), 1u);
    // The allowance is half a frame at 60 frames a second, about 0.008 seconds. 0.25 and 0.5
    // seconds are frames 15 and 30 exactly, so being one frame late would fail.
    EXPECT_NEAR(downTimes[0], 0.25f, 0.5f / 60);
    EXPECT_NEAR(clickTimes[0], 0.5f, 0.5f / 60);
}

}  // namespace
