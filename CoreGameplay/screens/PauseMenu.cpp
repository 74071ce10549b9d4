/*
 * Turns being shown into a delayed restart or quit. Both exits restore the time scale and set the
 * skip flags before raising their event, because the loading screen reads its flag as it is
 * enabled.
 */
#include "CoreGameplay/screens/PauseMenu.h"

#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/time.h"

namespace lumen {

namespace {
void SetLoadingSkipDelay(bool skip) {
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(skip);
}
}  // namespace

void PauseMenu::OnEnable() { StartRoutine(_ResumeForward()); }

Routine PauseMenu::_ResumeForward() {
    co_await WaitSeconds{Delay()};
    // Read after the wait, so a value set during the delay still counts.
    if (Restart) OnContinueClicked();
    else OnQuitClicked();
}

void PauseMenu::OnContinueClicked() {
    Time::SetTimeScale(1);
    SetLoadingSkipDelay(true);
    SetSkipDelay(true);
    if (m_ContinueEvent) m_ContinueEvent->Raise();
}

void PauseMenu::OnQuitClicked() {
    Time::SetTimeScale(1);
    SetLoadingSkipDelay(false);
    SetSkipDelay(false);
    if (m_QuitEvent) m_QuitEvent->Raise();
}

}  // namespace lumen
