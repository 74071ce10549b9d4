// UI toolkit: rect layout, hit-test order, pointer-over-UI, click rules, scroll views.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/window.h"

using namespace lumen;

namespace {

// Builds small canvases on a 1080 x 1920 screen and checks where rects land, what a pointer hits,
// which events buttons fire and how far content scrolls. The fixture owns the engine, and its
// helpers create objects parented by transform, so a box's place follows from its parent's rect.
// Pointer tests go through injected input followed by a frame, while layout and raycast checks
// read results directly without one. UI coordinates run y up and pointer coordinates y down, and
// Pointer converts between them. A second fixture adds a scroll view on top of this one, and the
// last test renders a frame and reads its pixels.
struct UiTest : ::testing::Test {
    Engine engine{EngineOptions{}};

    SceneObject& MakeCanvas(const std::string& name, int order = 0) {
        SceneObject& o = CreateObject(name);
        RectTransform::Of(o);
        o.AddComponent<Canvas>().SetSortingOrder(order);
        return o;
    }
    // A centred box; centre in UI coordinates relative to the parent's centre.
    static RectTransform& Box(SceneObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
        SceneObject& o = CreateObject(name, &parent.transform());
        RectTransform& rt = RectTransform::Of(o);
        // Anchors and pivot keep their defaults, and the tests rely on these being the centre: {0,
        // -600} with size {200, 200} under a full-screen canvas covers x 440..640, y 260..460.
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(centre);
        return rt;
    }
    static Button& MakeButton(SceneObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
        SceneObject& o = Box(parent, name, centre, size).gameObject();
        // The Image is what a raycast finds, not the Button: the hit test below disables A's Image
        // and A is no longer hit, though its Button is still there.
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
    // Pointer positions are y down: a UI point (540 + dx, 960 + dy) is pointer (540 + dx, 960 - dy).
    static Vec2 Pointer(Vec2 fromCentreUi) { return {540 + fromCentreUi.x, 960 - fromCentreUi.y}; }
    // A miss comes back as the string "none", so hits and misses compare alike; no object in a hit
    // test may take that name.
    static std::string HitName(Vec2 fromCentreUi) {
        Graphic* g = UI::RaycastPointer(Pointer(fromCentreUi));
        return g ? g->gameObject().name() : "none";
    }
    // Gives each pointer action a frame of its own, so a drag is handled move by move. Finger -1
    // stands for the mouse.
    void Step(Input::PointerAction a, Vec2 fromCentreUi, int finger = -1) {
        Input::InjectPointer(a, Pointer(fromCentreUi), finger);
        engine.Frame();
    }
};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

TEST_F(UiTest, AnchorsPivotAndSizeDeltaPlaceTheRectAndSurviveAParentResize) {
    SceneObject& canvas = MakeCanvas("canvas");
    // Panel: 400 x 200 centred on the screen, so it spans x 340..740, y 860..1060.
    RectTransform& panel = Box(canvas, "panel", {0, 0}, {400, 200});
    // The size is added to the span between the anchors, and the position offsets the pivot from
    // the anchor point. "stretch with margins" spans 400 x 200, so -20 gives 380 x 180 centred at
    // x 350, y 870. "top-right corner" starts from (740, 1060), moves its pivot to (730, 1050) and
    // reaches 50 back from there to (680, 1000).
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;             // world rect with the 400 x 200 panel
        Rect expectedWidePanel;    // after the panel grows to 600 x 200 (x 240..840)
    } cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
         {490, 935, 100, 50}, {490, 935, 100, 50}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
         {350, 870, 380, 180}, {250, 870, 580, 180}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50},
         {680, 1000, 50, 50}, {780, 1000, 50, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10},
         {345, 865, 10, 10}, {245, 865, 10, 10}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40},
         {340, 860, 400, 40}, {240, 860, 600, 40}},
    };
    std::vector<RectTransform*> made;
    for (const Case& c : cases) {
        RectTransform& rt = RectTransform::Of(CreateObject(c.name, &panel.transform()));
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.size);
        rt.SetAnchoredPosition(c.position);
        ExpectRect(rt.worldRect(), c.expected, c.name);
        made.push_back(&rt);
    }
    // Only the parent changes and no frame runs, so the children's rects must follow as soon as
    // they are read.
    panel.SetSizeDelta({600, 200});
    for (size_t i = 0; i < made.size(); ++i) {
        ExpectRect(made[i]->worldRect(), cases[i].expectedWidePanel, cases[i].name);
        // Compared exactly: the anchored position is an input to the layout, and a parent's resize
        // must not rewrite it.
        EXPECT_EQ(made[i]->anchoredPosition(), cases[i].position) << cases[i].name;
    }
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
    SceneObject& canvas = MakeCanvas("canvas");
    RectTransform& box = Box(canvas, "box", {0, 0}, {100, 100});
    box.SetAnchors({0, 1}, {0, 1});  // top-left of the screen
    box.SetAnchoredPosition({60, -60});
    // The anchor is the screen's top-left corner, (0, 1920) with y up, so {60, -60} lands at (60,
    // 1860).
    EXPECT_EQ(box.worldPosition(), Vec3(60, 1860, 0));
    box.transform().SetPosition({200, 1700, 0});  // as an animation would
    // Worked back from the new place: 200 - 0 and 1700 - 1920. The same point is pointer y 1920 -
    // 1700 = 220 on the next line.
    EXPECT_EQ(box.anchoredPosition(), Vec2(200, -220));
    EXPECT_TRUE(box.ContainsPointer({200, 220}));
}

TEST_F(UiTest, HitTestTakesTheTopmostActiveRaycastTarget) {
    SceneObject& back = MakeCanvas("back", 5);
    SceneObject& front = MakeCanvas("front", 0);
    Button& a = MakeButton(front, "A", {0, 0}, {300, 300});
    Button& b = MakeButton(front, "B", {100, 0}, {300, 300});      // later sibling, overlaps A
    MakeButton(back, "Top", {-100, -200}, {200, 200});              // created first, sorts higher
    Box(a.gameObject(), "A-label", {-100, 100}, {50, 50}).gameObject().AddComponent<TextLabel>();

    // A reaches x 150 and B starts at x -50, so both hold this point and the later sibling wins.
    EXPECT_EQ(HitName({100, 0}), "B");
    EXPECT_EQ(HitName({-100, 0}), "A");
    EXPECT_EQ(HitName({-100, 100}), "A-label");  // a child is above its parent
    // Inside both A (down to y -150) and Top (up to y -100); sorting order 5 beats 0 although
    // Top's canvas was created first.
    EXPECT_EQ(HitName({-100, -125}), "Top");
    EXPECT_EQ(HitName({0, 400}), "none");

    // Clearing the raycast target, deactivating the object and disabling the Image each take a
    // graphic out of the hit test, and the pointer then falls through to what lies below.
    b.GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(HitName({100, 0}), "A");
    b.GetComponent<Image>()->SetRaycastTarget(true);
    b.gameObject().SetActive(false);
    EXPECT_EQ(HitName({100, 0}), "A");
    a.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitName({-100, 0}), "none");
    // Disabling a component does not reach the children, unlike SetActive on the object: A's label
    // is still hit.
    EXPECT_EQ(HitName({-100, 100}), "A-label");
    // The group switches off everything under its own canvas, label included, and leaves the other
    // canvas alone.
    front.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    EXPECT_EQ(HitName({-100, 100}), "none");
    EXPECT_EQ(HitName({-100, -125}), "Top");
    back.SetActive(false);
    EXPECT_EQ(HitName({-100, -125}), "none");
}

TEST_F(UiTest, PointerOverUiForTouchesAndForTheMouse) {
    SceneObject& canvas = MakeCanvas("canvas");
    MakeButton(canvas, "button", {0, 600}, {200, 100});
    // A viewport clips its content: the part of this image outside it is not UI.
    RectTransform& viewport = Box(canvas, "viewport", {0, -600}, {200, 200});
    viewport.SetClipsChildren(true);
    // The image covers y -900..-300 from the screen centre, but the viewport shows only
    // -700..-500. The viewport has no graphic of its own, so only this image can be hit there.
    Box(viewport.gameObject(), "tall", {0, 0}, {200, 600}).gameObject().AddComponent<Image>();

    const Vec2 onButton = Pointer({0, 600}), offUi = Pointer({0, 0});
    EXPECT_TRUE(UI::IsPointerOverUI(onButton));
    EXPECT_FALSE(UI::IsPointerOverUI(offUi));
    EXPECT_TRUE(UI::IsPointerOverUI(Pointer({0, -650})));   // inside the viewport
    EXPECT_FALSE(UI::IsPointerOverUI(Pointer({0, -800})));  // clipped away

    Input::InjectPointer(Input::PointerAction::Move, offUi);  // a hovering mouse
    engine.Frame();
    // Without an argument the check uses the current pointer, so the injected move needs its frame
    // first.
    EXPECT_FALSE(UI::IsPointerOverUI());
    Input::InjectPointer(Input::PointerAction::Move, onButton);
    engine.Frame();
    EXPECT_TRUE(UI::IsPointerOverUI());

    Input::InjectPointer(Input::PointerAction::Down, offUi, 1);
    Input::InjectPointer(Input::PointerAction::Down, onButton, 2);
    engine.Frame();
    // An assertion that stops the test, as Touches()[0] is read below.
    ASSERT_EQ(Input::TouchCount(), 2);
    // One touch on the UI is enough: finger 1 is off it and finger 2 on the button.
    EXPECT_TRUE(UI::IsPointerOverUI(Input::Touches()));
    // Touches are listed in the order pressed, so the first is finger 1, off the UI.
    EXPECT_FALSE(UI::IsPointerOverUI(std::vector<Input::Touch>{Input::Touches()[0]}));
    // No touches means not over the UI, even though the mouse was last moved onto the button.
    EXPECT_FALSE(UI::IsPointerOverUI(std::vector<Input::Touch>{}));
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameEnabledInteractableButton) {
    using A = Input::PointerAction;
    struct Case {
        const char* name;
        std::vector<std::pair<A, Vec2>> steps;  // from the screen centre, UI y up
        bool interactable, enabled;
        // Counts for button A alone. Down and up still reach a button that is not interactable or
        // is disabled; only the click is withheld. A release elsewhere still gives A its up, and a
        // press that began on B gives A nothing.
        int clicks, downs, ups;
    } cases[] = {
        {"tap", {{A::Down, {0, 0}}, {A::Up, {0, 0}}}, true, true, 1, 1, 1},
        {"tap by a finger", {{A::Down, {0, 0}}, {A::Up, {5, 5}}}, true, true, 1, 1, 1},
        {"down on A, up on B", {{A::Down, {0, 0}}, {A::Move, {0, 300}}, {A::Up, {0, 300}}}, true, true, 0, 1, 1},
        {"dragged out and back", {{A::Down, {0, 0}}, {A::Move, {0, 600}}, {A::Move, {0, 0}}, {A::Up, {0, 0}}}, true, true, 0, 1, 1},
        {"not interactable", {{A::Down, {0, 0}}, {A::Up, {0, 0}}}, false, true, 0, 1, 1},
        {"component disabled", {{A::Down, {0, 0}}, {A::Up, {0, 0}}}, true, false, 0, 1, 1},
        {"down on B, up on A", {{A::Down, {0, 300}}, {A::Up, {0, 0}}}, true, true, 0, 0, 0},
    };
    int caseIndex = 0;
    for (const Case& c : cases) {
        SceneObject& canvas = MakeCanvas("canvas");
        Button& a = MakeButton(canvas, "A", {0, 0}, {200, 200});
        MakeButton(canvas, "B", {0, 300}, {200, 200});
        a.SetInteractable(c.interactable);
        a.SetEnabled(c.enabled);
        int clicks = 0, downs = 0, ups = 0;
        a.onClick.AddListener([&] { ++clicks; });
        a.onPointerDown.AddListener([&] { ++downs; });
        a.onPointerUp.AddListener([&] { ++ups; });
        // Picks the "tap by a finger" row by its index, so a row inserted before it must shift
        // this number too.
        const int finger = caseIndex++ == 1 ? 4 : -1;
        for (const auto& [action, where] : c.steps) Step(action, where, finger);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(downs, c.downs) << c.name;
        EXPECT_EQ(ups, c.ups) << c.name;
        // Holds for every row, also when the release lands on B: a button must not stay pressed.
        EXPECT_FALSE(a.isPressed()) << c.name;
        // The listeners refer to this pass's counters, and the next pass puts its buttons in the
        // same place, so these must be gone first.
        Destroy(canvas);
        engine.Frame();
    }
}

TEST_F(UiTest, ListenersAreRemovedByIdOrByTargetAndOperation) {
    struct Counter : Component {
        int hits = 0;
        void Hit() { ++hits; }
    };
    SceneObject& canvas = MakeCanvas("canvas");
    Button& button = MakeButton(canvas, "A", {0, 0}, {200, 200});
    Counter& counter = canvas.AddComponent<Counter>();
    int lambdaHits = 0;
    // A lambda cannot be compared with another, so the id is the only handle for removing it.
    const auto id = button.onClick.AddListener([&] { ++lambdaHits; });
    button.onClick.AddListener(&counter, &Counter::Hit);
    // Adding the same target and method again keeps both copies, so one click counts 2.
    button.onClick.AddListener(&counter, &Counter::Hit);
    button.Click();
    EXPECT_EQ(counter.hits, 2);
    EXPECT_TRUE(button.onClick.RemoveListener(&counter, &Counter::Hit));  // one copy only
    EXPECT_TRUE(button.onClick.RemoveListener(id));
    EXPECT_FALSE(button.onClick.RemoveListener(id));
    button.Click();
    // One copy is left after the removal: 2 + 1 = 3, while the lambda stays at 1.
    EXPECT_EQ(counter.hits, 3);
    EXPECT_EQ(lambdaHits, 1);
    Destroy(counter);  // a destroyed target is skipped, not called
    button.Click();
    EXPECT_EQ(counter.hits, 3);
}

// Members are initialised in the order declared, after the base class has built the engine. The
// canvas, view and scroll view must therefore stay above the content, whose initialiser uses them.
struct ScrollFixture : UiTest {
    // A 400 x 400 viewport at the screen centre; 400 x 1200 content anchored to its top.
    SceneObject& canvas = MakeCanvas("canvas");
    RectTransform& view = Box(canvas, "view", {0, 0}, {400, 400});
    ScrollView& scroll = view.gameObject().AddComponent<ScrollView>();
    RectTransform& content = [this]() -> RectTransform& {
        RectTransform& c = Box(view.gameObject(), "content", {0, 0}, {400, 1200});
        c.SetAnchors({0.5f, 1}, {0.5f, 1});
        // With anchor and pivot both on the top edge, position {0, 0} puts the content's top on
        // the viewport's top, y 1160, and scrolling down moves it up from there.
        c.SetPivot({0.5f, 1});
        c.SetAnchoredPosition({0, 0});
        scroll.SetContent(&c);
        view.gameObject().AddComponent<Image>();  // the viewport catches presses between items
        return c;
    }();
    float ContentTop() { return content.worldRect().yMax(); }
};

TEST_F(ScrollFixture, NormalisedPositionClampsAndMovesTheContent) {
    const float viewTop = 960 + 200, viewBottom = 960 - 200;
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);  // top aligned
    // The content is 800 taller than the viewport, so its top sits at 1160 + (1 - position) * 800:
    // 0.5 gives 1560 and 0 gives 1960, where its bottom meets the viewport's. Values outside 0..1
    // clamp to the nearer end.
    struct Case { float set, expected, contentTop; } cases[] = {
        {0, 0, viewBottom + 1200}, {0.5f, 0.5f, viewTop + 400}, {1.5f, 1, viewTop},
        {-0.5f, 0, viewBottom + 1200}, {1, 1, viewTop},
    };
    for (const Case& c : cases) {
        scroll.SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll.verticalNormalizedPosition(), c.expected, 1e-4f) << c.set;
        EXPECT_NEAR(ContentTop(), c.contentTop, 1e-2f) << c.set;
    }
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0);  // fits: never moves
    scroll.SetHorizontalNormalizedPosition(1);
    // The content is as wide as the viewport, so its left edge stays at 540 - 200 = 340.
    EXPECT_NEAR(content.worldRect().x, 340, 1e-3f);

    SceneObject& barObject = Box(canvas, "bar", {300, 0}, {20, 400}).gameObject();
    Scrollbar& bar = barObject.AddComponent<Scrollbar>();
    bar.SetDirection(Scrollbar::Direction::BottomToTop);
    scroll.SetVerticalScrollbar(&bar);
    // The bar takes over the view's position when attached; this is 1 because the last row above
    // left it there.
    EXPECT_FLOAT_EQ(bar.value(), 1);
    EXPECT_NEAR(bar.size(), 400.0f / 1200.0f, 1e-4f);
    bar.SetValue(0.25f);  // the bar drives the view
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.25f, 1e-4f);
}

TEST_F(ScrollFixture, DraggingScrollsAndCancelsTheClickOfTheButtonUnderThePress) {
    // Inertia could carry the content on after the release, and the positions below are exact.
    scroll.SetInertia(false);
    SceneObject& item = Box(content.gameObject(), "item", {0, -100}, {300, 100}).gameObject();
    // The {0, -100} given to Box is kept and now counts from the content's top edge, so the item's
    // centre is at y 1160 - 100 = 1060.
    item.GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    item.AddComponent<Image>();
    Button& button = item.AddComponent<Button>();
    int clicks = 0, ups = 0;
    button.onClick.AddListener([&] { ++clicks; });
    button.onPointerUp.AddListener([&] { ++ups; });

    const Vec2 itemCentre{0, 200 - 100};  // 100 below the viewport's top
    Step(Input::PointerAction::Down, itemCentre);
    Step(Input::PointerAction::Move, itemCentre + Vec2{0, 60});
    Step(Input::PointerAction::Move, itemCentre + Vec2{0, 150});
    EXPECT_EQ(ups, 1);  // let go when the drag began
    Step(Input::PointerAction::Up, itemCentre + Vec2{0, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ups, 1);
    EXPECT_NEAR(ContentTop(), 1160 + 150, 1e-2f);
    // The content follows the pointer one for one from the press, with no drag threshold taken
    // off: 150 of the 800 hidden units gives 0.8125.
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 150.0f / 800.0f, 1e-4f);

    // Dragging past the end stops at the end.
    Step(Input::PointerAction::Down, {0, 0});
    // A move of 1040, to pointer y -80 above the screen, while only 650 units are left to scroll.
    Step(Input::PointerAction::Move, {0, 2000 - 960});
    Step(Input::PointerAction::Up, {0, 2000 - 960});
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
}

}  // namespace

namespace {

struct Frame {
    std::vector<uint8_t> rgba;
    // Takes pointer coordinates, as the rows run from the top, four bytes a pixel: {200, 160}
    // starts at byte (160 * 1080 + 200) * 4 = 692000. The point must lie within the 1080 x 1920
    // frame.
    Color At(Vec2 pointer) const {
        const uint8_t* p = &rgba[(size_t(pointer.y) * 1080 + size_t(pointer.x)) * 4];
        return Color::RGBA(p[0], p[1], p[2], p[3]);
    }
};

// Alpha is not compared. The tolerance lets a channel be off by up to 12 steps of 255.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

TEST_F(UiTest, CanvasesDrawInTheOverlayUprightClippedAndInOrder) {
    VideoSystem& video = engine.AddSystem<VideoSystem>(VideoOptions{});
    ASSERT_TRUE(video.ready());
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    SceneObject& canvas = MakeCanvas("canvas");
    // Near the top of the screen in UI terms: y up, so pointer y 160 is UI y 1760.
    Box(canvas, "top", {-340, 800}, {200, 200}).gameObject().AddComponent<Image>().SetColor(red);
    RectTransform& view = Box(canvas, "view", {0, 0}, {200, 200});
    view.SetClipsChildren(true);
    Box(view.gameObject(), "tall", {0, 0}, {100, 800}).gameObject().AddComponent<Image>().SetColor(blue);
    SceneObject& over = MakeCanvas("over", 1);
    Box(over, "cover", {50, 0}, {100, 100}).gameObject().AddComponent<Image>().SetColor(green);
    // Lies outside every sampled pixel: it puts text with a non-ASCII character through the
    // drawing, but its look is not checked.
    Box(canvas, "label", {0, -400}, {600, 120}).gameObject().AddComponent<TextLabel>().SetText("90\u00B0");

    engine.Frame();
    const Frame f{video.CaptureFrame()};
    // Must hold before any pixel is read, since At indexes by these dimensions.
    ASSERT_EQ(f.rgba.size(), size_t(1080) * 1920 * 4);
    EXPECT_TRUE(Near(f.At({200, 160}), red));
    // The mirrored point: a picture drawn upside down would be red here.
    EXPECT_FALSE(Near(f.At({200, 1920 - 160}), red));
    EXPECT_TRUE(Near(f.At({540, 960 - 90}), blue));   // inside the viewport
    EXPECT_FALSE(Near(f.At({540, 960 - 150}), blue)); // the content beyond it is clipped
    // The cover spans x 540..640, so x 560 lies in it and in the blue strip, which spans 490..590.
    EXPECT_TRUE(Near(f.At({560, 960}), green));       // the later canvas covers the earlier one
}

}  // namespace
