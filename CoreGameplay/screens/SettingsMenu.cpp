#include "CoreGameplay/screens/SettingsMenu.h"

#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

void SettingsMenu::OnBackButtonClick() {
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

}  // namespace lumen
