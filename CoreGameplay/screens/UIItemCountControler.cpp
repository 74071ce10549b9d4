/*
 * Caps a new hearts count, saves it and then updates the label, so a missing label does not
 * prevent saving.
 */
#include "CoreGameplay/screens/UIItemCountControler.h"

#include <algorithm>
#include <string>

#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

void UIItemCountControler::SetCount(int value) {
    // With a maximum of 5, a value of 7 becomes 5.
    m_Count = m_MaxCount > 0 ? std::min(value, m_MaxCount) : value;
    SaveManager::SetHearts(m_Count);
    if (TextLabel* text = m_TextObject.get()) text->SetText("x" + std::to_string(m_Count));
}

}  // namespace lumen
