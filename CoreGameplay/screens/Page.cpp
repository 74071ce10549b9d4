/*
 * Builds a shop page's item buttons from its authored records and carries a tap through to a saved
 * choice or a purchase. AddShopButtons gives each button a callback into OnShopButtonClick, which
 * saves an owned item at once and otherwise fills the purchase pop-up; the pop-up's action comes
 * back through OnPopUpViewActionButtonClick. One item number runs through the button, its callback
 * and the saved keys. The pop-up is looked up in OnEnable, so that must have run with a UI manager
 * present before a locked item can be bought.
 */
#include "CoreGameplay/screens/Page.h"

#include <charconv>
#include <cstdint>

#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/ShopView.h"
#include "CoreGameplay/ui/Layout.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"

namespace lumen {

void Page::OnEnable() {
    // Without a UI manager the reference stays as it was; OnShopButtonClick tests both again and
    // logs if either is absent.
    if (UIManager* ui = UIManager::Instance()) m_PopUpView = Ref<PopUpView>(ui->GetView<PopUpView>());
    ShowWithinReach();
}

void Page::ShowWithinReach() {
    // A locked item the star total already reaches shows its price in gold; one out of reach
    // shows it dimmed, its lock too.
    const int stars = SaveManager::Instance() ? SaveManager::Stars() : 0;
    const Color reach = Color::RGBA(240, 184, 72), beyond = Color::RGBA(255, 244, 214, 110);
    // Bounded by both lists because the page can be enabled before AddShopButtons has built
    // anything; the loop then does nothing, and AddShopButtons repeats the call at its end.
    for (size_t i = 0; i < m_PageButtons.size() && i < m_ShopButtons.size(); ++i) {
        const SelectButton* button = m_PageButtons[i].get();
        if (!button || button->IsUnlocked()) continue;
        // Reaching the price exactly is enough: with 12 stars an item at 12 turns gold and one at
        // 13 is dimmed.
        const bool affordable = stars >= m_ShopButtons[i].ButtonValue;
        if (TextLabel* price = button->m_ValueText.get()) price->SetColor(affordable ? reach : beyond);
        if (const SceneObject* lock = button->m_LockImage.get())
            if (auto* image = lock->GetComponent<Image>()) image->SetColor(affordable ? reach : beyond);
    }
}

void Page::SetView(bool status) {
    if (gameObject().activeSelf() != status) gameObject().SetActive(status);
}

SelectButton* Page::Item(int index) const {
    // Range check and vanished button both end in null, so callers need a single test.
    if (index < 0 || index >= static_cast<int>(m_PageButtons.size())) return nullptr;
    return m_PageButtons[static_cast<size_t>(index)].get();
}

void Page::AddShopButtons() {
    const int p = m_PageIndex;
    int s = SaveManager::GetPageIndex(p);
    const int count = static_cast<int>(m_ShopButtons.size());
    // With 6 items a saved choice of 6 is logged and replaced by 0, in the save as well. An empty
    // page skips this and leaves its saved choice alone. It comes before the container check, so
    // the save is put right even when the items have nowhere to go.
    if (count > 0 && (s < 0 || s >= count)) {
        log::Error("Shop page \"", m_PageName, "\": the saved choice ", s, " is not one of its ", count,
                   " items; choosing the first");
        s = 0;
        SaveManager::SetPageIndex(p, s);
    }
    RectTransform* container = m_ButtonContainer.get();
    if (!container) {
        if (count > 0) log::Error("Shop page \"", m_PageName, "\" has no place for its items");
        return;
    }
    for (int i = 0; i < count; ++i) {
        const ShopButton& record = m_ShopButtons[static_cast<size_t>(i)];
        SceneObject& o = Instantiate(m_ShopButtonPrefab, &container->transform());
        o.SetName(m_PageName + "Item" + std::to_string(i + 1));
        auto* button = o.GetComponent<SelectButton>();
        if (!button) {
            log::Error("Shop page \"", m_PageName, "\": the item template has no select button");
            Destroy(o);
            continue;
        }
        m_PageButtons.emplace_back(button);
        // The current choice counts as unlocked whatever its record says, so a page that falls
        // back to a priced first item can still select it.
        const bool unlocked = i == s || record.IsUnlocked || SaveManager::GetUnlockButtonIndex(p, i);
        // The price is handed over as text; OnShopButtonClick reads it back from the button, not
        // from the record.
        button->SetData(i, p, unlocked, record.ButtonSprite, record.ValueSprite, std::to_string(record.ButtonValue), "",
                        [this](int index) { OnShopButtonClick(index); });
        if (record.IsUnlocked) SaveManager::SetUnlockButtonIndex(p, i);
    }
    layout::ArrangeInGrid(*container, m_GridColumns, m_GridCell, m_GridSpacing);
    if (SelectButton* chosen = Item(s)) chosen->Select();
    ShowWithinReach();
}

void Page::OnShopButtonClick(int index) {
    SelectButton* item = Item(index);
    if (!item) return;
    if (item->IsUnlocked()) {
        SaveManager::SetPageIndex(m_PageIndex, index);
        return;
    }
    const std::string priceText = item->Numner();
    int price = 0;
    // The whole text must be a number that fits an int: "150" gives 150, while "150x" stops before
    // its end, and an empty or overflowing text sets ec. All of these are refused, so the pop-up
    // never opens with a price of 0 left from a failed read.
    const auto [end, ec] = std::from_chars(priceText.data(), priceText.data() + priceText.size(), price);
    if (ec != std::errc() || end != priceText.data() + priceText.size()) {
        log::Error("Shop page \"", m_PageName, "\": item ", index, " has no readable price: ", priceText);
        return;
    }
    PopUpView* popUp = m_PopUpView.get();
    UIManager* ui = UIManager::Instance();
    if (!popUp || !ui) {
        log::Error("Shop: no purchase pop-up to show");
        return;
    }
    if (ShopView* shop = m_ShopView.get()) shop->SetSkipDelay(false);
    popUp->SetData(item->MainSprite(), price, m_PageIndex, index,
                   [this](int pageIndex, int itemIndex) { OnPopUpViewActionButtonClick(pageIndex, itemIndex); });
    float delay = 0;
    ui->Show<PopUpView>(delay, true);
}

void Page::OnPopUpViewActionButtonClick(int pageIndex, int index) {
    SelectButton* item = Item(index);
    // The answer comes later, from the pop-up, so the item is looked up anew; if it is gone, no
    // choice is saved.
    if (!item) return;
    item->Unlock();
    item->Select();
    SaveManager::SetPageIndex(pageIndex, index);
}

}  // namespace lumen
