// Layouts of the small windows: the star-and-heart strip, splash, loading, instructions, the
// shop's confirmation pop-up and the notification pop-up.
#include <array>

#include "content/screens/screen_kit.h"
#include "content/screens/screen_layouts.h"

namespace lumen::content {

using namespace kit;

// Builds the strip that UiTemplate attaches to the menu, level selection and shop views as a
// supporting view. The heart label is stored in the view first, because the counter then copies
// that same reference: both write to one text.
UniversalView& BuildUniversalView(SceneObject& layer) {
    auto& view = AddView<UniversalView>(layer, "UniversalView");
    // Both anchors sit on the top edge, so the bar spans the full width and its offsets alone give
    // it a height of 150 units.
    SceneObject& bar = Element(view.gameObject(), "Bar", {0, 1}, {1, 1}, {0, -150}, {0, 0});
    SceneObject& stars = Box(bar, "Stars", {0.2f, 0.5f}, {300, 100});
    Panel(stars, "Pill", kDeep.WithAlpha(0.8f), 50, false);
    Picture(stars, "Icon", "star", {0.2f, 0.5f}, {76, 76}, kGold);
    // In the 300-wide box the icon covers 22 to 98 (centre 60, width 76) and the text runs from
    // 114 to 285, so a wider icon soon reaches the digits.
    view.m_StarCountText = Ref<TextLabel>(Label(stars, "StarCountText", "x0", 52, kInk, {0.38f, 0}, {0.95f, 1}, true));
    SceneObject& hearts = Box(bar, "Hearts", {0.8f, 0.5f}, {300, 100});
    Panel(hearts, "Pill", kDeep.WithAlpha(0.8f), 50, false);
    Picture(hearts, "Icon", "heart", {0.2f, 0.5f}, {76, 76}, kHeart);
    view.m_HeartCountText = Ref<TextLabel>(Label(hearts, "HeartCountText", "x0", 52, kInk, {0.38f, 0}, {0.95f, 1}, true));
    auto& counter = hearts.AddComponent<UIItemCountControler>();
    counter.m_TextObject = view.m_HeartCountText;
    counter.m_MaxCount = 5;  // the UI manager's most hearts
    view.m_HeartCounter = Ref<UIItemCountControler>(counter);
    // Shorter than the menus' delays: the strip is off before a menu shows it again.
    view.m_Delay = 0.4f;
    // Group 0 drops in from the top; group 1 leaves to and returns from the left.
    view.m_AnimationObjects = {{{Slide(bar, Dir::Up, Dir::Up, 0.4f)}, false},
                               {{Slide(bar, Dir::Left, Dir::Left, 0.4f)}, false}};
    return view;
}

namespace {
// The splash's art: its glow, then its three balls.
constexpr std::array<const char*, 4> kSplashArt = {"ring", "ball_cue", "ball_object", "ball_support"};
}  // namespace

// The span points into a constant array with static lifetime, so callers may keep it.
// BuildSplashScreen indexes the same array by position: a reordered entry changes which picture
// becomes the glow or a ball.
std::span<const char* const> SplashArt() { return kSplashArt; }

SplashScreen& BuildSplashScreen(SceneObject& layer) {
    auto& view = AddView<SplashScreen>(layer, "SplashScreen");
    SceneObject& root = view.gameObject();
    Panel(root, "Backdrop", kNight);
    SceneObject& glow = Picture(root, "Glow", kSplashArt[0], {0.5f, 0.56f}, {760, 760}, kTeal.WithAlpha(0.35f)).gameObject();
    // One box holds the three balls so that a single slide moves them together. At 520 wide their
    // centres fall near 88, 260 and 432, which leaves about 52 units between neighbours 120 wide.
    SceneObject& balls = Box(root, "Balls", {0.5f, 0.66f}, {520, 130});
    Picture(balls, "Cue", kSplashArt[1], {0.17f, 0.5f}, {120, 120});
    Picture(balls, "Gold", kSplashArt[2], {0.5f, 0.5f}, {120, 120});
    Picture(balls, "Violet", kSplashArt[3], {0.83f, 0.5f}, {120, 120});
    TextLabel& title = Label(root, "Title", "LUMEN DRIFT", 132, kGold, {0.05f, 0.5f}, {0.95f, 0.58f}, true);
    TextLabel& subtitle = Label(root, "Subtitle", "one table \u00B7 one shot", 52, kInk, {0.1f, 0.44f}, {0.9f, 0.49f});
    // Each animation is wrapped as entry-only, so none of these parts has an exit of its own. The
    // backdrop is in no group and simply stands behind them.
    view.m_AnimationObjects = {{{EntryOnly(Pop(title.gameObject(), 0.4f, 0.7f)),
                                 EntryOnly(Fade(subtitle.gameObject(), 0, 1, 0.9f)),
                                 EntryOnly(Slide(balls, Dir::Down, Dir::Down, 0.8f, Ease::BackEaseOut)),
                                 EntryOnly(Pop(glow, 0.2f, 1.2f, Ease::StrongEaseOut))},
                                false}};
    return view;
}

// UiTemplate builds this view after the menus and windows, so it is drawn over them; only the
// splash comes later.
LoadingScreen& BuildLoadingScreen(SceneObject& layer) {
    auto& view = AddView<LoadingScreen>(layer, "LoadingScreen");
    SceneObject& root = view.gameObject();
    Image& backdrop = Panel(root, "Backdrop", kNight);
    SceneObject& spinner = Box(root, "Image", {0.5f, 0.5f}, {180, 180});
    // The arc is a child of the box so that the two can be driven separately: the view holds the
    // box through m_Image, while the Pop below acts on the arc.
    Image& arc = Picture(spinner, "Arc", "spinner", {0.5f, 0.5f}, {180, 180}, kGold);
    TextLabel& label = Label(root, "Text", "Loading", 50, kInk, {0.1f, 0.39f}, {0.9f, 0.43f});
    view.m_Image = Ref<SceneObject>(spinner);
    // Slightly longer than the 0.5 exit slide below; keep it so when changing that duration.
    view.m_Delay = 0.55f;
    // The screen stands at once; on leaving, it lifts like a curtain off the level loaded behind it
    // while the spinner and its label shrink away.
    SceneObject& back = backdrop.gameObject();
    // Two slides share the backdrop because entry and exit need different durations: 0.01 coming
    // in, 0.5 going out.
    view.m_AnimationObjects = {{{EntryOnly(Slide(back, Dir::Up, Dir::Up, 0.01f)),
                                 ExitOnly(Slide(back, Dir::Up, Dir::Up, 0.5f, Ease::StrongEaseOut, Ease::StrongEaseIn)),
                                 Pop(arc.gameObject(), 0.3f, 0.3f), Pop(label.gameObject(), 0.3f, 0.3f)},
                                false}};
    return view;
}

InstructionsWindow& BuildInstructionsWindow(SceneObject& layer) {
    auto& view = AddView<InstructionsWindow>(layer, "InstructionsWindow");
    SceneObject& root = view.gameObject();
    Image& shade = Panel(root, "Shade", kShade);
    // Anchors are fractions of the parent, so the card takes 84% of the screen's width and 42% of
    // its height. Its children are placed in fractions of the card: the title's lower edge at 0.82
    // lands at 0.3 + 0.82 * 0.42, about 0.64 of the screen.
    SceneObject& card = Element(root, "Card", {0.08f, 0.3f}, {0.92f, 0.72f});
    Panel(card, "Face", kCard, 48);
    Label(card, "Title", "HOW TO PLAY", 76, kGold, {0.05f, 0.82f}, {0.95f, 0.95f}, true);
    Label(card, "Body",
          "Drag anywhere on the table to turn the cue around the white ball. Release to strike. "
          "Sink every golden ball with one shot, and keep the white and the violet balls on the table.",
          46, kInk, {0.08f, 0.3f}, {0.92f, 0.8f});
    view.m_Button = Ref<ScreenButton>(MakeButton(card, "Button", "GOT IT", {0.5f, 0.14f}, {420, 130}));
    view.m_Delay = 0.3f;
    // The fade ends at the shade's own alpha, not at 1, so the finished entry leaves the colour
    // Panel was given. Popping the card carries its text and button along.
    view.m_AnimationObjects = {{{Fade(shade.gameObject(), 0, kShade.a, 0.25f), Pop(card, 0.6f, 0.3f)}, false}};
    return view;
}

PopUpView& BuildPopUpView(SceneObject& layer) {
    auto& view = AddView<PopUpView>(layer, "PopUpView");
    SceneObject& root = view.gameObject();
    Image& shade = Panel(root, "Shade", kShade);
    SceneObject& card = Element(root, "Card", {0.12f, 0.34f}, {0.88f, 0.66f});
    Panel(card, "Face", kCard, 48);
    // Kept in m_Image so the view can reach it; the star given here is only its first picture. The
    // price star below is not kept and stays as built.
    view.m_Image = Ref<Image>(Picture(card, "Image", "star", {0.5f, 0.7f}, {220, 220}));
    Picture(card, "PriceStar", "star", {0.36f, 0.43f}, {70, 70}, kGold);
    // Centred at 0.43 of the card's height, the same as the price star, so the two read as one
    // line; move them together.
    view.m_ValueText = Ref<TextLabel>(Label(card, "ValueText", "0", 64, kInk, {0.42f, 0.37f}, {0.72f, 0.49f}, true));
    view.m_StarsText = Ref<TextLabel>(Label(card, "StarsText", "You have 0 stars", 40, kInk.WithAlpha(0.8f), {0.1f, 0.29f}, {0.9f, 0.36f}));
    view.m_ActionButton = Ref<ScreenButton>(MakeButton(card, "ActionButton", "UNLOCK", {0.5f, 0.16f}, {520, 120}));
    view.m_BackButton = Ref<ScreenButton>(MakeButton(card, "BackButton", "\u2715", {0.9f, 0.9f}, {100, 100}, kInk));
    view.m_Delay = 0.3f;
    view.m_AnimationObjects = {{{Fade(shade.gameObject(), 0, kShade.a, 0.25f), Pop(card, 0.6f, 0.3f)}, false}};
    return view;
}

// Returns a recipe, not an object: the function runs on the root of each instance. It captures
// nothing, so the template can be stored and used long after this call.
Template SpecialPopTemplate() {
    return {"SpecialPop", [](SceneObject& root) {
                RectTransform& rt = RectTransform::Of(root);
                // The root has no Element call to place it, so it anchors itself: a band from 10%
                // to 90% of the parent's width and 78% to 86% of its height, with zero offsets to
                // fill it exactly.
                rt.SetAnchors({0.1f, 0.78f}, {0.9f, 0.86f});
                rt.SetOffsets({}, {});
                Panel(root, "Face", kDeep.WithAlpha(0.92f), 60, false);
                auto& pop = root.AddComponent<SpecialPopController>();
                pop.m_ImageObject = Ref<Image>(Picture(root, "Image", "star", {0.1f, 0.5f}, {90, 90}));
                pop.m_TextObject = Ref<TextLabel>(Label(root, "Text", "", 46, kInk, {0.2f, 0.1f}, {0.95f, 0.9f}));
            }};
}

}  // namespace lumen::content
