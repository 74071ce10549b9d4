// Tab buttons (switch animations that overlap and still end at their rest values, a switch only
// on a change, the index action at once) and select buttons (one selected per group, locked
// items that only call their action, the stored unlock).
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/controls/SelectButton.h"
#include "CoreGameplay/controls/TabButton.h"
#include "tests/support/controls_fixture.h"
#include "platform/prefs.h"
#include "platform/render2d.h"

namespace lumen::testing_controls {
namespace {

// The off values are what MakeTab gives the objects; the on values go into the tab's Active
// fields. Each pair differs, so a part that fails to switch shows up.
const Vec3 kOffPos{0, 0, 0}, kOnPos{0, 30, 0};
const Vec3 kOffSize{1, 1, 1}, kOnSize{1.3f, 1.3f, 1};
const Color kOffColor{0.5f, 0.5f, 0.5f, 1}, kOnColor{1, 0.8f, 0.2f, 1};
constexpr float kOffWidth = 200, kOnWidth = 320, kHeight = 120;

// Plain pointers to one tab and the parts it changes. They own nothing and hold as long as the
// scene objects live.
struct Tab {
    TabButton* button;
    SceneObject* inner;
    SceneObject* on;
    SceneObject* off;
    Image* icon;
    TextLabel* label;
};

struct TabTest : ControlsTest {
    // Builds a tab in its off look with every kind of switch turned on. The fields are filled
    // before any frame runs, since the tab takes its off values from the objects.
    Tab MakeTab(const std::string& name, Vec2 centre = {0, 0}) {
        SceneObject& o = CreateObject(name, &view.transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.SetSizeDelta({kOffWidth, kHeight});
        rt.SetAnchoredPosition(centre);
        o.AddComponent<Image>();
        o.AddComponent<Button>();
        SceneObject& inner = CreateObject("Inner", &o.transform());
        inner.transform().SetLocalPosition(kOffPos);
        SceneObject& on = CreateObject("On", &o.transform());
        SceneObject& off = CreateObject("Off", &o.transform());
        // Matches the off state the tab starts in; the first switch swaps the two images.
        on.SetActive(false);
        // The icon has an image and a text: only the image fades.
        SceneObject& icon = CreateObject("Icon", &inner.transform());
        Image& image = icon.AddComponent<Image>();
        image.SetColor(kOffColor);
        TextLabel& label = icon.AddComponent<TextLabel>();
        label.SetColor(kOffColor);
        TabButton& tab = o.AddComponent<TabButton>();
        tab.m_ActiveObject = Ref<SceneObject>(inner);
        tab.m_OnImage = Ref<SceneObject>(on);
        tab.m_OffImage = Ref<SceneObject>(off);
        tab.m_ToggleSetImage = tab.m_ToggleSetPosition = tab.m_ToggleSetSize = tab.m_ToggleRectTransform = true;
        // The parts thus end at different times: 18 frames for the move, 30 for the width and 60
        // for the colour. The tests run 70 frames to have them all finished.
        tab.m_AnimationDuration = 0.3f;  // the width still takes 0.5 s and the colour 1 s
        tab.m_HideObject = Ref<SceneObject>(icon);
        tab.ActivePosition = kOnPos;
        tab.ActiveSize = kOnSize;
        tab.ActiveX = kOnWidth;
        tab.ActiveColor = kOnColor;
        return {&tab, &inner, &on, &off, &image, &label};
    }
    static Vec2 Size(const Tab& t) { return t.button->GetComponent<RectTransform>()->sizeDelta(); }
};

// Compares for exact equality, so it holds once the animations have ended on their final values,
// not while they run.
void ExpectLook(const Tab& t, bool on, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(t.on->activeSelf(), on);
    EXPECT_EQ(t.off->activeSelf(), !on);
    EXPECT_EQ(t.inner->transform().localPosition(), on ? kOnPos : kOffPos);
    EXPECT_EQ(t.inner->transform().localScale(), on ? kOnSize : kOffSize);
    EXPECT_EQ(TabTest::Size(t), (Vec2{on ? kOnWidth : kOffWidth, kHeight}));
    EXPECT_EQ(t.icon->color(), on ? kOnColor : kOffColor);
    EXPECT_EQ(t.label->color(), kOffColor) << "the text beside a faded image keeps its colour";
}

TEST_F(TabTest, OnThenOffWhileTheSwitchRunsEndsAtTheRestValues) {
    Tab t = MakeTab("Page1");
    Step();  // before the first frame: the off state is captured
    t.button->Enabled(true);
    // Six frames are 0.1 s of the 0.3 s move, so the position has to lie strictly between its two
    // ends.
    Steps(6);
    EXPECT_GT(t.inner->transform().localPosition().y, kOffPos.y) << "the move is under way";
    EXPECT_LT(t.inner->transform().localPosition().y, kOnPos.y);
    EXPECT_GT(Size(t).x, kOffWidth);
    t.button->Enabled(false);
    EXPECT_FALSE(t.on->activeSelf()) << "the images swap at once";
    // Twelve frames after the switch back its 30-frame width change is still running, so the
    // height is checked in mid-animation.
    Steps(12);
    EXPECT_EQ(Size(t).y, kHeight) << "only the width moves";
    Steps(60);  // past the later colour fade's full second
    ExpectLook(t, false, "after both switches");

    t.button->Enabled(true);
    Steps(70);
    ExpectLook(t, true, "on");
}

TEST_F(TabTest, OnlyADifferentValueSwitches) {
    Tab t = MakeTab("Page1");
    Step();
    t.button->Enabled(false);
    Steps(70);
    ExpectLook(t, false, "off when already off: nothing moved");
    t.button->Enabled(true);
    Steps(70);
    // Hidden by hand as a probe: a switch that played again would show the image, so it staying
    // hidden proves the repeated value did nothing.
    t.on->SetActive(false);
    t.button->Enabled(true);
    EXPECT_FALSE(t.on->activeSelf()) << "the second on plays nothing";
}

TEST_F(TabTest, SwitchedBeforeItsFirstFrameOrHiddenMidSwitchItStillEndsRight) {
    // The owner makes a row of tabs and switches one on in the same frame.
    Tab early = MakeTab("Page1");
    // No frame has run since the tab was made, so the off values must be taken before this switch
    // changes anything. Otherwise the way back would end at the on look.
    early.button->Enabled(true);
    Steps(70);
    ExpectLook(early, true, "switched on before its first frame");
    early.button->Enabled(false);
    Steps(70);
    ExpectLook(early, false, "and back: the rest values are the authored ones");

    early.button->Enabled(true);
    // Five frames in, none of the animations has finished. Hiding the view cuts them off, and a
    // single frame after it shows again the tab must stand at its end values rather than go on
    // from where it was.
    Steps(5);
    view.SetActive(false);
    Step();
    view.SetActive(true);
    Step();
    ExpectLook(early, true, "hidden mid-switch");
    view.SetActive(false);
    early.button->Enabled(false);
    view.SetActive(true);
    // No step lies between showing the view and this check, so the new look has to be in place
    // without waiting for a frame.
    ExpectLook(early, false, "switched while hidden");
}

TEST_F(TabTest, AClickCallsTheIndexActionAtOnce) {
    Tab t = MakeTab("Page2");
    Step();
    std::vector<int> got;
    Tap(*t.button);
    EXPECT_EQ(Selections(), 1) << "no action set: the sound still plays";
    t.button->SetData(2, false, [&](int i) { got.push_back(i); });
    Tap(*t.button);
    EXPECT_EQ(got, std::vector<int>{2});
    // The first step is frame 1 and a tap takes two frames, press and release, so the clicks fall
    // in frames 3 and 5. The first is traced although no action was set.
    EXPECT_EQ(TracedAt("click Page2"), (std::vector<int>{3, 5}));
    EXPECT_FALSE(t.button->Enabled()) << "the owner decides which tab is on";
    // Longer than the 12 frames a plain button waits, so a delayed second call would have come by
    // now.
    Steps(15);
    EXPECT_EQ(got.size(), 1u) << "no delayed run besides";
}

// Fixture for select buttons. The two sprites and two colours tell a selected item from a
// deselected one.
struct SelectTest : ControlsTest {
    const std::shared_ptr<Sprite> normal = Sprite::FromPixels("normal", 1, 1, {200, 200, 200, 255}, 1.0f);
    const std::shared_ptr<Sprite> picked = Sprite::FromPixels("picked", 1, 1, {40, 40, 40, 255}, 1.0f);
    const Color kDeselected{0.2f, 0.2f, 0.2f, 1}, kSelected{1, 1, 1, 1};

    SelectButton& Item(SceneObject& group, const std::string& name, float x) {
        SelectButton& b = MakeButton<SelectButton>(name, {x, 0}, {150, 150}, &group);
        b.m_DefaultSprite = normal;
        b.m_PressedSprite = picked;
        b.m_DefaultColor = kDeselected;
        b.m_PressedColor = kSelected;
        SceneObject& label = CreateObject("Label", &b.transform());
        // The label lies over the button and would otherwise be a target for the pointer itself.
        // The price and the coin are taken out of the way likewise.
        label.AddComponent<TextLabel>().SetRaycastTarget(false);
        // One object serves as both the part that changes colour and the name text, so a selection
        // can be read from the label's colour.
        b.m_ColorObject = Ref<SceneObject>(label);
        b.m_DisplayText = Ref<TextLabel>(label.GetComponent<TextLabel>());
        SceneObject& price = CreateObject("Price", &b.transform());
        b.m_ValueText = Ref<TextLabel>(price.AddComponent<TextLabel>());
        price.GetComponent<TextLabel>()->SetRaycastTarget(false);
        SceneObject& coin = CreateObject("Coin", &b.transform());
        b.m_ValueImage = Ref<Image>(coin.AddComponent<Image>());
        coin.GetComponent<Image>()->SetRaycastTarget(false);
        SceneObject& lock = CreateObject("Lock", &b.transform());
        b.m_LockImage = Ref<SceneObject>(lock);
        return b;
    }
    // Wants the flag, the sprite and the colour to agree. Its opposite proves little, as one
    // mismatch is enough, so the tests check a deselected item part by part.
    static bool Selected(const SelectButton& b) {
        return b.IsSelected() && b.m_ButtonImage->sprite() == b.m_PressedSprite &&
               b.m_ColorObject->GetComponent<TextLabel>()->color() == b.m_PressedColor;
    }
};

TEST_F(SelectTest, OneSelectedPerGroupAndALockedItemOnlyCallsItsAction) {
    SceneObject& group = CreateObject("Page", &view.transform());
    // Wide enough for four items of 150 units set 200 apart, which leaves a gap between neighbours
    // so that a tap meets one of them.
    RectTransform::Of(group).SetSizeDelta({1000, 400});
    SelectButton& a = Item(group, "Cue1", -300);
    SelectButton& b = Item(group, "Cue2", -100);
    SelectButton& locked = Item(group, "Cue3", 100);
    SelectButton& hidden = Item(group, "Cue4", 300);
    std::vector<int> clicked;
    const auto onClick = [&](int i) { clicked.push_back(i); };
    a.SetData(0, 1, true, nullptr, nullptr, "", "Oak", onClick);
    b.SetData(1, 1, true, nullptr, nullptr, "", "Ash", onClick);
    // The third argument is the unlocked state. This item alone is locked, so its click has to
    // report index 2 and leave the selection as it is.
    locked.SetData(2, 1, false, nullptr, nullptr, "30", "Ebony", onClick);
    hidden.SetData(3, 1, true, nullptr, nullptr, "", "Teak", onClick);
    // Selected and then made inactive before any tap, so it can show that a new selection passes
    // over inactive members of the group.
    hidden.Select();
    hidden.gameObject().SetActive(false);
    Step();

    Tap(a);
    EXPECT_EQ(clicked, std::vector<int>{0}) << "the action runs at the click";
    EXPECT_TRUE(Selected(a));
    Tap(b);
    EXPECT_TRUE(Selected(b));
    EXPECT_FALSE(a.IsSelected());
    EXPECT_EQ(a.m_ButtonImage->sprite(), normal);
    EXPECT_EQ(a.m_ColorObject->GetComponent<TextLabel>()->color(), kDeselected);
    EXPECT_TRUE(Selected(hidden)) << "an inactive item keeps its look";
    EXPECT_EQ(Selections(), 2);

    Tap(locked);
    EXPECT_EQ(clicked, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(locked.IsSelected());
    EXPECT_TRUE(Selected(b)) << "a locked click changes no selection";
    EXPECT_EQ(Selections(), 2) << "and plays no sound";
    // Traced in the current frame, so a locked item's action runs at the click as well, without a
    // delay.
    EXPECT_EQ(TracedAt("click Cue3"), std::vector<int>{frame});
}

TEST_F(SelectTest, SetDataShowsThePriceOnlyWhileLockedAndUnlockIsStored) {
    SelectButton& item = Item(view, "Cue", 0);
    const auto coin = Sprite::FromPixels("coin", 1, 1, {255, 200, 0, 255}, 1.0f);
    const auto picture = Sprite::FromPixels("cue", 1, 1, {90, 60, 30, 255}, 1.0f);
    SceneObject& image = CreateObject("Picture", &item.transform());
    item.m_Image = Ref<Image>(image.AddComponent<Image>());
    // The price text, the price icon and the lock, in this order. They are expected to show and
    // hide together.
    const auto priceShown = [&] {
        return std::vector<bool>{item.m_ValueText->gameObject().activeSelf(), item.m_ValueImage->gameObject().activeSelf(),
                                 item.m_LockImage->activeSelf()};
    };
    item.SetData(3, 2, false, picture, coin, "45", "Maple", nullptr);
    EXPECT_EQ(priceShown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(item.Numner(), "45");
    EXPECT_EQ(item.MainSprite(), picture);
    EXPECT_EQ(item.m_ValueImage->sprite(), coin);
    EXPECT_EQ(item.m_DisplayText->text(), "Maple");
    // Unlocked now, but still given a price of 45, so it is the state and not an empty text that
    // hides the price.
    item.SetData(3, 2, true, nullptr, nullptr, "45", "Maple", nullptr);
    EXPECT_EQ(priceShown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(item.MainSprite(), picture) << "no picture given: the old one stays";
    EXPECT_EQ(item.m_ValueImage->sprite(), nullptr) << "the price icon takes what it is given";

    item.SetData(3, 2, false, nullptr, coin, "45", "Maple", nullptr);
    // Still 0 although the item was shown as unlocked a moment ago: SetData changes the display
    // and stores nothing.
    EXPECT_EQ(Prefs().GetInt("UnlockButton_2_3", 0), 0);
    item.Unlock();
    EXPECT_TRUE(item.IsUnlocked());
    // The key joins the second argument of SetData, 2, and then the index, 3, so equal indices
    // under different second arguments keep separate entries.
    EXPECT_EQ(Prefs().GetInt("UnlockButton_2_3", 0), 1);
    EXPECT_EQ(priceShown(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace lumen::testing_controls
