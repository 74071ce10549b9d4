// Layouts of the screens around play: the HUD with its tips panel, the pause menu, the two
// result cards and the hearts window.
#include "content/screens/screen_kit.h"
#include "content/screens/screen_layouts.h"

namespace lumen::content {

using namespace kit;

namespace {

// A shaded screen with a card in the middle that pops in; the card is returned.
SceneObject& CardScreen(View& view, Vec2 cardMin, Vec2 cardMax, float delay) {
    // The shade is added before the card because later siblings draw on top. BuildGameOverScreen
    // looks up "Shade" and "Face" by name, so renaming either here would silently cost it its
    // retry areas.
    SceneObject& root = view.gameObject();
    Image& shade = Panel(root, "Shade", kShade);
    SceneObject& card = Element(root, "Card", cardMin, cardMax);
    Panel(card, "Face", kCard, 48);
    view.m_Delay = delay;
    // One group holds both animations. BuildPauseMenu appends to this group by index 0, so keep it
    // first if more are added.
    view.m_AnimationObjects = {{{Fade(shade.gameObject(), 0, kShade.a, 0.25f), Pop(card, 0.6f, 0.35f)}, false}};
    return card;
}

TextLabel& LeftLabel(SceneObject& parent, const char* name, std::string text, float size, Color color, Vec2 anchorMin,
                     Vec2 anchorMax, bool bold = false) {
    // Anchors are fractions of the parent's box, not of the screen. The label is returned so that
    // callers can adjust it or keep a Ref to it.
    TextLabel& label = Label(parent, name, std::move(text), size, color, anchorMin, anchorMax, bold);
    label.SetAlignment(TextAlignment::Left);
    return label;
}

// The tips panel at the foot of the screen, over the table's lower rail: a counter and one
// line per tip.
TipsControler& TipsPanel(SceneObject& root) {
    // The component sits on a full-size holder that stays active, and only the panel inside it is
    // switched off. Hiding the panel therefore never deactivates the component that has to show it
    // again.
    SceneObject& holder = Element(root, "TipContainer", {0, 0}, {1, 1});
    auto& tips = holder.AddComponent<TipsControler>();
    SceneObject& panel = Element(holder, "Tips", {0.03f, 0.012f}, {0.97f, 0.24f});
    Panel(panel, "Face", kDeep.WithAlpha(0.9f), 36, false);
    LeftLabel(panel, "Title", "TIPS", 40, kGold, {0.05f, 0.83f}, {0.5f, 0.97f}, true);
    TextLabel& count = Label(panel, "TipCountText", "0/0", 40, kGold, {0.6f, 0.83f}, {0.95f, 0.97f}, true);
    count.SetAlignment(TextAlignment::Right);
    tips.m_Contaier = Ref<SceneObject>(panel);
    tips.m_TipCountText = Ref<TextLabel>(count);
    // Bottom and top of each line as fractions of the panel, first tip uppermost. Each is 0.25
    // high with a gap of 0.01, and the first ends at 0.81, just under the title's 0.83.
    const float rows[][2] = {{0.56f, 0.81f}, {0.30f, 0.55f}, {0.04f, 0.29f}};
    const char* names[] = {"Tip1", "Tip2", "Tip3"};
    for (int i = 0; i < 3; ++i) {
        TextLabel& line = LeftLabel(panel, names[i], "", 36, kInk, {0.05f, rows[i][0]}, {0.95f, rows[i][1]});
        // A long tip may shrink from 36 down to 22 to fit its line.
        line.SetMinFontSize(22);
        // The order added is the order on screen, top to bottom; there are three lines, so a
        // fourth tip would need another row and name here.
        tips.m_TipTexts.emplace_back(line);
    }
    panel.SetActive(false);
    return tips;
}

}  // namespace

// Builds the play screen's controls in a bar along the top, with the aiming hint and the tips
// panel at the foot. It does not go through CardScreen, so it sets its own delay and animations at
// the end.
Hud& BuildHud(SceneObject& layer, const FlowEvents& events) {
    auto& hud = AddView<Hud>(layer, "Hud");
    SceneObject& root = hud.gameObject();
    hud.m_PauseEvent = events.pause;
    // Both anchors lie on the top edge, so the bar stays 250 units high on any screen while its
    // width follows the screen. The row at 0.56 puts button centres 140 units above the bar's
    // foot.
    SceneObject& top = Element(root, "TopBar", {0, 1}, {1, 1}, {0, -250}, {0, 0});
    const Vec2 button{108, 108};
    const float row = 0.56f;
    hud.m_BackButton = Ref<ScreenButton>(MakeButton(top, "BackButton", "\u2190", {0.07f, row}, button, kInk));
    hud.m_PauseButton = Ref<ScreenButton>(MakeButton(top, "PauseButton", "\u275A\u275A", {0.18f, row}, button, kInk));
    hud.m_RestartButton = Ref<ScreenButton>(MakeButton(top, "RestartButton", "\u21BA", {0.29f, row}, button, kInk));
    // The caption and the number below it fill the gap between the restart button at 0.29 and the
    // help button at 0.67; widening them would run under those buttons.
    hud.m_LevelCaption = Ref<SceneObject>(
        Label(top, "LevelCaption", "LEVEL", 34, kInk.WithAlpha(0.7f), {0.36f, 0.74f}, {0.6f, 0.92f}, true).gameObject());
    // One line: a level number, or outside a level the best score, shrunk to fit.
    TextLabel& display = Label(top, "LevelDisplay", "", 84, kInk, {0.345f, 0.26f}, {0.615f, 0.76f}, true);
    display.SetWrap(false);
    display.SetMinFontSize(26);
    hud.m_LevelDisplay = Ref<TextLabel>(display);
    hud.m_InstructionsButton = Ref<ScreenButton>(MakeButton(top, "InstructionsButton", "?", {0.67f, row}, button, kInk));
    hud.m_SettingsButton = Ref<ScreenButton>(MakeButton(top, "SettingsButton", "\u2699", {0.78f, row}, button, kInk));
    // The hint button is wider than the rest, which makes this the tightest pair: half widths of
    // 54 and 75 need 129 units between centres 0.125 apart, so a bar narrower than 1032 units
    // would make it overlap the settings button.
    ScreenButton& tipsButton = MakeButton(top, "TipsButton", "HINT", {0.905f, row}, {150, 108});
    hud.m_TipsButton = Ref<ScreenButton>(tipsButton);
    tipsButton.gameObject().SetActive(false);  // the level offers its tips when it starts

    // The frame-rate readout, for diagnostics: hidden unless m_HideRefreshRate is cleared.
    SceneObject& readout = Element(root, "RefreshRate", {0.02f, 0.86f}, {0.6f, 0.88f});
    hud.m_RefreshRateText = Ref<TextLabel>(LeftLabel(readout, "RefreshRateText", "", 28, kInk, {0, 0}, {1, 1}));
    hud.m_HideRefreshRate = true;

    TextLabel& hint = Label(root, "InstructonObject", "Drag anywhere to aim \u00B7 release to shoot", 46, kInk,
                            {0.04f, 0.02f}, {0.96f, 0.07f});
    hud.m_InstructonObject = Ref<SceneObject>(hint.gameObject());
    // Made after the aiming hint so that the panel, when shown, draws over it: the hint spans 0.02
    // to 0.07 of the height and the panel 0.012 to 0.24.
    hud.m_TipContainer = Ref<TipsControler>(TipsPanel(root));
    hud.m_Delay = 0;
    hud.m_AnimationObjects = {{{EntryOnly(Slide(top, Dir::Up, Dir::Up, 0.4f)), EntryOnly(Fade(hint.gameObject(), 0, 1, 0.6f))}, false}};
    return hud;
}

// Builds the pause card and, beside it, the notice that can replace it. Continue is wired to the
// shared next event and the menu button to the back event.
PauseMenu& BuildPauseMenu(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<PauseMenu>(layer, "PauseMenu");
    SceneObject& card = CardScreen(view, {0.14f, 0.34f}, {0.86f, 0.66f}, 0.45f);
    Label(card, "Title", "PAUSED", 84, kGold, {0.05f, 0.77f}, {0.95f, 0.95f}, true);
    view.m_ContinueButton = Ref<ScreenButton>(MakeButton(card, "ContinueButton", "CONTINUE", {0.5f, 0.6f}, {470, 130}));
    view.m_SettingsButton = Ref<ScreenButton>(MakeButton(card, "SettingsButton", "SETTINGS", {0.5f, 0.37f}, {470, 112}, kInk));
    view.m_QuitButton = Ref<ScreenButton>(MakeButton(card, "QuitButton", "MENU", {0.5f, 0.15f}, {470, 112}, kInk));
    // The card alone is the menu object. The notice is its sibling, not its child, so it can stay
    // visible while the card is hidden.
    view.m_MenuObject = Ref<SceneObject>(card);
    // While it restarts the level or leaves it, a short notice stands in for the menu.
    SceneObject& notice = Element(view.gameObject(), "Notice", {0.2f, 0.47f}, {0.8f, 0.53f});
    Panel(notice, "Face", kCard, 56, false);
    view.m_NoticeText = Ref<TextLabel>(Label(notice, "NoticeText", "", 60, kGold, {0.06f, 0.1f}, {0.94f, 0.9f}, true));
    view.m_NoticeObject = Ref<SceneObject>(notice);
    notice.SetActive(false);
    // Joins the notice to the group CardScreen made, so CardScreen must have run first: indexing
    // an empty list would be undefined behaviour.
    view.m_AnimationObjects[0].animationObjects.push_back(Pop(notice, 0.6f, 0.35f));
    view.m_ContinueEvent = events.next;
    view.m_QuitEvent = events.back;
    return view;
}

LevelCompleteScreen& BuildLevelCompleteScreen(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<LevelCompleteScreen>(layer, "LevelCompleteScreen");
    SceneObject& card = CardScreen(view, {0.08f, 0.28f}, {0.92f, 0.72f}, 0.6f);
    // The badge sits over the card's face and under everything else on the card: as it grows it
    // floods the screen behind the card's text, in the loading screen's colour.
    SceneObject& badge = Box(card, "EnlargeObject", {0.5f, 0.86f}, {190, 190});
    Image& disc = badge.AddComponent<Image>();
    disc.SetSprite(Sprite::Get("circle"));
    disc.SetColor(kTeal);
    // The disc takes no taps, so it cannot become a tap target as it spreads across the screen.
    disc.SetRaycastTarget(false);
    Image& check = Picture(badge, "Chekmark", "checkmark", {0.5f, 0.5f}, {130, 130}, kInk);
    view.m_EnlargeObject = Ref<SceneObject>(badge);
    view.m_EnlargeImage = Ref<Image>(disc);
    view.m_Chekmark = Ref<Image>(check);
    view.m_EnlargeSize = 15;
    view.m_EnlargeColor = kNight;
    view.m_EnlargeDuration = 1.4f;

    view.m_Text = Ref<TextLabel>(Label(card, "Text", "Level 1", 92, kGold, {0.05f, 0.63f}, {0.95f, 0.74f}, true));
    Label(card, "Subtitle", "Table cleared", 48, kInk, {0.1f, 0.56f}, {0.9f, 0.63f});
    // Three star slots, the middle one raised; the gold stars show over the dim ones.
    const struct {
        float x, y, size;
    } slots[] = {{0.27f, 0.42f, 150}, {0.5f, 0.45f, 180}, {0.73f, 0.42f, 150}};
    const char* names[] = {"Star1", "Star2", "Star3"};
    // Names and slots are parallel arrays, and m_Stars is filled left to right. Neighbouring
    // centres are 0.23 of the card apart and their half sizes add up to 165 units, so a card
    // narrower than about 718 units would make the stars overlap.
    for (int i = 0; i < 3; ++i) {
        SceneObject& slot = Box(card, names[i], {slots[i].x, slots[i].y}, {slots[i].size, slots[i].size});
        Picture(slot, "Empty", "star", {0.5f, 0.5f}, {slots[i].size, slots[i].size}, kDeep.WithAlpha(0.75f));
        Image& star = Picture(slot, "Star", "star", {0.5f, 0.5f}, {slots[i].size, slots[i].size}, kGold);
        // Only the gold star is switched off; the dim one under it stays as the empty slot.
        star.gameObject().SetActive(false);
        view.m_Stars.emplace_back(star);
    }
    view.m_AnimateStars = true;
    view.m_AnimationDelay = 0.2f;

    SceneObject& score = Element(card, "Score", {0.1f, 0.25f}, {0.9f, 0.32f});
    Label(score, "Label", "Score", 40, kInk.WithAlpha(0.8f), {0, 0}, {0.5f, 1});
    view.m_ScoreText = Ref<TextLabel>(Label(score, "ScoreText", "0", 52, kInk, {0.5f, 0}, {1, 1}, true));
    view.m_ScoreObject = Ref<SceneObject>(score);

    // This line is centred on (0.5, 0.14), exactly where the next button sits, so showing both
    // would put the button over the text.
    TextLabel& finalLine = Label(card, "FinalMessage", "Every table cleared!", 54, kGold, {0.28f, 0.08f}, {0.72f, 0.2f}, true);
    view.m_FinalMessage = Ref<SceneObject>(finalLine.gameObject());
    view.m_RestartButton = Ref<ScreenButton>(MakeButton(card, "RestartButton", "\u21BA", {0.15f, 0.14f}, {120, 120}, kInk));
    view.m_NextButton = Ref<ScreenButton>(MakeButton(card, "NextButton", "NEXT", {0.5f, 0.14f}, {400, 130}));
    view.m_BackButton = Ref<ScreenButton>(MakeButton(card, "BackButton", "\u2190", {0.85f, 0.14f}, {120, 120}, kInk));
    view.m_NextLevelEvent = events.next;
    view.m_BackEvent = events.back;
    return view;
}

GameOverScreen& BuildGameOverScreen(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<GameOverScreen>(layer, "GameOverScreen");
    SceneObject& card = CardScreen(view, {0.08f, 0.3f}, {0.92f, 0.7f}, 2.6f);
    // A tap anywhere but the card's buttons plays again: around the card (the retry area over
    // the shade), or on the card's face.
    SceneObject* face = card.transform().Find("Face") ? &card.transform().Find("Face")->gameObject() : nullptr;
    // Without a shade no retry area is made at all, not even the one on the card's face.
    if (Transform* shade = view.gameObject().transform().Find("Shade")) {
        // As a child of the shade it draws under the card, which was added later, so the card's
        // buttons stay above it.
        SceneObject& around = Element(shade->gameObject(), "RetryArea", {0, 0}, {1, 1});
        // Fully transparent: it is there to give the button an area to be hit, not to be seen.
        Panel(around, "Hit", Color{0, 0, 0, 0});
        // face is null when the card has no such child, and is then skipped.
        for (SceneObject* area : {&around, face})
            if (area) {
                auto& tap = area->AddComponent<Button>();
                // No transition, so a tap on these large areas does not tint the card or the
                // background.
                tap.SetTransition(Button::Transition::None);
                view.m_RetryAreas.emplace_back(tap);
            }
    }
    Label(card, "Title", "SO CLOSE", 92, kGold, {0.05f, 0.8f}, {0.95f, 0.94f}, true);
    view.m_ReasonText = Ref<TextLabel>(Label(card, "ReasonText", "", 46, kInk, {0.08f, 0.64f}, {0.92f, 0.79f}));
    view.m_LevelText = Ref<TextLabel>(Label(card, "LevelText", "", 40, kInk.WithAlpha(0.7f), {0.1f, 0.56f}, {0.9f, 0.63f}, true));

    SceneObject& hearts = Box(card, "Hearts", {0.5f, 0.44f}, {320, 130});
    Picture(hearts, "Heart", "heart", {0.27f, 0.5f}, {110, 110}, kHeart);
    // Lies exactly over the heart before it, with the same place and size, and starts hidden; the
    // plain heart remains when this one is moved or faded.
    Image& lost = Picture(hearts, "LostHeart", "heart", {0.27f, 0.5f}, {110, 110}, kHeart);
    lost.gameObject().SetActive(false);
    view.m_LostHeart = Ref<Image>(lost);
    view.m_HeartsCountText = Ref<TextLabel>(LeftLabel(hearts, "HeartsCountText", "x0", 72, kInk, {0.5f, 0}, {1, 1}, true));
    view.m_AnimateHeartCount = true;
    view.m_HeartCountAnimateDelay = 0.2f;

    SceneObject& score = Element(card, "Score", {0.1f, 0.25f}, {0.9f, 0.33f});
    view.m_LabelText = Ref<TextLabel>(Label(score, "LabelText", "Score", 40, kInk.WithAlpha(0.8f), {0.12f, 0}, {0.62f, 1}));
    view.m_Text = Ref<TextLabel>(Label(score, "Text", "0", 52, kInk, {0.62f, 0}, {0.88f, 1}, true));
    SceneObject& badge = Box(score, "NewLabel", {0.06f, 0.5f}, {110, 56});
    Panel(badge, "Face", kGold, 28, false);
    Label(badge, "Text", "NEW", 32, kNight, {0, 0}, {1, 1}, true);
    view.m_NewLabel = Ref<SceneObject>(badge);
    // Centred on the same point as the NEW badge and added after it, so if both are visible the
    // 60-unit star covers the middle of the 110-unit badge.
    view.m_IconMask = Ref<SceneObject>(Picture(score, "IconMask", "star", {0.06f, 0.5f}, {60, 60}, kGold).gameObject());
    view.m_ScoreObject = Ref<SceneObject>(score);

    view.m_PlayAgainButton = Ref<ScreenButton>(MakeButton(card, "PlayAgainButton", "PLAY AGAIN", {0.37f, 0.13f}, {460, 130}));
    view.m_ExitButton = Ref<ScreenButton>(MakeButton(card, "ExitButton", "MENU", {0.8f, 0.13f}, {230, 120}, kInk));
    // The pause menu's continue button and the win card's next button get this same event object,
    // so the event alone does not tell a listener which screen raised it.
    view.m_PlayAgainEvent = events.next;
    view.m_ExitEvent = events.back;
    return view;
}

// Takes no flow events, unlike the other screens here: its one button is handed to the view with
// no event to go with it.
HeartsCountControler& BuildHeartsCountControler(SceneObject& layer) {
    auto& view = AddView<HeartsCountControler>(layer, "HeartsCountControler");
    SceneObject& card = CardScreen(view, {0.12f, 0.35f}, {0.88f, 0.65f}, 0.35f);
    Label(card, "Title", "HEARTS", 80, kGold, {0.05f, 0.8f}, {0.95f, 0.95f}, true);
    SceneObject& count = Box(card, "Count", {0.5f, 0.62f}, {320, 130});
    Picture(count, "Heart", "heart", {0.27f, 0.5f}, {110, 110}, kHeart);
    view.m_CountText = Ref<TextLabel>(LeftLabel(count, "CountText", "x0", 72, kInk, {0.5f, 0}, {1, 1}, true));
    TextLabel& timer = Label(card, "IntervalText", "10:00", 60, kInk, {0.1f, 0.31f}, {0.9f, 0.41f}, true);
    // A child of the timer, so it is hidden and shown with it. Anchors above 1 place it over its
    // parent's box: the timer spans 0.31 to 0.41 of the card, so 1 to 1.7 comes out at 0.41 to
    // 0.48.
    Label(timer.gameObject(), "Caption", "Next heart in", 40, kInk.WithAlpha(0.7f), {0, 1}, {1, 1.7f});
    view.m_IntervalText = Ref<TextLabel>(timer);
    view.m_BackButton = Ref<ScreenButton>(MakeButton(card, "BackButton", "BACK", {0.5f, 0.14f}, {380, 120}, kInk));
    return view;
}

}  // namespace lumen::content
