#include "CoreGameplay/screens/ShopView.h"

#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

void ShopView::OnBackButtonClick() {
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

}  // namespace lumen
