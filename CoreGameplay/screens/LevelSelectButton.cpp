/*
 * Turns a level index, an unlocked flag and a click action into the look of one button, with the
 * stars read from the save store. SetData may be called again on the same button to refresh it.
 */
#include "CoreGameplay/screens/LevelSelectButton.h"

#include <algorithm>
#include <string>

#include "CoreGameplay/save/SaveManager.h"
#include "platform/log.h"

namespace lumen {

void LevelSelectButton::SetData(int index, bool unlocked, std::function<void(int)> onClick) {
    m_Index = index;
    if (TextLabel* text = m_Text.get()) text->SetText(std::to_string(index + 1));
    else log::Error("Level button has no number text: ", gameObject().name());
    m_OnClick = std::move(onClick);
    m_IsUnlocked = unlocked;
    // An authored button takes precedence; otherwise the one on this object is used.
    Button* button = m_Button ? m_Button.get() : GetComponent<Button>();
    if (button) button->SetInteractable(unlocked);
    if (TextLabel* text = m_Text.get()) text->gameObject().SetActive(unlocked);
    if (SceneObject* lock = m_LockImage.get()) lock->SetActive(!unlocked);
    else log::Error("Level button has no lock mark: ", gameObject().name());
    if (m_ButtonImage) m_ButtonImage->SetSprite(unlocked ? m_UnlockButtonSprite : m_LockButtonSprite);
    else log::Error("Level button has no face image: ", gameObject().name());
    SetStars(SaveManager::Instance() ? SaveManager::LoadStarCount(index) : 0);
}

void LevelSelectButton::SetStars(int count) {
    // Marks are only switched on: a count of 2 activates the first two and leaves the third as it
    // was. The count label below is written for 0 as well.
    if (count >= 1 && m_LevelStars.size() == 3)
        for (size_t i = 0; i < static_cast<size_t>(std::min(count, 3)); ++i)
            if (SceneObject* star = m_LevelStars[i].get()) star->SetActive(true);
    if (TextLabel* text = m_StarsCountText.get()) text->SetText(std::to_string(count));
}

void LevelSelectButton::OnClick() {
    TraceClick();
    if (m_OnClick) m_OnClick(m_Index);
    PlayButtonSound();
}

}  // namespace lumen
