/*
 * Goes back through the UI manager on a click. The listener added on enable is removed on disable,
 * so repeated showings do not stack handlers.
 */
#include "CoreGameplay/screens/InstructionsWindow.h"

#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

void InstructionsWindow::OnEnable() { AddClickListener(m_Button.get(), this, &InstructionsWindow::OnBackButtonClick); }

void InstructionsWindow::OnDisable() {
    RemoveClickListener(m_Button.get(), this, &InstructionsWindow::OnBackButtonClick);
}

void InstructionsWindow::OnBackButtonClick() {
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

}  // namespace lumen
