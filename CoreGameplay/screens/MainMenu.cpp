#include "CoreGameplay/screens/MainMenu.h"

#include <string>

#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

void MainMenu::OnEnable() {
    AddClickListener(m_StartButton.get(), this, &MainMenu::OnStartButtonClick);
    AddClickListener(m_LevelSelectButton.get(), this, &MainMenu::OnLevelSelectButtonClick);
    if (TextLabel* text = m_LevelText.get())
        text->SetText("Level " + std::to_string((SaveManager::Instance() ? SaveManager::LevelProgress() : 0) + 1));
}

void MainMenu::OnDisable() {
    RemoveClickListener(m_StartButton.get(), this, &MainMenu::OnStartButtonClick);
    RemoveClickListener(m_LevelSelectButton.get(), this, &MainMenu::OnLevelSelectButtonClick);
}

void MainMenu::OnStartButtonClick() {
    SetSkipDelay(false);
    SetAnimIndex(2);
    SetAnimIndex(3);
    SaveManager::SetCurrentLevel(SaveManager::LevelProgress());
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(false);
    if (m_StartButtonEvent) m_StartButtonEvent->Raise();
}

void MainMenu::OnLevelSelectButtonClick() {
    SetSkipDelay(false);
    SetAnimIndex(1);
    if (UIManager* ui = UIManager::Instance())
        if (UniversalView* strip = ui->GetView<UniversalView>()) strip->SetAnimIndex(1);
    if (m_LevelSelectEvent) m_LevelSelectEvent->Raise();
}

}  // namespace lumen
