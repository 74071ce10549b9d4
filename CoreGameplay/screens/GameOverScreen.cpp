#include "CoreGameplay/screens/GameOverScreen.h"

#include <algorithm>

#include "CoreGameplay/save/Inventory.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/LevelCompleteScreen.h"
#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/ui/EaseObjectScript.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/scenes.h"

namespace lumen {

std::string GameOverScreen::ReasonLine(LossReason reason) {
    switch (reason) {
        case LossReason::TableAtRest: return "The balls came to rest with gold still on the table.";
        case LossReason::CueBallPocketed: return "The white ball dropped into a pocket.";
        case LossReason::SupportingBallPocketed: return "A violet ball dropped into a pocket.";
        case LossReason::BallOffTable: return "A golden ball flew off the table.";
        case LossReason::Restarted: return "Restarted while the balls rolled: the shot counts.";
        case LossReason::None: break;
    }
    return {};
}

float GameOverScreen::HeartDropDelay() const {
    // The heart goes once the card has come in, where the player can see it go; the view's
    // Delay is when the level starts again, so waiting that long would take it off screen.
    float entry = 0;
    if (!m_AnimationObjects.empty() && Animate()) {
        const AnimObject& group = m_AnimationObjects[static_cast<size_t>(std::max(0, AnimIndex()))];
        for (const Anim& a : group.animationObjects)
            if (a.entryAnimation && a.animationStyle != AnimationStyle::None) entry = std::max(entry, a.duration);
    }
    return entry + m_HeartCountAnimateDelay;
}

void GameOverScreen::OnEnable() {
    m_Leaving = false;
    AddClickListener(m_PlayAgainButton.get(), this, &GameOverScreen::OnPlayAgainButtonClick);
    AddClickListener(m_ExitButton.get(), this, &GameOverScreen::OnExitButtonClick);
    for (const Ref<Button>& area : m_RetryAreas)
        if (Button* b = area.get()) b->onClick.AddListener(this, &GameOverScreen::OnRetryTap);
    if (TextLabel* reason = m_ReasonText.get()) {
        const LevelManager* level = LevelManager::Instance();
        reason->SetText(ReasonLine(level ? level->FailReason() : LossReason::None));
    }
    if (const Inventory* inventory = Inventory::Instance(); inventory && m_Text) {
        const int s = inventory->Score(), h = inventory->HighScore();
        m_Text->SetText(std::to_string(s));
        if (TextLabel* label = m_LabelText.get()) label->SetText(h < s ? "New High Score" : "Score");
        if (SceneObject* badge = m_NewLabel.get()) {
            SetObjectStatus(*badge, h < s);
            if (SceneObject* mask = m_IconMask.get()) SetObjectStatus(*mask, h >= s);
        }
        if (SceneObject* block = m_ScoreObject.get()) SetObjectStatus(*block, s > 0 || h > 0);
    } else if (SceneObject* block = m_ScoreObject.get()) {
        SetObjectStatus(*block, false);
    }
    if (TextLabel* title = m_LevelText.get()) {
        const int level = SaveManager::Instance() ? SaveManager::CurrentLevel() : 0;
        title->SetText(level < -1 ? std::string() : LevelCompleteScreen::LevelName(level));
    }
    const UIManager* ui = UIManager::Instance();
    const int n = ui ? ui->HeartsCount() : 0;
    m_PlayAgainEnabled = n > 0;
    SetButtonStatus(m_PlayAgainButton.get(), m_PlayAgainEnabled);
    if (Image* lost = m_LostHeart.get()) SetObjectStatus(lost->gameObject(), false);
    LevelManager* level = LevelManager::Instance();
    const bool again = level && m_ShownFor.get() == level;
    m_ShownFor = Ref<LevelManager>(level);
    if (m_AnimateHeartCount && !again) {
        SetHeartCount(n + 1);
        StartRoutine(_TakeHeart(n));
    } else {
        SetHeartCount(n);
    }
    if (!again) StartRoutine(_Resume());
    if (m_RetryPending) {
        m_RetryPending = false;
        StartRoutine(_RetrySoon());
    }
}

void GameOverScreen::Update() {
    const UIManager* ui = UIManager::Instance();
    const bool enabled = ui && ui->HeartsCount() > 0;
    if (enabled == m_PlayAgainEnabled) return;
    m_PlayAgainEnabled = enabled;
    SetButtonStatus(m_PlayAgainButton.get(), enabled);
}

void GameOverScreen::OnDisable() {
    RemoveClickListener(m_PlayAgainButton.get(), this, &GameOverScreen::OnPlayAgainButtonClick);
    RemoveClickListener(m_ExitButton.get(), this, &GameOverScreen::OnExitButtonClick);
    for (const Ref<Button>& area : m_RetryAreas)
        if (Button* b = area.get()) b->onClick.RemoveListener(this, &GameOverScreen::OnRetryTap);
}

void GameOverScreen::RetryWhenShown() {
    if (gameObject().activeInHierarchy()) OnRetryTap();
    else m_RetryPending = true;
}

void GameOverScreen::OnRetryTap() {
    // As the play-again button: not without a heart left (a level played on its own takes none).
    const LevelManager* level = LevelManager::Instance();
    const UIManager* ui = UIManager::Instance();
    if ((level && level->CustomPlay()) || (ui && ui->HeartsCount() > 0)) OnPlayAgainButtonClick();
}

Routine GameOverScreen::_RetrySoon() {
    // The state that shows the card listens for its events from the next frame on.
    co_await WaitSeconds{0.05f};
    OnRetryTap();
}

void GameOverScreen::SetHeartCount(int count) {
    m_HeartCount = count;
    if (TextLabel* text = m_HeartsCountText.get()) text->SetText("x" + std::to_string(count));
}

Routine GameOverScreen::_TakeHeart(int count) {
    co_await WaitSeconds{HeartDropDelay()};
    SetHeartCount(count);
    Image* lost = m_LostHeart.get();
    if (!lost) co_return;
    // The heart swells and fades off the readout, then waits at its own size for the next loss.
    const Ref<SceneObject> heart(lost->gameObject());
    const Vec3 size = heart->transform().localScale();
    SetObjectStatus(*heart.get(), true);
    FadeView(*lost, 1, 0, true, 0.5f);
    StartRoutine(EaseObjectScript::EasyEaseSize(heart, size, size * 1.8f, 0.5f, 0, "StrongEaseOut"));
    co_await WaitSeconds{0.5f};
    if (SceneObject* h = heart.get()) h->transform().SetLocalScale(size);
}

Routine GameOverScreen::_Resume() {
    co_await WaitSeconds{Delay()};
    OnPlayAgainButtonClick();
}

void GameOverScreen::OnPlayAgainButtonClick() {
    if (m_Leaving) return;
    // A level played on its own has no flow to play it again: the table is laid again now.
    if (const LevelManager* level = LevelManager::Instance(); level && level->CustomPlay()) {
        m_Leaving = true;
        scenes::ReloadActiveScene();
        return;
    }
    // Without a heart the level does not start again: the hearts window says when one comes.
    if (UIManager* ui = UIManager::Instance(); ui && !ui->HasLives()) return;
    m_Leaving = true;
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(true);
    if (m_PlayAgainEvent) m_PlayAgainEvent->Raise();
}

void GameOverScreen::OnExitButtonClick() {
    if (m_Leaving) return;
    m_Leaving = true;
    // Back to the menu: the loading screen spins while the level goes.
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(false);
    if (m_ExitEvent) m_ExitEvent->Raise();
}

}  // namespace lumen
