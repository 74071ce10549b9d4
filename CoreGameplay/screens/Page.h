#pragma once
// One page of the shop: its items, built from authored records as select buttons. An owned item
// is chosen with one tap and the choice is saved per page; a locked item opens the purchase
// pop-up, whose action (available once the player's star total reaches the price; stars are not
// spent) unlocks, selects and saves it. Free items are unlocked, and recorded, on the first build.
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/controls/SelectButton.h"
#include "CoreGameplay/ui/PopUpView.h"
#include "platform/scene.h"

namespace lumen {

class ShopView;

class Page : public Component {
public:
    /// One item.
    struct ShopButton {
        std::shared_ptr<Sprite> ButtonSprite;  ///< its picture
        std::shared_ptr<Sprite> ValueSprite;   ///< the price icon
        int ButtonValue = 0;                   ///< price in stars
        bool IsUnlocked = false;               ///< free
    };

    // Authored.
    std::string m_PageName;
    Template m_ShopButtonPrefab;  ///< carries a SelectButton
    Ref<ShopView> m_ShopView;
    Ref<RectTransform> m_ButtonContainer;
    std::vector<ShopButton> m_ShopButtons;
    int m_PageIndex = 0;  ///< the page's number in the saved keys
    int m_StarsCount = 0;
    // How the items are placed in m_ButtonContainer.
    int m_GridColumns = 3;
    Vec2 m_GridCell{260, 300};
    Vec2 m_GridSpacing{40, 40};

    const std::string& PageName() const { return m_PageName; }
    int PageIndex() const { return m_PageIndex; }
    const std::vector<Ref<SelectButton>>& PageButtons() const { return m_PageButtons; }

    /// Builds the item buttons and selects the saved choice (a saved choice beyond the items is
    /// logged and the first item chosen).
    void AddShopButtons();
    void Hide() { SetView(false); }
    void Show() { SetView(true); }
    void SetPosition(Vec3 pos) { transform().SetPosition(pos); }
    /// Locked items within the star total look it: gold price and lock; the rest dimmed.
    void ShowWithinReach();

protected:
    void OnEnable() override;

private:
    void OnShopButtonClick(int index);
    void OnPopUpViewActionButtonClick(int pageIndex, int index);
    void SetView(bool status);
    SelectButton* Item(int index) const;

    Ref<PopUpView> m_PopUpView;
    std::vector<Ref<SelectButton>> m_PageButtons;
};

}  // namespace lumen
