#include "content/stand_in_screens.h"

#include <algorithm>
#include <string>

#include "CoreGameplay/flow/AbstractGameManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/monetisation/AdsManager.h"
#include "CoreGameplay/save/Inventory.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/ui/Views.h"
#include "platform/dialog.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace lumen::content {

namespace {

const Color kInk = Color::RGBA(255, 244, 214);
const Color kGold = Color::RGBA(240, 184, 72);
const Color kNight = Color::RGBA(14, 38, 44);

// Anchors are fractions of the parent, and zero offsets leave the rectangle flush with them: the
// splash title takes 0.52 to 0.62 of the height.
RectTransform& Place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {}, Vec2 offsetMax = {}) {
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetOffsets(offsetMin, offsetMax);
    return rt;
}

Image& Panel(SceneObject& parent, const char* name, Color color, float radius = 0) {
    SceneObject& o = CreateObject(name, &parent.transform());
    Place(o, {0, 0}, {1, 1});
    auto& img = o.AddComponent<Image>();
    img.SetColor(color);
    img.SetCornerRadius(radius);
    // A panel can cover the whole view, so it must not catch touches meant for what lies under it.
    img.SetRaycastTarget(false);
    return img;
}

TextLabel& Label(SceneObject& parent, const char* name, std::string text, float size, Color color, Vec2 anchorMin,
                 Vec2 anchorMax, bool bold = false) {
    SceneObject& o = CreateObject(name, &parent.transform());
    Place(o, anchorMin, anchorMax);
    auto& label = o.AddComponent<TextLabel>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(TextAlignment::Center);
    label.SetRaycastTarget(false);
    return label;
}

// Both anchors sit on one point, so the size comes from `size` alone. The image stays a raycast
// target, unlike those of Panel and Label, because it receives the press. A height of 170 gives
// round ends of radius 85 and text of size 71.4.
Button& MakeButton(SceneObject& parent, const char* name, const char* text, Vec2 centre, Vec2 size, Color face) {
    SceneObject& o = CreateObject(name, &parent.transform());
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(centre, centre);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({0, 0});
    auto& img = o.AddComponent<Image>();
    img.SetColor(face);
    img.SetCornerRadius(size.y * 0.5f);
    auto& button = o.AddComponent<Button>();
    Label(o, "Text", text, size.y * 0.42f, kNight, {0, 0}, {1, 1}, true);
    return button;
}

// Higher orders lie on top: the HUD has 5, the menu 10, the results 15 and the splash 20. The
// component type is written as lumen::Canvas because this function hides the short name.
SceneObject& Canvas(SceneObject& view, int order) {
    auto& canvas = view.AddComponent<lumen::Canvas>();
    canvas.SetSortingOrder(order);
    RectTransform::Of(view);
    return view;
}

/// Runs `action` a fixed time after the screen is shown (each time it is shown).
class AutoAdvance final : public Component {
public:
    float delay = 1.5f;
    std::function<void()> action;

protected:
    void OnEnable() override {
        // The check covers a component that is enabled before its builder has set `action`:
        // nothing is scheduled then.
        if (action) Invoke(action, delay);
    }
};

/// Keeps the HUD's labels in step with the values the game sets on the HUD view.
class HudPresenter final : public Component {
public:
    // Held as Refs and tested at each use, so a label or view that has gone is skipped.
    Ref<Hud> hud;
    Ref<TextLabel> level, hint, tips;
    Ref<Button> tipsButton;

protected:
    // The hint shows each time the HUD is enabled and goes at the first touch on the table.
    void OnEnable() override {
        if (Hud* h = hud.get()) h->EnableInstructions(true);
    }
    void Update() override {
        Hud* h = hud.get();
        if (!h) return;
        // A level below 1 is shown as 1. Of the tips, just the latest is displayed.
        if (TextLabel* l = level.get()) l->SetText("LEVEL " + std::to_string(std::max(1, h->Level)));
        if (TextLabel* l = hint.get()) l->gameObject().SetActive(h->InstructionsShown);
        if (TextLabel* l = tips.get()) l->SetText(h->TipsShown.empty() ? std::string() : h->TipsShown.back());
        if (Button* b = tipsButton.get()) b->SetInteractable(h->TipsButtonEnabled);
    }
};

void BuildSplash(SceneObject& view) {
    Canvas(view, 20);
    Panel(view, "Backdrop", kNight);
    Label(view, "Title", "LUMEN DRIFT", 132, kGold, {0, 0.52f}, {1, 0.62f}, true);
    Label(view, "Subtitle", "one table \u00B7 one shot", 52, kInk, {0, 0.45f}, {1, 0.5f});
}

void BuildMainMenu(SceneObject& view, const FlowEvents& events) {
    Canvas(view, 10);
    Panel(view, "Backdrop", kNight);
    Label(view, "Title", "LUMEN DRIFT", 132, kGold, {0, 0.66f}, {1, 0.76f}, true);
    TextLabel& level = Label(view, "Level", "", 64, kInk, {0, 0.5f}, {1, 0.56f});
    Button& play = MakeButton(view, "Play", "PLAY", {0.5f, 0.38f}, {520, 170}, kGold);
    Ref<TextLabel> levelRef(level);
    // Copied, because the listener outlives this call and `events` is a reference.
    auto next = events.next;
    play.onClick.AddListener([next] {
        // The saved level is set before the event is raised, so whatever the event starts finds
        // the right one.
        SaveManager::SetCurrentLevel(SaveManager::LevelProgress());
        if (next) next->Raise();
    });
    // With no delay this serves as a refresh: the label is rewritten each time the menu is shown.
    // Progress counts from 0, so 0 reads "Level 1".
    auto& refresh = view.AddComponent<AutoAdvance>();
    refresh.delay = 0;
    refresh.action = [levelRef] {
        if (TextLabel* l = levelRef.get()) l->SetText("Level " + std::to_string(SaveManager::LevelProgress() + 1));
    };
}

void BuildHud(SceneObject& view, Hud& hud) {
    Canvas(view, 5);
    TextLabel& level = Label(view, "Level", "LEVEL 1", 70, kInk, {0, 0.905f}, {1, 0.965f}, true);
    TextLabel& hint = Label(view, "Instructions", "Drag anywhere to aim \u00B7 release to shoot", 46, kInk,
                            {0, 0.025f}, {1, 0.065f});
    TextLabel& tips = Label(view, "Tip", "", 40, kGold, {0.03f, 0.855f}, {0.97f, 0.9f});
    Button& tipsButton = MakeButton(view, "Hint", "HINT", {0.86f, 0.935f}, {220, 96}, kGold);
    // A tip costs a rewarded video (free with no-ads); without a video the player is told why.
    tipsButton.onClick.AddListener([] {
        AdsManager* ads = AdsManager::Instance();
        // Without an ads manager the tip is given at once. With one, a true result ends the
        // handler with no SetTips call here, and a false one brings up the dialog.
        if (!ads) {
            if (LevelManager* lm = LevelManager::Instance()) lm->SetTips();
            return;
        }
        if (!ads->ShowRewardedAds()) dialog::ShowOneButton("No Video Yet", "Try again in a moment.", "Ok");
    });
    auto& presenter = view.AddComponent<HudPresenter>();
    presenter.hud = Ref<Hud>(hud);
    presenter.level = Ref<TextLabel>(level);
    presenter.hint = Ref<TextLabel>(hint);
    presenter.tips = Ref<TextLabel>(tips);
    presenter.tipsButton = Ref<Button>(tipsButton);
}

// The view gets one AutoAdvance to move on after `delay` and, with showStars, a second without
// delay that writes the stars. The stars replace `line`, so that text does not last when both are
// given.
void BuildResult(SceneObject& view, const char* title, const char* line, float delay, std::function<void()> action,
                 bool showStars) {
    Canvas(view, 15);
    Panel(view, "Shade", Color{0, 0, 0, 0.45f});
    SceneObject& card = CreateObject("Card", &view.transform());
    Place(card, {0.12f, 0.4f}, {0.88f, 0.6f});
    auto& face = card.AddComponent<Image>();
    face.SetColor(kNight.WithAlpha(0.96f));
    face.SetCornerRadius(48);
    Label(card, "Title", title, 84, kGold, {0, 0.55f}, {1, 0.85f}, true);
    TextLabel& sub = Label(card, "Line", line, 48, kInk, {0, 0.15f}, {1, 0.45f});
    auto& advance = view.AddComponent<AutoAdvance>();
    advance.delay = delay;
    advance.action = std::move(action);
    if (showStars) {
        // The star count is decided with the win; shown as filled and empty stars.
        auto& stars = view.AddComponent<AutoAdvance>();
        stars.delay = 0;
        Ref<TextLabel> subRef(sub);
        stars.action = [subRef] {
            const Inventory* inv = Inventory::Instance();
            // A missing inventory shows three empty stars. The clamp keeps the count within the
            // three drawn: 2 gives two filled and one empty.
            const int n = inv ? std::clamp(inv->StarsCount(), 0, 3) : 0;
            std::string text;
            for (int i = 0; i < 3; ++i) text += i < n ? "\u2605" : "\u2606";
            if (TextLabel* l = subRef.get()) l->SetText(text);
        };
    }
}

}  // namespace

void AddStandInScreen(SceneObject& view, StandInScreen screen, const FlowEvents& events) {
    switch (screen) {
        case StandInScreen::Splash: BuildSplash(view); break;
        case StandInScreen::MainMenu: BuildMainMenu(view, events); break;
        case StandInScreen::Hud:
            // A view without a Hud component is left as it is, since the presenter would have
            // nothing to read.
            if (Hud* hud = view.GetComponent<Hud>()) BuildHud(view, *hud);
            break;
        case StandInScreen::LevelComplete: {
            auto next = events.next;
            BuildResult(view, "WELL PLAYED", "", 2.2f, [next] {
                // The celebration's end: on to the next level, which is unlocked.
                const AbstractGameManager* gm = AbstractGameManager::Instance();
                // At least 1, so that the modulo below cannot divide by zero.
                const int count = gm ? std::max(1, gm->LevelCount) : 1;
                // The last level wraps to the first: with 10 levels, 9 is followed by 0. The
                // maximum below keeps that wrap from lowering the unlocked level.
                const int nextLevel = (SaveManager::CurrentLevel() + 1) % count;
                SaveManager::SetCurrentLevel(nextLevel);
                SaveManager::SetUnlockedLevel(std::max(SaveManager::UnlockedLevel(), nextLevel));
                if (next) next->Raise();
            }, true);
            break;
        }
        case StandInScreen::GameOver: {
            // The same event as after a win, but the saved level is left alone, so the lost level
            // stays current.
            auto again = events.next;
            BuildResult(view, "SO CLOSE", "Try again", 1.6f, [again] {
                if (again) again->Raise();
            }, false);
            break;
        }
    }
}

}  // namespace lumen::content
