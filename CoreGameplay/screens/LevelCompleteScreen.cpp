/*
 * Runs the card for a won level: it fills in the title, score and stars, grows a badge, then moves
 * on by itself. OnEnable starts two routines that meet at m_StarsLit: _Stars sets it once the
 * stars are out, and _Celebrate waits for it before calling the same handler as the next button. A
 * press anywhere sets m_Hurry, which cuts the shared waits short, and m_Leaving lets one exit
 * through per showing. The events carry no level, so the next handler stores the current level
 * before it raises one.
 */
#include "CoreGameplay/screens/LevelCompleteScreen.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/flow/AbstractGameManager.h"
#include "CoreGameplay/save/Inventory.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/ui/EaseObjectScript.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

namespace {

// Sits just below the zero-based table indexes, so it passes CheckLevel but must be kept out of
// the "played + 1" step.
constexpr int kEndlessRun = -1;

// Zero without a game manager, which IsLastLevel takes as "no last level known".
int ShippedLevels() {
    const AbstractGameManager* gm = AbstractGameManager::Instance();
    return gm ? gm->LevelCount : 0;
}

void SetLoadingSkipDelay(bool skip) {
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(skip);
}

}  // namespace

// Indexes start at zero, so 0 reads "Level 1"; -1 is the endless run. Callers keep lower values
// away, as -2 would read "Level -1".
std::string LevelCompleteScreen::LevelName(int level) {
    return level == kEndlessRun ? std::string("Endless run") : "Level " + std::to_string(level + 1);
}

bool LevelCompleteScreen::HasEndlessRun() {
    const AbstractGameManager* gm = AbstractGameManager::Instance();
    return gm && gm->GameSettings() && gm->GameSettings()->EndlessLevel;
}

// With 20 tables, index 19 and anything above it count as last. With a count of 0 no level does,
// so play goes on to the next index.
bool LevelCompleteScreen::IsLastLevel(int level) {
    const int count = ShippedLevels();
    return count > 0 && level >= count - 1;
}

// Called before m_Leaving is set, so a throw does not leave the card marked as left.
void LevelCompleteScreen::CheckLevel(int level) {
    if (level < kEndlessRun) throw std::runtime_error("Button is not initialized");
}

void LevelCompleteScreen::Awake() {
    View::Awake();
    // The authored look is read here, before any animation has changed it; OnEnable puts it back
    // for each showing.
    if (const Image* image = m_EnlargeImage.get()) m_EnlargeImageInitColor = image->color();
    if (const Image* check = m_Chekmark.get()) m_CheckmarkInitColor = check->color();
    if (const SceneObject* badge = m_EnlargeObject.get()) m_EnlargeInitScale = badge->transform().localScale();
}

void LevelCompleteScreen::OnEnable() {
    // Cleared before the routines start: an m_StarsLit left over from the last showing would let
    // _Celebrate move on before the new stars are out.
    m_Leaving = false;
    m_StarsLit = false;
    m_Hurry = false;
    AddClickListener(m_NextButton.get(), this, &LevelCompleteScreen::OnNextButtonClicked);
    AddClickListener(m_RestartButton.get(), this, &LevelCompleteScreen::OnRestartButtonClicked);
    AddClickListener(m_BackButton.get(), this, &LevelCompleteScreen::OnExit);
    const bool store = SaveManager::Instance() != nullptr;
    const int level = store ? SaveManager::CurrentLevel() : 0;
    if (TextLabel* title = m_Text.get(); title && store) title->SetText(LevelName(level));
    // After the last table the next button is hidden, but _Celebrate still calls its handler,
    // which picks the endless run or the menu.
    const bool last = store && level != kEndlessRun && IsLastLevel(level);
    if (SceneObject* message = m_FinalMessage.get()) SetObjectStatus(*message, last);
    if (ScreenButton* next = m_NextButton.get()) SetObjectStatus(next->gameObject(), !last);
    SetButtonStatus(m_RestartButton.get(), !UIManager::Instance() || UIManager::Instance()->HeartsCount() > 0);
    StartRoutine(_Stars());
    const Inventory* inventory = Inventory::Instance();
    if (inventory) SetScore(inventory->Score());
    if (SceneObject* score = m_ScoreObject.get())
        SetObjectStatus(*score, inventory && (inventory->Score() > 0 || inventory->HighScore() > 0));
    if (Image* image = m_EnlargeImage.get()) image->SetColor(m_EnlargeImageInitColor);
    if (Image* check = m_Chekmark.get()) check->SetColor(m_CheckmarkInitColor);
    // The badge grew last time: it starts from its authored size again.
    if (SceneObject* badge = m_EnlargeObject.get()) badge->transform().SetLocalScale(m_EnlargeInitScale);
    // Shown again for the same LevelManager, the card skips _Celebrate, and with it the move to
    // the next level; the player leaves by a button.
    LevelManager* played = LevelManager::Instance();
    const bool again = played && m_ShownFor.get() == played;
    m_ShownFor = Ref<LevelManager>(played);
    if (!again) StartRoutine(_Celebrate());
}

void LevelCompleteScreen::OnDisable() {
    // Mirrors OnEnable: a listener added there needs its removal here.
    RemoveClickListener(m_NextButton.get(), this, &LevelCompleteScreen::OnNextButtonClicked);
    RemoveClickListener(m_RestartButton.get(), this, &LevelCompleteScreen::OnRestartButtonClicked);
    RemoveClickListener(m_BackButton.get(), this, &LevelCompleteScreen::OnExit);
}

void LevelCompleteScreen::SetScore(int score) {
    if (score == m_Score) return;
    m_Score = score;
    if (TextLabel* text = m_ScoreText.get()) text->SetText(std::to_string(score));
}

void LevelCompleteScreen::SetStarCount(int count) {
    // An unchanged count starts no animation, so nothing here would set m_StarsLit; _Stars covers
    // that case itself.
    if (count == m_StarCount) return;
    m_StarCount = count;
    if (m_AnimateStars) StartRoutine(_AnimateStars(count));
    else DisplayStars(count);
}

void LevelCompleteScreen::DisplayStars(int count) {
    if (m_Stars.empty()) return;
    // Bounds the count by the star images there are: with three images, 5 lights all three and -1
    // none.
    count = std::clamp(count, 0, static_cast<int>(m_Stars.size()));
    for (int i = 0; i < static_cast<int>(m_Stars.size()); ++i)
        if (Image* star = m_Stars[static_cast<size_t>(i)].get()) SetObjectStatus(star->gameObject(), i < count);
}

// m_Hurry stays set until the next OnEnable, so one press also ends every later wait of this
// showing.
Routine LevelCompleteScreen::_WaitUnlessHurried(float seconds) {
    // Frame by frame, so that a tap ends it at once.
    for (float t = 0; t < seconds && !m_Hurry; t += Time::DeltaTime()) co_await NextFrame{};
}

void LevelCompleteScreen::Update() {
    if (Input::PointerPressedThisFrame()) m_Hurry = true;
}

Routine LevelCompleteScreen::_Stars() {
    if (!Inventory::Instance()) {
        // No count will come without an inventory; the flag is set so that _Celebrate does not
        // wait forever.
        m_StarsLit = true;
        co_return;
    }
    co_await WaitUntil{[] {
        const Inventory* inventory = Inventory::Instance();
        return inventory && inventory->IsStarCountCompleted();
    }};
    const int count = SaveManager::LoadStarCount(Inventory::StarLevel());
    // Must come before SetStarCount, which overwrites m_StarCount. When no animation will run,
    // this is the one place that sets the flag.
    if (count == m_StarCount || !m_AnimateStars) m_StarsLit = true;
    SetStarCount(count);
}

// For a count of 2: none, a wait of Delay() plus m_AnimationDelay, one star, a wait, two stars, a
// wait, then m_StarsLit. A press leaves the loop and the full count shows at once.
Routine LevelCompleteScreen::_AnimateStars(int count) {
    DisplayStars(0);
    co_await WaitRoutine{StartRoutine(_WaitUnlessHurried(Delay() + m_AnimationDelay))};
    for (int k = 1; k <= count && !m_Hurry; ++k) {
        DisplayStars(k);
        co_await WaitRoutine{StartRoutine(_WaitUnlessHurried(m_AnimationDelay))};
    }
    DisplayStars(count);
    m_StarsLit = true;
}

Routine LevelCompleteScreen::_Celebrate() {
    co_await WaitSeconds{Delay()};
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::Woosh);
    // The checkmark is gone in a tenth of the badge's growth: 0.05 seconds for a duration of 0.5.
    if (Image* check = m_Chekmark.get()) FadeView(*check, 1, 0, false, m_EnlargeDuration / 10);
    if (Image* image = m_EnlargeImage.get()) ChangeColor(*image, m_EnlargeColor, false, m_EnlargeDuration);
    if (SceneObject* badge = m_EnlargeObject.get()) {
        const Vec3 size{m_EnlargeSize, m_EnlargeSize, m_EnlargeSize};
        StartRoutine(EaseObjectScript::EasyEaseSize(Ref<SceneObject>(badge), badge->transform().localScale(), size,
                                                    m_EnlargeDuration, 0, "StrongEaseOut"));
    }
    co_await WaitRoutine{StartRoutine(_WaitUnlessHurried(m_EnlargeDuration))};
    // The stars are seen before the card goes: it waits for the last one, then holds them; a tap
    // ends the wait (a moment later, so that a tapped button's own action comes first).
    co_await WaitUntil{[this] { return m_StarsLit; }};
    co_await WaitRoutine{StartRoutine(_WaitUnlessHurried(m_StarsHold))};
    if (m_Hurry) co_await WaitSeconds{0.3f};
    // Does nothing if a button has already left the card. If no heart is left the card stays up,
    // and this routine does not try again.
    OnNextButtonClicked();
}

void LevelCompleteScreen::OnNextButtonClicked() {
    if (m_Leaving) return;
    // Without a heart no level starts: the hearts window says when the next one comes.
    if (UIManager* ui = UIManager::Instance(); ui && !ui->HasLives()) return;
    const int played = SaveManager::CurrentLevel();
    if (played != kEndlessRun && IsLastLevel(played)) {
        // No table after the last one: on to the endless run where the game has one, else back
        // to the menu, whose level list replays any table.
        const bool endless = HasEndlessRun();
        if (UIManager* ui = UIManager::Instance())
            ui->AddSpecialPop("All " + std::to_string(ShippedLevels()) + " tables cleared! " +
                                  (endless ? "On to the endless run." : "Replay any of them from the levels."),
                              true, nullptr);
        m_Leaving = true;
        SetLoadingSkipDelay(false);
        if (endless) {
            SaveManager::SetCurrentLevel(kEndlessRun);
            if (m_NextLevelEvent) m_NextLevelEvent->Raise();
        } else if (m_BackEvent) {
            m_BackEvent->Raise();
        }
        return;
    }
    if (played != kEndlessRun) {
        // After index 4 the current level is set to 5 and the unlocked level raised to 5 if it was
        // lower. If LevelProgress is 4, the current level then goes back to 4, while the unlock,
        // done first, stands.
        SaveManager::SetCurrentLevel(played + 1);
        if (SaveManager::UnlockedLevel() < SaveManager::CurrentLevel()) SaveManager::SetUnlockedLevel(SaveManager::CurrentLevel());
        if (SaveManager::CurrentLevel() > SaveManager::LevelProgress()) SaveManager::SetCurrentLevel(SaveManager::LevelProgress());
    }
    CheckLevel(SaveManager::CurrentLevel());
    m_Leaving = true;
    SetLoadingSkipDelay(false);
    if (m_NextLevelEvent) m_NextLevelEvent->Raise();
}

// The stored level is not advanced, so the next-level event plays the same one again.
void LevelCompleteScreen::OnRestartButtonClicked() {
    UIManager* ui = UIManager::Instance();
    if (m_Leaving || !ui || !ui->HasLives()) return;
    CheckLevel(SaveManager::CurrentLevel());
    m_Leaving = true;
    // The same table again, also where a win has moved the scene on (the endless run).
    if (LevelManager* level = LevelManager::Instance(); level && level->onReplayWon) level->onReplayWon();
    if (m_NextLevelEvent) m_NextLevelEvent->Raise();
}

// Unlike the other two buttons, this one needs no heart.
void LevelCompleteScreen::OnExit() {
    if (m_Leaving) return;
    m_Leaving = true;
    if (m_BackEvent) m_BackEvent->Raise();
}

}  // namespace lumen
