#pragma once
// An item of a shop page (or a shop page button): a picture, a label, a price and a lock. One
// select button of a group (the active ones under the same parent) is selected at a time. A
// click calls the owner's index action at once; an unlocked item then selects itself and plays
// the click sound, a locked one does neither (its owner decides, e.g. offers the purchase).
#include <functional>
#include <memory>
#include <string>

#include "CoreGameplay/controls/HyperCasualButton.h"

namespace lumen {

class SelectButton : public HyperCasualButton {
public:
    // Authored, each optional.
    Ref<Image> m_Image;           ///< the item's picture
    Ref<SceneObject> m_LockImage; ///< shown while locked
    Ref<TextLabel> m_DisplayText; ///< the label
    Ref<TextLabel> m_ValueText;   ///< the price, shown while locked
    Ref<Image> m_ValueImage;      ///< the price icon, shown while locked

    bool IsUnlocked() const { return m_IsUnlocked; }
    bool IsSelected() const { return m_IsSelected; }
    int Index() const { return m_Index; }
    int PageIndex() const { return m_PageIndex; }
    /// The sprite of m_Image (null without one).
    std::shared_ptr<Sprite> MainSprite() const;
    /// The price as text ("" without m_ValueText).
    std::string Numner() const;

    /// Fills the item; the selection is left as it is.
    void SetData(int index, int pageIndex, bool unlocked, std::shared_ptr<Sprite> image,
                 std::shared_ptr<Sprite> valueImage, std::string text, std::string displayText,
                 std::function<void(int)> onClick);
    /// Selects this item (pressed sprite and colour) and deselects the others of its group.
    void Select();
    /// Shows the default sprite and colour when selected; nothing otherwise.
    void DeSelect();
    /// DeSelect on every other active select button on or under this one's parent.
    void DeSelectOtherButtons();
    /// Unlocks the item for good: stored as "UnlockButton_<page>_<index>" = 1, price and lock hidden.
    void Unlock();

protected:
    void OnClick() override;

private:
    int m_Index = -1;
    std::function<void(int)> m_OnClick;
    bool m_IsUnlocked = false;
    bool m_IsSelected = false;
    int m_PageIndex = 0;
};

}  // namespace lumen
