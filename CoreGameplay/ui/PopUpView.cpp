/*
 * Fills a purchase confirmation and decides, each time it is enabled, whether the action button
 * can be pressed. SetData has to run before the view is enabled, because OnEnable reads the price
 * back from the label that SetData wrote. No stars are deducted here; that is left to the stored
 * callback.
 */
#include "CoreGameplay/ui/PopUpView.h"

#include <charconv>
#include <string>

#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"

namespace lumen {

void PopUpView::SetData(std::shared_ptr<Sprite> sprite, int number, int index1, int index2,
                        std::function<void(int, int)> onClick) {
    m_Action = std::move(onClick);
    m_Index1 = index1;
    m_Index2 = index2;
    if (Image* image = m_Image.get()) image->SetSprite(std::move(sprite));
    if (TextLabel* text = m_ValueText.get()) text->SetText(std::to_string(number));
}

void PopUpView::OnEnable() {
    int price = 0;
    if (const TextLabel* text = m_ValueText.get()) {
        const std::string& s = text->text();
        // from_chars takes no leading space or plus sign and stops at the first character that is
        // not a digit, so "50" passes, "50 stars" fails the end check, and empty or too large text
        // sets ec.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), price);
        // An unreadable price keeps the item out of reach rather than giving it away.
        if (ec != std::errc() || end != s.data() + s.size()) {
            log::Error("PopUpView: the price is not a whole number: ", s);
            price = INT32_MAX;
        }
    } else {
        log::Error("PopUpView: no price text");
        price = INT32_MAX;
    }
    // Without a save manager the player counts as having 0 stars.
    const int stars = SaveManager::Instance() ? SaveManager::Stars() : 0;
    const bool affordable = stars >= price;
    SetButtonStatus(m_ActionButton.get(), affordable);
    // The player sees what they have, and a greyed unlock says what it waits for.
    if (TextLabel* total = m_StarsText.get()) total->SetText("You have " + std::to_string(stars) + (stars == 1 ? " star" : " stars"));
    // With 30 stars and a price of 50 the label reads "NEEDS 50 STARS"; an unreadable price keeps
    // "UNLOCK", so the INT32_MAX placeholder is not shown.
    if (ScreenButton* action = m_ActionButton.get())
        if (TextLabel* label = action->GetComponentInChildren<TextLabel>(true))
            label->SetText(affordable || price == INT32_MAX ? std::string("UNLOCK") : "NEEDS " + std::to_string(price) + " STARS");
    AddClickListener(m_BackButton.get(), this, &PopUpView::OnBackButtonClick);
    AddClickListener(m_ActionButton.get(), this, &PopUpView::OnActionButtonClick);
}

void PopUpView::OnDisable() {
    RemoveClickListener(m_BackButton.get(), this, &PopUpView::OnBackButtonClick);
    RemoveClickListener(m_ActionButton.get(), this, &PopUpView::OnActionButtonClick);
}

void PopUpView::OnBackButtonClick() {
    // Has to come before GoBack, which hides this view and waits for the delay that its Hide
    // reports.
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

void PopUpView::OnActionButtonClick() {
    if (m_Action) m_Action(m_Index1, m_Index2);
    OnBackButtonClick();
}

}  // namespace lumen
