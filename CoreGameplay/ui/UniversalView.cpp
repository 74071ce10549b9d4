/*
 * Keeps the star and heart numbers and pushes each new one to its readout; hearts also go to the
 * save store, while stars are only read from it, each time the view is enabled.
 */
#include "CoreGameplay/ui/UniversalView.h"

#include <string>

#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

void UniversalView::SetStarsCount(int count) {
    m_StarCount = count;
    if (TextLabel* text = m_StarCountText.get()) text->SetText("x" + std::to_string(count));
}

void UniversalView::SetHeartsCount(int count) {
    m_HeartsCount = count;
    if (UIItemCountControler* counter = m_HeartCounter.get(); counter && SaveManager::Instance()) {
        counter->SetCount(count);
        return;
    }
    // Without a save store even a present counter is bypassed, and only the label changes.
    if (SaveManager::Instance()) SaveManager::SetHearts(count);
    if (TextLabel* text = m_HeartCountText.get()) text->SetText("x" + std::to_string(count));
}

void UniversalView::OnEnable() {
    if (SaveManager::Instance()) SetStarsCount(SaveManager::Stars());
}

}  // namespace lumen
