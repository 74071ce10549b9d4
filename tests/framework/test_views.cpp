// Views: the reported hide delay and its one-shot switch, supporting views, group clamping, the
// off-screen positions and slides, and the carried-alpha fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreGameplay/ui/UIManager.h"
#include "CoreGameplay/ui/View.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/frames.h"
#include "tests/support/log_capture.h"

using namespace lumen;
using Dir = View::MoveDirection;

namespace {

// A bare canvas holding views, without a UI manager: each test drives the views itself.
struct ViewTest : ::testing::Test {
    // Must stay the first member: the constructor body creates scene objects, which need a running
    // engine.
    Engine engine{EngineOptions{}};
    // Not owned by the fixture; the object lives in the engine's scene.
    SceneObject* canvas = nullptr;
    support::LogCapture captured;
    std::vector<std::string>& errors = captured.errors;

    ViewTest() {
        canvas = &CreateObject("Canvas");
        RectTransform::Of(*canvas);
        canvas->AddComponent<Canvas>();
    }

    /// A full-screen view with one 200 x 100 panel at the screen centre.
    View& MakeView(const std::string& name, float delay, std::vector<View::AnimObject> groups = {}) {
        SceneObject& o = CreateObject(name, &canvas->transform());
        RectTransform& rt = RectTransform::Of(o);
        // Anchors at opposite corners with zero offsets stretch the view over the whole canvas, so
        // a child placed at its centre sits at the screen centre.
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetOffsets({}, {});
        View& v = o.AddComponent<View>();
        v.m_Delay = delay;
        // Initialize is not called here. A test with real animations fills the groups first and
        // then calls it, because it captures the animated objects' state.
        v.m_AnimationObjects = std::move(groups);
        return v;
    }
    // At anchored position zero the panel's centre is at (540, 960) on the 1080 x 1920 screen. The
    // Image gives a fade something to work on.
    static SceneObject& Panel(View& view, const char* name) {
        SceneObject& o = CreateObject(name, &view.transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.SetSizeDelta({200, 100});
        rt.SetAnchoredPosition({0, 0});
        o.AddComponent<Image>();
        return o;
    }
    static void Run(float seconds) { support::RunGameTime(seconds); }
};

// A group without animations: it moves nothing, but its flag still decides whether the view's
// delay is reported.
View::AnimObject Group(bool synchronize) { return {{}, synchronize}; }

// Two results are kept apart here: what the caller is told to wait, and whether the view itself
// stays active for its delay. A synchronizing group reports 0, so the caller need not wait, yet
// the view lingers for 0.5 s. In the cases that hide at once, the incoming delay is left
// untouched.
TEST_F(ViewTest, HideReportsTheDelayOnlyWhenAnimatedAndNotSkipped) {
    struct Case {
        const char* what;
        float viewDelay;
        bool synchronize, clearSkip, animate;
        float reported;  // with `delay` coming in as 0.25
        bool staysActive;
    } cases[] = {
        {"animated, not skipped", 0.5f, false, true, true, 0.5f, true},
        {"the group synchronizes", 0.5f, true, true, true, 0.0f, true},
        {"skipped", 0.5f, false, false, true, 0.25f, false},
        {"without animation", 0.5f, false, true, false, 0.25f, false},
        {"no delay", 0.0f, false, true, true, 0.25f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View& v = MakeView(c.what, c.viewDelay, {Group(c.synchronize)});
        v.ShowView();
        v.SetSkipDelay(!c.clearSkip);
        // Starting from 0.25 and not 0 shows the difference between a delay that was set to zero
        // and one that was not written at all.
        float delay = 0.25f;
        v.Hide(delay, c.animate);
        EXPECT_FLOAT_EQ(delay, c.reported);
        EXPECT_EQ(v.gameObject().activeSelf(), c.staysActive);
        EXPECT_TRUE(v.SkipDelay()) << "every hide ends with the switch back on";
        if (c.staysActive) {
            // The extra 0.05 s, three frames at 60 per second, carries the run safely past the
            // moment of deactivation.
            Run(c.viewDelay + 0.05f);
            EXPECT_FALSE(v.gameObject().activeSelf()) << "deactivated once its delay has passed";
        }
    }
}

TEST_F(ViewTest, TheSecondHideAfterOneClearIsImmediate) {
    View& v = MakeView("v", 0.5f, {Group(false)});
    v.ShowView();
    v.SetSkipDelay(false);
    float first = 0;
    v.Hide(first, true);
    // Shown again while the first hide is still pending. The switch went back on with that hide,
    // so the second one ignores the 0.5 s delay and takes the view off at once, with no frame run
    // in between.
    v.ShowView();
    float second = 0;
    v.Hide(second, true);
    EXPECT_FLOAT_EQ(first, 0.5f);
    EXPECT_FLOAT_EQ(second, 0.0f);
    EXPECT_FALSE(v.gameObject().activeSelf());
}

TEST_F(ViewTest, SupportingViewsHideTooAndTheLargestDelayIsReported) {
    View& main = MakeView("main", 0.3f, {Group(false)});
    View& slow = MakeView("slow", 0.6f, {Group(false)});
    View& fast = MakeView("fast", 0.1f, {Group(false)});
    // The last reference is empty on purpose: it must be logged and passed over, without stopping
    // the others from being shown or hidden.
    main.m_SupportiingViews = {Ref<View>(&slow), Ref<View>(&fast), Ref<View>()};
    main.ShowView();
    EXPECT_TRUE(slow.gameObject().activeSelf()) << "shown with the main view";
    // Each view has its own switch, so clearing only the main view's would make the supporting
    // ones vanish at once and report nothing.
    for (View* v : {&main, &slow, &fast}) v->SetSkipDelay(false);
    float delay = 0;
    main.Hide(delay, true);
    EXPECT_FLOAT_EQ(delay, 0.6f);
    // The reported 0.6 s is the maximum of 0.3, 0.6 and 0.1, but the views still leave on their
    // own delays: at 0.35 s main and fast are gone and slow remains.
    Run(0.35f);
    EXPECT_FALSE(main.gameObject().activeSelf());
    EXPECT_FALSE(fast.gameObject().activeSelf());
    EXPECT_TRUE(slow.gameObject().activeSelf());
    EXPECT_EQ(errors.size(), 2u) << "the missing supporting view is logged at show and hide";
}

// With two groups, 5 becomes 1 and -3 becomes 0. With no groups the index is 0 and not -1, so an
// index of 0 does not prove that a group exists.
TEST_F(ViewTest, AnimIndexIsClampedToTheGroups) {
    View& two = MakeView("two", 0, {Group(false), Group(false)});
    View& none = MakeView("none", 0);
    for (auto [set, want] : {std::pair{5, 1}, {-3, 0}, {1, 1}, {0, 0}}) {
        two.SetAnimIndex(set);
        EXPECT_EQ(two.AnimIndex(), want) << set;
        none.SetAnimIndex(set);
        EXPECT_EQ(none.AnimIndex(), 0) << set;
    }
}

TEST_F(ViewTest, OffScreenPositionsAndEaseNames) {
    const Vec3 at{540, 960, 0};
    const Vec2 size{200, 100};
    // The full size plus the padding is added beyond the edge: 1920 + 100 + 50 = 2070 going up and
    // 0 - 100 - 50 = -150 going down. To the sides it is 0 - 200 - 50 = -250 and 1080 + 200 + 50 =
    // 1330. The other coordinate stays as it was.
    EXPECT_EQ(View::CalculatePositionOutsideScreen(at, size, Dir::Up, 50), Vec3(540, 2070, 0));
    EXPECT_EQ(View::CalculatePositionOutsideScreen(at, size, Dir::Down, 50), Vec3(540, -150, 0));
    EXPECT_EQ(View::CalculatePositionOutsideScreen(at, size, Dir::Left, 50), Vec3(-250, 960, 0));
    EXPECT_EQ(View::CalculatePositionOutsideScreen(at, size, Dir::Right, 50), Vec3(1330, 960, 0));
    // Pins the number 7 to its name, so reordering the enumeration would fail here.
    EXPECT_STREQ(View::GetEaseType(static_cast<View::EaseType>(7)), "StrongEaseOut");
    EXPECT_STREQ(View::GetEaseType(View::EaseType::BackEaseIn), "BackEaseIn");
}

TEST_F(ViewTest, ASlideEntersFromOffScreenAndLeavesAgain) {
    View& v = MakeView("v", 0.5f);
    v.m_Padding = 50;
    SceneObject& panel = Panel(v, "panel");
    View::Anim slide;
    slide.animationStyle = View::AnimationStyle::Move;
    slide.animationObject = Ref<SceneObject>(&panel);
    slide.entryDirection = Dir::Left;
    slide.exitDirection = Dir::Down;
    slide.entryAnimation = slide.exitAnimation = true;
    // Shorter than the view's 0.5 s delay, so the exit slide can finish before the view is
    // deactivated.
    slide.duration = 0.4f;
    v.m_AnimationObjects = {{{slide}, false}};
    // Comes after the groups are filled and while the panel is at rest, since the place it has now
    // is where the entry slide must end.
    v.Initialize();
    const Vec3 shown = panel.transform().position();
    ASSERT_EQ(shown, Vec3(540, 960, 0));

    v.ShowView();
    EXPECT_FLOAT_EQ(panel.transform().position().x, -250) << "starts one width plus padding off the left edge";
    // Half of the 0.4 s duration. Only the range is checked, so the test does not depend on the
    // easing curve.
    Run(0.2f);
    const float midway = panel.transform().position().x;
    EXPECT_GT(midway, -250);
    EXPECT_LT(midway, 540);
    Run(0.25f);
    // Compared exactly: the slide has to finish on the resting position itself, not merely close
    // to it.
    EXPECT_EQ(panel.transform().position(), shown);

    v.SetSkipDelay(false);
    float delay = 0;
    v.Hide(delay, true);
    // At 0.45 s the 0.4 s slide is over but the 0.5 s delay is not, so the panel is read at its
    // final place below the screen.
    Run(0.45f);
    EXPECT_FLOAT_EQ(panel.transform().position().y, -150) << "left through the bottom edge";
}

TEST_F(ViewTest, AFadeEntryWithoutImageOrTextIsAnAuthoringError) {
    View& v = MakeView("v", 0);
    SceneObject& bare = CreateObject("bare", &v.transform());
    SceneObject& panel = Panel(v, "panel");
    View::Anim fadeBare, fadePanel;
    fadeBare.animationStyle = fadePanel.animationStyle = View::AnimationStyle::Fade;
    fadeBare.animationObject = Ref<SceneObject>(&bare);
    fadePanel.animationObject = Ref<SceneObject>(&panel);
    // The faulty entry comes first, so that the valid one behind it shows whether Initialize went
    // on after the error.
    v.m_AnimationObjects = {{{fadeBare, fadePanel}, false}};
    // The inner catch checks the message and throws again, because EXPECT_THROW checks the type
    // alone.
    EXPECT_THROW(
        {
            try {
                v.Initialize();
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "No Image/ Text Component");
                throw;
            }
        },
        std::exception);
    EXPECT_FALSE(v.m_AnimationObjects[0].animationObjects[1].fadeImage) << "later entries stay uncaptured";
}

// Separate from ViewTest because the frame length is an engine option and must be set before the
// engine is built.
struct FadeRate : ::testing::TestWithParam<double> {};

TEST_P(FadeRate, AFadeLandsExactlyOnItsEndAlphaAndNeverOvershoots) {
    EngineOptions options;
    options.fixedFrameSeconds = GetParam();
    Engine engine{options};
    SceneObject& canvas = CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& o = CreateObject("v", &canvas.transform());
    View& v = o.AddComponent<View>();
    auto& image = CreateObject("image", &o.transform()).AddComponent<Image>();
    View::Anim fade;
    fade.animationStyle = View::AnimationStyle::Fade;
    fade.animationObject = Ref<SceneObject>(&image.gameObject());
    fade.initAlpha = 0;
    fade.targetAlpha = 1;
    fade.entryAnimation = true;
    fade.duration = 0.5f;
    v.m_AnimationObjects = {{{fade}, false}};
    v.Initialize();
    v.ShowView();
    float last = image.color().a;
    // ShowView must apply the start alpha itself; no frame has run yet, and a visible image would
    // otherwise flash.
    EXPECT_EQ(last, 0.0f);
    // Runs to twice the 0.5 s duration, so the frames after the end are also checked for leaving
    // the alpha alone.
    while (Time::GameTime() < 1.0f) {
        engine.Frame();
        EXPECT_GE(image.color().a, last);
        EXPECT_LE(image.color().a, 1.0f);
        last = image.color().a;
    }
    EXPECT_EQ(image.color().a, 1.0f);
}

// At 0.3 s per frame the fade's end falls inside the second frame: 0.6 / 0.5 would give an alpha
// of 1.2 without a limit. The finer rates divide 0.5 s evenly, where rounding in the summed steps
// could leave the alpha just off 1.
INSTANTIATE_TEST_SUITE_P(FrameDurations, FadeRate, ::testing::Values(1.0 / 60, 1.0 / 24, 1.0 / 144, 0.3));

}  // namespace
