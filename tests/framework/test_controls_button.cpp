// The framework button: the click path (press feedback, sound and haptic at the click, actions a
// fixed delay later, each completed click once, never on a gone or hidden button), listeners, and
// the toggle that flips before its action runs.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/controls/ToggleButton.h"
#include "tests/support/controls_fixture.h"
#include "platform/render2d.h"

namespace lumen::testing_controls {
namespace {

using PA = Input::PointerAction;
using AT = HyperCasualButton::AnimationType;

// Counted from the frame of the release: a tap released in frame 5 runs its actions in frame 17.
constexpr int kDelayFrames = 12;  // 0.2 s at 60 frames a second
const Vec2 kRest{0, 50};
const Vec2 kLowered{0, 40};  // 10 UI units down

// One-pixel sprites. The tests compare the shared pointers, so what matters is that each call
// makes its own sprite, not the shade.
std::shared_ptr<Sprite> Plain(const char* name, uint8_t shade) {
    return Sprite::FromPixels(name, 1, 1, {shade, shade, shade, 255}, 1.0f);
}

// Each case plays its taps over 30 frames on a new button. Feedback and position are checked in
// every frame while the button lives; the runs of the action, the traces and the haptics are
// compared at the end.
TEST_F(ControlsTest, ClickPath) {
    struct Tap {
        // Frame numbers. The pointer counts as held from down up to, but not including, up.
        int down, up;
        Vec2 upOffset{};  // from the button's centre
    };
    struct Case {
        const char* name;
        bool animate;
        AT type;
        bool status;
        std::vector<Tap> taps;
        // Frame 8 lies between a release in frame 5 and the action due in frame 17, so the change
        // hits a click that is still waiting. Empty for cases that leave the button alone.
        std::function<void(ControlsTest&, SceneObject& button)> meddle;  // run after frame 8
        std::vector<int> runs;  // frames at which the actions run
        // Counted at the click and not at the action, so a click whose action is cancelled still
        // gives 1.
        int haptics;
    } cases[] = {
        {"displaced while pressed", true, AT::DISPLCE, true, {{2, 5}}, {}, {5 + kDelayFrames}, 1},
        {"sprite while pressed", true, AT::SPRITE_CHANGE, true, {{2, 5}}, {}, {5 + kDelayFrames}, 1},
        {"no feedback without animate", false, AT::DISPLCE, true, {{2, 5}}, {}, {5 + kDelayFrames}, 1},
        {"disabled: feedback, no click", true, AT::SPRITE_CHANGE, false, {{2, 5}}, {}, {}, 0},
        {"two quick taps", true, AT::DISPLCE, true, {{2, 3}, {9, 10}}, {}, {3 + kDelayFrames, 10 + kDelayFrames}, 2},
        {"released elsewhere", true, AT::DISPLCE, true, {{2, 5, {0, 400}}}, {}, {}, 0},
        {"destroyed while waiting", true, AT::DISPLCE, true, {{2, 5}},
         [](ControlsTest&, SceneObject& b) { Destroy(b); }, {}, 1},
        {"view hidden meanwhile", true, AT::DISPLCE, true, {{2, 5}},
         [](ControlsTest& t, SceneObject&) {
             t.view.SetActive(false);
             t.view.SetActive(true);
         },
         {}, 1},
    };
    const auto pressed = Plain("pressed", 40), normal = Plain("normal", 200), disabled = Plain("disabled", 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Haptics::ClearRecorded();
        traces.clear();
        // Restarts with the case, so the frame a listener records can be compared with the numbers
        // in the table.
        frame = 0;
        auto& b = MakeButton<HyperCasualButton>("Play", kRest);
        b.m_Animate = c.animate;
        b.m_Type = c.type;
        b.m_DefaultSprite = normal;
        b.m_PressedSprite = pressed;
        b.m_DissabledSprite = disabled;
        // Comes after the sprites are assigned, because the status picks one of them at once, as
        // the next check shows.
        b.SetButtonStatus(c.status);
        EXPECT_EQ(b.m_ButtonImage->sprite(), c.status ? normal : disabled);
        // The case that destroys its button leaves b dangling. The Ref turns null then, so later
        // frames go through it and skip their checks.
        Ref<HyperCasualButton> ref(b);
        const Vec2 centre = PointerAt(b);
        std::vector<int> runs;
        b.AddListener([&] { runs.push_back(frame); });

        for (int f = 1; f <= 30; ++f) {
            for (const Tap& tap : c.taps) {
                // Injected before the step, so the press or release is handled in frame f itself.
                if (f == tap.down) Input::InjectPointer(PA::Down, centre);
                if (f == tap.up) Input::InjectPointer(PA::Up, centre + Vec2{tap.upOffset.x, tap.upOffset.y});
            }
            Step();
            if (f == 8 && c.meddle) c.meddle(*this, b.gameObject());
            HyperCasualButton* live = ref.get();
            if (!live) continue;
            bool held = false;
            for (const Tap& tap : c.taps) held = held || (f >= tap.down && f < tap.up);
            const bool feedback = held && c.animate;
            EXPECT_EQ(live->IsClicked(), feedback) << "frame " << f;
            const Vec2 at = live->GetComponent<RectTransform>()->anchoredPosition();
            const bool lowered = feedback && c.type == AT::DISPLCE;
            EXPECT_EQ(at, lowered ? kLowered : kRest) << "frame " << f;
            // The sprite is checked while held and from the frame after the first release. Before
            // the press the disabled case still shows its disabled sprite; after the release it is
            // expected to show the default one.
            if (c.type == AT::SPRITE_CHANGE && c.animate && (held || f > c.taps.front().up)) {
                EXPECT_EQ(live->m_ButtonImage->sprite(), feedback ? pressed : normal) << "frame " << f;
            }
        }
        EXPECT_EQ(runs, c.runs);
        // The trace carries the frames of the actions, not of the clicks, so a cancelled click
        // leaves none.
        EXPECT_EQ(TracedAt("click Play"), c.runs);
        EXPECT_EQ(Selections(), c.haptics);
        if (ref) Destroy(ref->gameObject());
        Step();
    }
    // Looks through the messages of all cases together; the destroyed button has to have left one.
    EXPECT_NE(std::find_if(infos.begin(), infos.end(),
                           [](const std::string& l) { return l.find("gone: Play") != std::string::npos; }),
              infos.end());
}

TEST_F(ControlsTest, HidingTheScreenMidPressPutsTheButtonBack) {
    auto& b = MakeButton<HyperCasualButton>("Retry", kRest);
    b.m_Animate = true;
    b.m_Type = AT::DISPLCE;
    const Vec2 centre = PointerAt(b);
    // The second round catches a lowered position kept as the new rest: the button would then sink
    // from 40 to 30 instead of from 50 to 40.
    for (int round = 0; round < 2; ++round) {
        Pointer(PA::Down, centre);
        EXPECT_EQ(b.GetComponent<RectTransform>()->anchoredPosition(), kLowered);
        view.SetActive(false);
        // The release comes while the button is hidden, so it cannot count on a pointer event to
        // end the press.
        Pointer(PA::Up, centre);
        view.SetActive(true);
        Step();
        EXPECT_FALSE(b.IsClicked());
        EXPECT_EQ(b.GetComponent<RectTransform>()->anchoredPosition(), kRest) << "round " << round;
        EXPECT_EQ(b.CurrentPosition(), Vec3(kRest.x, kRest.y, 0)) << "the rest position does not drift";
    }
}

TEST_F(ControlsTest, AButtonItsViewMovedIsReleasedWhereItWasPressed) {
    auto& b = MakeButton<HyperCasualButton>("Start", kRest);
    b.m_Animate = true;
    b.m_Type = AT::DISPLCE;
    // The view slides its elements out when it hides and back in when it shows again: the button
    // is enabled while still off to the side.
    view.SetActive(false);
    // A rest position taken when the button is enabled would be x = -900, and the release would
    // throw it back there. It has to be taken at the press, after the view has moved the button to
    // its place.
    b.GetComponent<RectTransform>()->SetAnchoredPosition({-900, 50});
    view.SetActive(true);
    b.GetComponent<RectTransform>()->SetAnchoredPosition(kRest);
    Step();
    const Vec2 centre = PointerAt(b);
    Pointer(PA::Down, centre);
    EXPECT_EQ(b.GetComponent<RectTransform>()->anchoredPosition(), kLowered);
    Pointer(PA::Up, centre);
    EXPECT_EQ(b.GetComponent<RectTransform>()->anchoredPosition(), kRest);
}

TEST_F(ControlsTest, AFaceOfItsOwnSinksWhileTheElementStays) {
    auto& b = MakeButton<HyperCasualButton>("Next", kRest);
    SceneObject& face = CreateObject("Face", &b.transform());
    RectTransform& faceRect = RectTransform::Of(face);
    b.m_Animate = true;
    b.m_Type = AT::DISPLCE;
    // Sends the displacement to the child, while the button's own rectangle, which takes the
    // pointer, stays put.
    b.m_DisplaceRect = Ref<RectTransform>(faceRect);
    b.SetEnabled(false);  // authored before it is enabled, as a layout does
    b.SetEnabled(true);
    const Vec2 centre = PointerAt(b);
    Pointer(PA::Down, centre);
    // The face rests at its own origin, so 10 units down is -10 here and not the 40 of the button.
    EXPECT_EQ(faceRect.anchoredPosition(), (Vec2{0, -10}));
    EXPECT_EQ(b.GetComponent<RectTransform>()->anchoredPosition(), kRest) << "the hit area stays";
    Pointer(PA::Up, centre);
    EXPECT_EQ(faceRect.anchoredPosition(), (Vec2{0, 0}));
}

// A listener target that is a component, so the button can tell when it has been destroyed. The
// calls pointer belongs to the test and must be set before Hit runs.
struct Probe : Component {
    std::string name;
    std::vector<std::string>* calls = nullptr;
    void Hit() { calls->push_back(name); }
};

TEST_F(ControlsTest, ListenersRunInOrderAndRemovalTakesTheLastEqualOne) {
    auto& b = MakeButton<HyperCasualButton>("Shop");
    // Without a delay the two steps after a tap are enough for the actions to have run.
    b.m_Delay = 0;
    std::vector<std::string> calls;
    auto& a = CreateObject("A").AddComponent<Probe>();
    auto& other = CreateObject("B").AddComponent<Probe>();
    a.name = "A", other.name = "B";
    a.calls = other.calls = &calls;
    const auto click = [&] {
        calls.clear();
        Tap(b);
        Steps(2);
        return calls;
    };
    b.AddListener(&a, &Probe::Hit);
    b.AddListener(&other, &Probe::Hit);
    b.AddListener(&a, &Probe::Hit);
    EXPECT_EQ(click(), (std::vector<std::string>{"A", "B", "A"})) << "added twice runs twice";
    // Target and method together pick the entry. One call takes out one entry, and the result
    // tells whether there was any.
    EXPECT_TRUE(b.RemoveListener(&a, &Probe::Hit));
    EXPECT_EQ(click(), (std::vector<std::string>{"A", "B"})) << "the last A went, not the first";
    EXPECT_TRUE(b.RemoveListener(&a, &Probe::Hit));
    EXPECT_FALSE(b.RemoveListener(&a, &Probe::Hit)) << "absent: nothing changes";
    EXPECT_EQ(click(), (std::vector<std::string>{"B"}));
    Destroy(other.gameObject());
    EXPECT_EQ(click(), std::vector<std::string>{}) << "a destroyed target is skipped";
    // Four clicks were made, the last with a destroyed target, and each is counted.
    EXPECT_EQ(Selections(), 4) << "the click still sounds without listeners";
    EXPECT_EQ(TracedAt("click Shop").size(), 4u);
}

TEST_F(ControlsTest, ToggleFlipsAtOnceAndItsActionSeesTheNewState) {
    auto& t = MakeButton<ToggleButton>("Sound");
    SceneObject& on = CreateObject("On", &t.transform());
    SceneObject& off = CreateObject("Off", &t.transform());
    t.m_OnImage = Ref<SceneObject>(on);
    t.m_OffImage = Ref<SceneObject>(off);
    // Sets the state without a click, which brings the two images in line with it.
    t.Enabled(false);
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(off.activeSelf());
    std::vector<std::pair<int, bool>> seen;
    t.AddListener([&] { seen.emplace_back(frame, t.Enabled()); });

    Tap(t);
    const int clickFrame = frame;
    EXPECT_TRUE(t.Enabled());
    EXPECT_TRUE(on.activeSelf()) << "the on image shows at the click";
    EXPECT_FALSE(off.activeSelf());
    EXPECT_TRUE(seen.empty()) << "the action waits";
    // Runs exactly the delay, so the action has to fall in the last of these frames and read the
    // state the click had already flipped.
    Steps(kDelayFrames);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{clickFrame + kDelayFrames, true}}));

    // Hides the image behind the toggle's back. Setting the same state again must put it right,
    // where a tab button ignores an unchanged value.
    on.SetActive(false);
    t.Enabled(true);
    EXPECT_TRUE(on.activeSelf()) << "setting the state it has still shows it";
}

}  // namespace
}  // namespace lumen::testing_controls
