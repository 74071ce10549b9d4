/*
 * Shows the stars on enable, then after the celebration time advances the saved level and raises
 * the next-level event. The save is written before the raise, so listeners read the new level.
 */
#include "CoreGameplay/screens/LevelCompleteScreen.h"

#include <algorithm>
#include <string>

#include "CoreGameplay/flow/AbstractGameManager.h"
#include "CoreGameplay/save/Inventory.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

void LevelCompleteScreen::OnEnable() {
    // The star count is decided with the win; shown as filled and empty stars.
    const Inventory* inv = Inventory::Instance();
    const int n = inv ? std::clamp(inv->StarsCount(), 0, 3) : 0;
    std::string stars;
    for (int i = 0; i < 3; ++i) stars += i < n ? "\u2605" : "\u2606";
    if (TextLabel* t = m_StarsText.get()) t->SetText(stars);
    Invoke([this] { OnNextLevel(); }, m_CelebrationSeconds);
}

void LevelCompleteScreen::OnNextLevel() {
    const AbstractGameManager* gm = AbstractGameManager::Instance();
    // At least 1, because the count is the divisor below.
    const int count = gm ? std::max(1, gm->LevelCount) : 1;
    // Wraps after the last level: with 10 levels, index 9 gives 10 % 10 = 0. The endless run, -1,
    // also leads to 0.
    const int nextLevel = (SaveManager::CurrentLevel() + 1) % count;
    SaveManager::SetCurrentLevel(nextLevel);
    // The maximum keeps the unlocked level from dropping on a wrap to 0 or a replay of an early
    // level.
    SaveManager::SetUnlockedLevel(std::max(SaveManager::UnlockedLevel(), nextLevel));
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(false);
    if (m_NextLevelEvent) m_NextLevelEvent->Raise();
}

}  // namespace lumen
