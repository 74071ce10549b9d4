/*
 * Sets up the shop's pages with a row of select buttons to switch between them. Start collects the
 * pages, builds their buttons and items and shows the page at m_PageIndex; after that a tap on a
 * page button leads to ShowPage, at once or after a delay. The position of a page in m_Pages is
 * the number its button reports, so the two must keep the same order.
 */
#include "CoreGameplay/screens/ShopView.h"

#include <algorithm>

#include "CoreGameplay/ui/Layout.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace lumen {

const char* ShopView::Description(ButtonType type) {
    switch (type) {
        case ButtonType::SoftBall: return "Soft Ball";
        case ButtonType::ObstacleBall: return "Obstacles";
        case ButtonType::Bar: return "Paddle";
    }
    // Reached only by a value outside the three named types.
    return "ButtonType";
}

void ShopView::Start() {
    if (SceneObject* container = m_PagesContainer.get())
        for (Page* page : container->GetComponentsInChildren<Page>()) m_Pages.emplace_back(page);
    else log::Error("Shop: no pages container");
    // Runs before ShowPage because it also brings m_PageIndex into range and marks the matching
    // button. The items of all pages are built next, before ShowPage hides every page but one.
    AddPageButtons(m_Pages);
    for (const Ref<Page>& page : m_Pages)
        if (Page* p = page.get()) p->AddShopButtons();
    ShowPage(m_PageIndex);
    if (UIManager* ui = UIManager::Instance()) m_PopUpView = Ref<PopUpView>(ui->GetView<PopUpView>());
}

void ShopView::OnEnable() {
    if (!m_BackButton) log::Error("Shop: no back button");
    AddClickListener(m_BackButton.get(), this, &ShopView::OnBackButtonClick);
}

void ShopView::OnDisable() { RemoveClickListener(m_BackButton.get(), this, &ShopView::OnBackButtonClick); }

void ShopView::AddPageButtons(const std::vector<Ref<Page>>& pages) {
    RectTransform* row = m_PageButtonContainer.get();
    if (!row) {
        log::Error("Shop: no place for the page buttons");
        return;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        SceneObject& o = Instantiate(m_PageButtonPrefab, &row->transform());
        o.SetName("PageButton" + std::to_string(i + 1));
        auto* button = o.GetComponent<SelectButton>();
        if (!button) {
            log::Error("Shop: the page button template has no select button");
            Destroy(o);
            continue;
        }
        m_PageButtons.emplace_back(button);
        const Page* page = pages[i].get();
        // Page buttons reuse the shop's item button: they are passed as unlocked, with no pictures
        // and no price, only the page's name. A page that has gone gets an empty name.
        button->SetData(static_cast<int>(i), 0, true, nullptr, nullptr, "", page ? page->PageName() : std::string(),
                        [this](int index) { OnPageButtonClick(index); });
    }
    layout::ArrangeInRow(*row, m_PageButtonSpacing);
    // With no buttons there is no range to clamp to; ShowPage then checks m_PageIndex against the
    // pages themselves.
    if (m_PageButtons.empty()) return;
    const int last = static_cast<int>(m_PageButtons.size()) - 1;
    if (m_PageIndex < 0 || m_PageIndex > last) {
        log::Error("Shop: there is no page ", m_PageIndex, "; showing the nearest");
        // With three buttons last is 2, so a page index of 5 becomes 2 and -1 becomes 0.
        m_PageIndex = std::clamp(m_PageIndex, 0, last);
    }
    if (SelectButton* b = m_PageButtons[static_cast<size_t>(m_PageIndex)].get()) b->Select();
}

void ShopView::ShowPage(int index) {
    const int count = static_cast<int>(m_Pages.size());
    // Leaves early because the clamp below would otherwise get an upper bound of -1, under its
    // lower bound of 0.
    if (count == 0) return;
    if (index < 0 || index >= count) {
        log::Error("Shop: there is no page ", index, "; showing the nearest");
        index = std::clamp(index, 0, count - 1);
    }
    for (int i = 0; i < count; ++i)
        if (Page* page = m_Pages[static_cast<size_t>(i)].get()) i == index ? page->Show() : page->Hide();
    // Stored after the clamp, so it holds the page really shown, not the one asked for.
    m_PageIndex = index;
}

Routine ShopView::_ShowPage(float delay, int index) {
    co_await WaitSeconds{delay};
    ShowPage(index);
}

void ShopView::OnPageButtonClick(int index) {
    // Each tap starts its own wait and none is cancelled: two taps within the delay show both
    // pages, one after the other.
    if (m_UsePageDelay) StartRoutine(_ShowPage(m_PageDelay, index));
    else ShowPage(index);
}

void ShopView::OnBackButtonClick() {
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

}  // namespace lumen
