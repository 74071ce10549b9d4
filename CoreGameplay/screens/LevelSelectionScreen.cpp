#include "CoreGameplay/screens/LevelSelectionScreen.h"

#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

void LevelSelectionScreen::OnEnable() {
    AddClickListener(m_PlayButton.get(), this, &LevelSelectionScreen::OnPlayButtonClick);
    AddClickListener(m_BackButton.get(), this, &LevelSelectionScreen::OnBackButtonClick);
}

void LevelSelectionScreen::OnDisable() {
    RemoveClickListener(m_PlayButton.get(), this, &LevelSelectionScreen::OnPlayButtonClick);
    RemoveClickListener(m_BackButton.get(), this, &LevelSelectionScreen::OnBackButtonClick);
}

void LevelSelectionScreen::OnPlayButtonClick() {
    SetSkipDelay(false);
    SaveManager::SetCurrentLevel(SaveManager::LevelProgress());
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(false);
    if (m_NextLevelEvent) m_NextLevelEvent->Raise();
}

void LevelSelectionScreen::OnBackButtonClick() {
    SetSkipDelay(false);
    if (m_BackEvent) m_BackEvent->Raise();
}

}  // namespace lumen
