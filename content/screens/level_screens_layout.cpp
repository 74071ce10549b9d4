// Layouts of the screens around play: the HUD, the pause transition, the two result screens and
// the hearts window (plain stand-ins of the level screens).
#include "content/screens/screen_kit.h"
#include "content/screens/screen_layouts.h"

namespace lumen::content {

using namespace kit;

namespace {

// A shaded screen with a card in the middle that pops in; the card is returned.
SceneObject& CardScreen(View& view, Vec2 cardMin, Vec2 cardMax, float delay) {
    SceneObject& root = view.gameObject();
    // The shade is made before the card so that it lies behind it.
    Image& shade = Panel(root, "Shade", kShade);
    SceneObject& card = Element(root, "Card", cardMin, cardMax);
    Panel(card, "Face", kCard, 48);
    view.m_Delay = delay;
    // Shade and card animate in the same group. The fade ends at kShade.a, not 1, so the shade
    // settles at the opacity of its own colour; the card grows from 60% of its size over 0.35
    // seconds.
    view.m_AnimationObjects = {{{Fade(shade.gameObject(), 0, kShade.a, 0.25f), Pop(card, 0.6f, 0.35f)}, false}};
    return card;
}

}  // namespace

// Builds the bar and the hint as separate children of the root, so the bar can slide in while the
// hint fades in its place. The buttons are only referenced here; what they do is up to Hud.
Hud& BuildHud(SceneObject& layer, const FlowEvents& events) {
    auto& hud = AddView<Hud>(layer, "Hud");
    SceneObject& root = hud.gameObject();
    hud.m_PauseEvent = events.pause;
    // Both anchors lie on the top edge, so the bar spans the full width and hangs 330 units down
    // from it.
    SceneObject& top = Element(root, "TopBar", {0, 1}, {1, 1}, {0, -330}, {0, 0});
    hud.m_BackButton = Ref<ScreenButton>(MakeButton(top, "BackButton", "\u2190", {0.1f, 0.72f}, {120, 120}, kInk));
    hud.m_RestartButton = Ref<ScreenButton>(MakeButton(top, "RestartButton", "\u21BA", {0.24f, 0.72f}, {120, 120}, kInk));
    hud.m_LevelDisplay = Ref<TextLabel>(Label(top, "LevelDisplay", "LEVEL 1", 70, kInk, {0.33f, 0.55f}, {0.67f, 0.9f}, true));
    hud.m_InstructionsButton = Ref<ScreenButton>(MakeButton(top, "InstructionsButton", "?", {0.76f, 0.72f}, {120, 120}, kInk));
    hud.m_TipsButton = Ref<ScreenButton>(MakeButton(top, "TipsButton", "HINT", {0.9f, 0.72f}, {150, 120}));
    // Starts empty, in the strip of the bar below the buttons.
    hud.m_TipText = Ref<TextLabel>(Label(top, "TipText", "", 42, kGold, {0.04f, 0.05f}, {0.96f, 0.42f}));
    TextLabel& hint = Label(root, "InstructonObject", "Drag anywhere to aim \u00B7 release to shoot", 46, kInk,
                            {0.04f, 0.02f}, {0.96f, 0.07f});
    hud.m_InstructonObject = Ref<SceneObject>(hint.gameObject());
    hud.m_Delay = 0;
    // EntryOnly clears the exit flag of both entries, so they animate when the HUD appears but not
    // when it leaves.
    hud.m_AnimationObjects = {{{EntryOnly(Slide(top, Dir::Up, Dir::Up, 0.4f)), EntryOnly(Fade(hint.gameObject(), 0, 1, 0.6f))}, false}};
    return hud;
}

// This card carries text and no buttons; the view gets just the continue and quit events.
PauseMenu& BuildPauseMenu(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<PauseMenu>(layer, "PauseMenu");
    SceneObject& card = CardScreen(view, {0.18f, 0.44f}, {0.82f, 0.56f}, 0.45f);
    Label(card, "Text", "One moment", 64, kInk, {0.05f, 0.1f}, {0.95f, 0.9f}, true);
    view.m_ContinueEvent = events.next;
    view.m_QuitEvent = events.back;
    return view;
}

LevelCompleteScreen& BuildLevelCompleteScreen(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<LevelCompleteScreen>(layer, "LevelCompleteScreen");
    SceneObject& card = CardScreen(view, {0.12f, 0.4f}, {0.88f, 0.6f}, 0.35f);
    Label(card, "Title", "WELL PLAYED", 84, kGold, {0.05f, 0.55f}, {0.95f, 0.85f}, true);
    // The text is left empty here and the view holds the reference to fill it.
    view.m_StarsText = Ref<TextLabel>(Label(card, "StarsText", "", 72, kGold, {0.05f, 0.15f}, {0.95f, 0.45f}));
    view.m_NextLevelEvent = events.next;
    view.m_BackEvent = events.back;
    return view;
}

GameOverScreen& BuildGameOverScreen(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<GameOverScreen>(layer, "GameOverScreen");
    SceneObject& card = CardScreen(view, {0.12f, 0.4f}, {0.88f, 0.6f}, 0.35f);
    Label(card, "Title", "SO CLOSE", 84, kGold, {0.05f, 0.55f}, {0.95f, 0.85f}, true);
    Label(card, "Text", "Try again", 48, kInk, {0.05f, 0.15f}, {0.95f, 0.45f});
    // The same event asset serves as "next level" on the complete screen, so the event alone does
    // not tell a retry from an advance.
    view.m_PlayAgainEvent = events.next;
    view.m_ExitEvent = events.back;
    return view;
}

// Takes no flow events, unlike the other builders here: BACK is the window's one control, and the
// view gets it by reference along with the two texts.
HeartsCountControler& BuildHeartsCountControler(SceneObject& layer) {
    auto& view = AddView<HeartsCountControler>(layer, "HeartsCountControler");
    SceneObject& card = CardScreen(view, {0.12f, 0.36f}, {0.88f, 0.64f}, 0.35f);
    Label(card, "Title", "OUT OF HEARTS", 72, kGold, {0.05f, 0.78f}, {0.95f, 0.95f}, true);
    Picture(card, "Heart", "heart", {0.4f, 0.6f}, {110, 110}, kHeart);
    // "x0" and the empty timer below are just the starting texts of labels the view holds.
    view.m_HeartsText = Ref<TextLabel>(Label(card, "HeartsText", "x0", 64, kInk, {0.48f, 0.52f}, {0.7f, 0.68f}, true));
    view.m_TimerText = Ref<TextLabel>(Label(card, "TimerText", "", 48, kInk, {0.05f, 0.34f}, {0.95f, 0.46f}));
    view.m_BackButton = Ref<ScreenButton>(MakeButton(card, "BackButton", "BACK", {0.5f, 0.16f}, {380, 120}, kInk));
    return view;
}

}  // namespace lumen::content
