/*
 * Builds one button per page, fills the pages with their items and switches pages on a click.
 * Start collects the Page components under the container, then makes the buttons and prepares
 * either the sliding strip or a single visible page. Immediate and delayed clicks both end in
 * ShowPage, which moves m_PageIndex on to the page shown. SetPages adds the container position
 * recorded by OnEnable, so OnEnable has to run before Start.
 */
#include "CoreGameplay/screens/ShopView.h"

#include <algorithm>

#include "CoreGameplay/ui/EaseObjectScript.h"
#include "CoreGameplay/ui/Layout.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace lumen {

// A value outside the three kinds, such as a cast 3, falls past the switch to "ButtonType", so the
// result is never null.
const char* ShopView::Description(ButtonType type) {
    switch (type) {
        case ButtonType::SoftBall: return "Soft Ball";
        case ButtonType::ObstacleBall: return "Obstacles";
        case ButtonType::Bar: return "Paddle";
    }
    return "ButtonType";
}

void ShopView::Start() {
    if (SceneObject* container = m_PagesContainer.get())
        for (Page* page : container->GetComponentsInChildren<Page>()) m_Pages.emplace_back(page);
    else log::Error("Shop: no pages container");
    // Goes before the first ShowPage because it also brings an out-of-range m_PageIndex back to an
    // existing button.
    AddPageButtons(m_Pages);
    for (const Ref<Page>& page : m_Pages)
        if (Page* p = page.get()) p->AddShopButtons();
    if (m_Scroll) SetPages();
    else ShowPage(m_PageIndex);
    if (UIManager* ui = UIManager::Instance()) m_PopUpView = Ref<PopUpView>(ui->GetView<PopUpView>());
}

void ShopView::OnEnable() {
    if (!m_BackButton) log::Error("Shop: no back button");
    AddClickListener(m_BackButton.get(), this, &ShopView::OnBackButtonClick);
    if (SceneObject* container = m_PagesContainer.get()) m_ObjectPosition = container->transform().position();
}

// Mirrors the registration in OnEnable, so the back button calls this view only while it is
// enabled.
void ShopView::OnDisable() { RemoveClickListener(m_BackButton.get(), this, &ShopView::OnBackButtonClick); }

void ShopView::AddPageButtons(const std::vector<Ref<Page>>& pages) {
    RectTransform* row = m_PageButtonContainer.get();
    if (!row) {
        log::Error("Shop: no place for the page buttons");
        return;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        SceneObject& o = Instantiate(m_PageButtonPrefab, &row->transform());
        // Object names count from 1, while the index handed to the click callback counts from 0.
        o.SetName("PageButton" + std::to_string(i + 1));
        auto* button = o.GetComponent<SelectButton>();
        if (!button) {
            log::Error("Shop: the page button template has no select button");
            Destroy(o);
            continue;
        }
        m_PageButtons.emplace_back(button);
        const Page* page = pages[i].get();
        button->SetData(static_cast<int>(i), 0, true, nullptr, nullptr, "", page ? page->PageName() : std::string(),
                        [this](int index) { OnPageButtonClick(index); });
    }
    layout::ArrangeInRow(*row, m_PageButtonSpacing);
    // With no buttons, last would be -1 and std::clamp would get an upper bound below its lower
    // one, which is undefined.
    if (m_PageButtons.empty()) return;
    const int last = static_cast<int>(m_PageButtons.size()) - 1;
    if (m_PageIndex < 0 || m_PageIndex > last) {
        log::Error("Shop: there is no page ", m_PageIndex, "; showing the nearest");
        m_PageIndex = std::clamp(m_PageIndex, 0, last);
    }
    if (SelectButton* b = m_PageButtons[static_cast<size_t>(m_PageIndex)].get()) b->Select();
}

void ShopView::SetPages() {
    const float W = Screen::Width();
    for (size_t i = 0; i < m_Pages.size(); ++i) {
        Page* page = m_Pages[i].get();
        if (!page) continue;
        const auto* rt = page->GetComponent<RectTransform>();
        // A page without a RectTransform counts as zero wide, so only the screen width separates
        // it from the origin.
        const float w = rt ? rt->rect().width : 0.0f;
        const float k = static_cast<float>(i);
        page->SetPosition({m_InitPosition.x + (w + W) * k, m_InitPosition.y, m_InitPosition.z});
        // These are targets for the container, not the pages: the strip moves left as the index
        // grows.
        m_PagePositions.push_back({m_InitPosition.x - w * k + m_ObjectPosition.x, m_InitPosition.y + m_ObjectPosition.y,
                                   m_InitPosition.z + m_ObjectPosition.z});
    }
}

// Clamps the index first: 5 with three pages becomes 2. Scroll mode then eases the container from
// the current page's stored position to the new one over half a second; otherwise one page is
// shown and the others are hidden.
void ShopView::ShowPage(int index) {
    const int count = static_cast<int>(m_Pages.size());
    if (count == 0) return;
    if (index < 0 || index >= count) {
        log::Error("Shop: there is no page ", index, "; showing the nearest");
        index = std::clamp(index, 0, count - 1);
    }
    if (m_Scroll) {
        // Before SetPages has run there are no stored positions, so nothing slides, yet
        // m_PageIndex still changes.
        if (static_cast<size_t>(index) < m_PagePositions.size() && static_cast<size_t>(m_PageIndex) < m_PagePositions.size())
            StartRoutine(EaseObjectScript::EasyEase(m_PagesContainer, m_PagePositions[static_cast<size_t>(m_PageIndex)],
                                                    m_PagePositions[static_cast<size_t>(index)], 0.5f, 0, "StrongEaseOut",
                                                    false));
    } else {
        for (int i = 0; i < count; ++i)
            if (Page* page = m_Pages[static_cast<size_t>(i)].get()) i == index ? page->Show() : page->Hide();
    }
    // Updated last, because the slide above needs the old index as its starting point.
    m_PageIndex = index;
}

// The index is checked only after the wait, against the pages present then, and m_PageIndex keeps
// its old value until that moment.
Routine ShopView::_ShowPage(float delay, int index) {
    co_await WaitSeconds{delay};
    ShowPage(index);
}

void ShopView::OnPageButtonClick(int index) {
    if (m_UsePageDelay) StartRoutine(_ShowPage(m_PageDelay, index));
    else ShowPage(index);
}

void ShopView::OnBackButtonClick() {
    // Cleared before GoBack, so that this view's hide is not skipped.
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

}  // namespace lumen
