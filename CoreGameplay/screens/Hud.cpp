/*
 * Brings the labels, the hint and the tips button in step with plain fields on every update, so
 * the setters only store values and touch no widget. Restart and back raise the same pause event;
 * what tells them apart is the Restart flag written on the pause menu just before.
 */
#include "CoreGameplay/screens/Hud.h"

#include <algorithm>

#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/screens/InstructionsWindow.h"
#include "CoreGameplay/screens/PauseMenu.h"
#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

void Hud::OnEnable() {
    EnableInstructions(true);
    AddClickListener(m_TipsButton.get(), this, &Hud::OnTipsButtonClicked);
    AddClickListener(m_InstructionsButton.get(), this, &Hud::OnInstructionButtonClicked);
    AddClickListener(m_RestartButton.get(), this, &Hud::OnRestartButtonClicked);
    AddClickListener(m_BackButton.get(), this, &Hud::OnBackButtonClicked);
}

void Hud::OnDisable() {
    RemoveClickListener(m_TipsButton.get(), this, &Hud::OnTipsButtonClicked);
    RemoveClickListener(m_InstructionsButton.get(), this, &Hud::OnInstructionButtonClicked);
    RemoveClickListener(m_RestartButton.get(), this, &Hud::OnRestartButtonClicked);
    RemoveClickListener(m_BackButton.get(), this, &Hud::OnBackButtonClicked);
}

void Hud::Update() {
    // A Level still at its default of 0 is shown as LEVEL 1.
    if (TextLabel* l = m_LevelDisplay.get()) l->SetText("LEVEL " + std::to_string(std::max(1, Level)));
    if (SceneObject* hint = m_InstructonObject.get(); hint && hint->activeSelf() != InstructionsShown)
        hint->SetActive(InstructionsShown);
    // Shows just the newest tip. The empty test is needed because back() on an empty vector is
    // undefined.
    if (TextLabel* l = m_TipText.get()) l->SetText(TipsShown.empty() ? std::string() : TipsShown.back());
    SetButtonStatus(m_TipsButton.get(), TipsButtonEnabled);
}

// A tip costs a rewarded video (free with no-ads); the reward reveals it.
void Hud::OnTipsButtonClicked() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowRewaredeVideoAd();
}

void Hud::OnInstructionButtonClicked() {
    float delay = 0;
    if (UIManager* ui = UIManager::Instance()) ui->Show<InstructionsWindow>(delay, true);
}

void Hud::OnRestartButtonClicked() {
    SetSkipDelay(true);
    // The flag is set before the raise, so a listener that reads it during the event finds the
    // right value.
    if (UIManager* ui = UIManager::Instance())
        if (PauseMenu* pause = ui->GetView<PauseMenu>()) pause->Restart = true;
    if (m_PauseEvent) m_PauseEvent->Raise();
}

void Hud::OnBackButtonClicked() {
    SetSkipDelay(true);
    // Written as false explicitly, since an earlier restart click may have left it true.
    if (UIManager* ui = UIManager::Instance())
        if (PauseMenu* pause = ui->GetView<PauseMenu>()) pause->Restart = false;
    if (m_PauseEvent) m_PauseEvent->Raise();
}

}  // namespace lumen
