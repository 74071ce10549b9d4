/*
 * Fills one selectable item and keeps its look in step with two flags, unlocked and selected.
 * SetData stores the indices and the callback that OnClick and Unlock later use, so it has to come
 * first. OnClick passes the index to that callback and, for an unlocked item, goes on to Select,
 * which sets this item's look and then clears the rest of the group.
 */
#include "CoreGameplay/controls/SelectButton.h"

#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

std::shared_ptr<Sprite> SelectButton::MainSprite() const {
    const Image* image = m_Image.get();
    return image ? image->sprite() : nullptr;
}

std::string SelectButton::Numner() const {
    const TextLabel* text = m_ValueText.get();
    return text ? text->text() : std::string();
}

void SelectButton::SetData(int index, int pageIndex, bool unlocked, std::shared_ptr<Sprite> image,
                           std::shared_ptr<Sprite> valueImage, std::string text, std::string displayText,
                           std::function<void(int)> onClick) {
    m_Index = index;
    // A null image keeps the current picture, while the price icon below takes whatever it is
    // given, null included.
    if (Image* picture = m_Image.get(); picture && image) picture->SetSprite(std::move(image));
    m_OnClick = std::move(onClick);
    m_IsUnlocked = unlocked;
    if (TextLabel* value = m_ValueText.get()) {
        value->SetText(std::move(text));
        value->gameObject().SetActive(!unlocked);
    }
    if (Image* icon = m_ValueImage.get()) {
        icon->SetSprite(std::move(valueImage));
        icon->gameObject().SetActive(!unlocked);
    }
    if (SceneObject* lock = m_LockImage.get()) lock->SetActive(!unlocked);
    if (TextLabel* label = m_DisplayText.get()) label->SetText(std::move(displayText));
    m_PageIndex = pageIndex;
}

void SelectButton::Select() {
    m_IsSelected = true;
    SetSprite(m_PressedSprite);
    SetColor(m_PressedColor);
    DeSelectOtherButtons();
}

void SelectButton::DeSelect() {
    if (!m_IsSelected) return;
    m_IsSelected = false;
    SetSprite(m_DefaultSprite);
    SetColor(m_DefaultColor);
}

void SelectButton::DeSelectOtherButtons() {
    // Without a parent the search covers only this object's own subtree.
    const SceneObject* group = gameObject().Parent();
    if (!group) group = &gameObject();
    for (SelectButton* other : group->GetComponentsInChildren<SelectButton>())
        if (other != this) other->DeSelect();
}

void SelectButton::Unlock() {
    m_IsUnlocked = true;
    SaveManager::SetUnlockButtonIndex(m_PageIndex, m_Index);
    if (TextLabel* value = m_ValueText.get()) value->gameObject().SetActive(false);
    if (Image* icon = m_ValueImage.get()) icon->gameObject().SetActive(false);
    if (SceneObject* lock = m_LockImage.get()) lock->SetActive(false);
}

void SelectButton::OnClick() {
    TraceClick();
    // The callback runs before the lock check, so one that calls Unlock here lets the same click
    // go on to select the item.
    if (m_OnClick) m_OnClick(m_Index);
    if (!m_IsUnlocked) return;
    Select();
    PlayButtonSound();
}

}  // namespace lumen
