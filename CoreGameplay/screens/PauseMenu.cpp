/*
 * Runs the pause screen and turns its outcome into a raised event or, for a level played on its
 * own, into a step back or a scene change. OnEnable either waits for a click or, with Forward set,
 * starts _ResumeForward, which picks continue or quit by itself. Forward and Restart must
 * therefore be set before the menu is enabled.
 */
#include "CoreGameplay/screens/PauseMenu.h"

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/screens/SettingsMenu.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace lumen {

namespace {
void SetLoadingSkipDelay(bool skip) {
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(skip);
}
}  // namespace

void PauseMenu::OnEnable() {
    // Cleared on each showing, so a restart is not taken for the resume of an earlier pause.
    ResumePlay = false;
    AddClickListener(m_ContinueButton.get(), this, &PauseMenu::OnResumeClicked);
    AddClickListener(m_QuitButton.get(), this, &PauseMenu::OnQuitClicked);
    AddClickListener(m_SettingsButton.get(), this, &PauseMenu::OnSettingsButtonClick);
    // Card and notice take opposite states from the one flag, so a forwarded request shows no
    // buttons to press.
    if (SceneObject* menu = m_MenuObject.get()) SetObjectStatus(*menu, !Forward);
    if (SceneObject* notice = m_NoticeObject.get()) SetObjectStatus(*notice, Forward);
    if (TextLabel* text = m_NoticeText.get(); text && Forward) text->SetText(Restart ? "Restarting" : "Back to the menu");
    if (Forward) StartRoutine(_ResumeForward());
}

void PauseMenu::OnDisable() {
    RemoveClickListener(m_ContinueButton.get(), this, &PauseMenu::OnResumeClicked);
    RemoveClickListener(m_QuitButton.get(), this, &PauseMenu::OnQuitClicked);
    RemoveClickListener(m_SettingsButton.get(), this, &PauseMenu::OnSettingsButtonClick);
    // Without this the next pause would act by itself too. Restart can keep its value, since this
    // code reads it only when Forward is set.
    Forward = false;
}

Routine PauseMenu::_ResumeForward() {
    co_await WaitSeconds{Delay()};
    if (Restart) OnContinueClicked();
    else OnQuitClicked();
}

void PauseMenu::OnResumeClicked() {
    // Set before the call, because both the stand-alone branch and whoever receives the continue
    // event read it there.
    ResumePlay = true;
    OnContinueClicked();
}

void PauseMenu::OnContinueClicked() {
    // Restored before either branch, so neither the table nor a reloaded scene carries on at the
    // paused time scale.
    Time::SetTimeScale(1);
    SetLoadingSkipDelay(true);
    SetSkipDelay(true);
    if (StandAlone()) {
        // A level on its own: back to its table, or the same table afresh.
        if (ResumePlay) {
            if (UIManager* ui = UIManager::Instance()) ui->GoBack();
        } else {
            scenes::ReloadActiveScene();
        }
        return;
    }
    if (m_ContinueEvent) m_ContinueEvent->Raise();
}

void PauseMenu::OnQuitClicked() {
    Time::SetTimeScale(1);
    SetLoadingSkipDelay(false);
    SetSkipDelay(false);
    if (StandAlone()) {
        // A level on its own leaves for the game's menus in its place.
        const LevelManager* level = LevelManager::Instance();
        // A missing level manager, missing settings and an empty scene name all end in the same
        // log, with the level left in place.
        const auto settings = level ? level->GameSettings() : nullptr;
        if (settings && !settings->MainScene.empty()) scenes::ReplaceActiveScene(settings->MainScene);
        else log::Error("PauseMenu: no menu scene to go back to; the level stays");
        return;
    }
    if (m_QuitEvent) m_QuitEvent->Raise();
}

bool PauseMenu::StandAlone() {
    const LevelManager* level = LevelManager::Instance();
    // Without a level manager the answer is false, and requests go out as events.
    return level && level->CustomPlay();
}

void PauseMenu::OnSettingsButtonClick() {
    SettingsMenu::Open();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::ButtonSound);
}

}  // namespace lumen
