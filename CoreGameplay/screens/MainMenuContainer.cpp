/*
 * Maps a strip of pages onto scrollbar values and keeps the tab row in step with it. Start settles
 * the default page, and SetViews then sizes the pages, computes their positions and wires the
 * tabs. From then on a swipe, followed each frame by MovePosition, and a tab click, handled by
 * MovePage, both end in _MoveTransform easing the scrollbar and SetButtons marking the tab.
 */
#include "CoreGameplay/screens/MainMenuContainer.h"

#include <algorithm>

#include "CoreGameplay/screens/SettingsMenu.h"
#include "CoreGameplay/ui/EaseObjectScript.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace lumen {

void MainMenuContainer::SubView::Initialise(float x, float y) {
    if (View* view = PageView.get())
        if (auto* rt = view->GetComponent<RectTransform>()) rt->SetSizeDelta({x, y});
}

void MainMenuContainer::Start() {
    const int n = static_cast<int>(m_SubViews.size());
    if (n > 0 && (m_DefaultView < 0 || m_DefaultView >= n)) {
        log::Error("Main menu pages: there is no page ", m_DefaultView, "; showing the nearest");
        m_DefaultView = std::clamp(m_DefaultView, 0, n - 1);
    }
    // The default page has to be within range by now, because SetViews uses it as an index into
    // m_Positions.
    m_CurrentView = m_DefaultView;
    SetViews();
}

void MainMenuContainer::SetViews() {
    if (SceneObject* row = m_ButtonContainer.get())
        for (TabButton* tab : row->GetComponentsInChildren<TabButton>()) m_TabButtons.emplace_back(tab);
    float barHeight = 0;
    if (Scrollbar* bar = m_ScrollRect.get())
        if (auto* rt = bar->GetComponent<RectTransform>()) barHeight = rt->rect().height;
    // The scrollbar's height is taken off each page, so page and bar together fill the canvas
    // height.
    for (SubView& sub : m_SubViews) sub.Initialise(canvasWidth, canvasHeight - barHeight);

    // Pages are spread evenly over 0..1: three pages give a distance of 0.5 and positions 0, 0.5
    // and 1.
    const int n = static_cast<int>(m_SubViews.size());
    // One page has nowhere to go: it sits at 0 and every release snaps back to it.
    m_Distance = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
    m_Positions.clear();
    for (int i = 0; i < n; ++i) m_Positions.push_back(m_Distance * static_cast<float>(i));
    if (n == 0) return;
    m_ScrollPos = m_Positions[static_cast<size_t>(m_DefaultView)];
    if (Scrollbar* bar = m_ScrollRect.get()) bar->SetValue(m_ScrollPos);
    // A tab's place in the row is the page it opens, so the tabs must stand in the same order as
    // m_SubViews.
    for (size_t i = 0; i < m_TabButtons.size(); ++i)
        if (TabButton* tab = m_TabButtons[i].get()) tab->SetData(static_cast<int>(i), true, [this](int index) { MovePage(index); });
    SetButtons(m_DefaultView);
}

void MainMenuContainer::SetButtons(int index) {
    for (size_t i = 0; i < m_TabButtons.size(); ++i)
        if (TabButton* tab = m_TabButtons[i].get()) tab->Enabled(static_cast<int>(i) == index);
}

bool MainMenuContainer::IsMouseOverScrollRect() const {
    const RectTransform* area = m_ScrollView.get();
    return area && UI::IsPointerOverUI() && area->ContainsPointer(Input::PointerPosition());
}

// The release is handled before the sampling at the end, so the snap uses the position sampled on
// an earlier frame. With three pages the half band is 0.25: a release at 0.6 lies between 0.25 and
// 0.75 and eases to 0.5.
void MainMenuContainer::MovePosition() {
    if (Input::PointerPressedThisFrame()) m_ButtonPressed = IsMouseOverScrollRect();
    if (Input::PointerReleasedThisFrame() && m_ButtonPressed) {
        m_ButtonPressed = false;
        for (size_t i = 0; i < m_Positions.size(); ++i) {
            const float half = m_Distance * 0.5f;
            if (m_ScrollPos > m_Positions[i] - half && m_ScrollPos < m_Positions[i] + half) {
                StartRoutine(_MoveTransform(m_ScrollRect, m_ScrollPos, m_Positions[i], 0.5f, "StrongEaseOut"));
                SetButtons(static_cast<int>(i));
            }
        }
    }
    if (m_ButtonPressed)
        if (Scrollbar* bar = m_ScrollRect.get()) m_ScrollPos = bar->value();
}

void MainMenuContainer::MovePage(int index) {
    if (index < 0 || index >= static_cast<int>(m_Positions.size())) {
        log::Error("Main menu pages: there is no page ", index);
        return;
    }
    // m_ScrollPos is sampled only during a swipe, so it is refreshed here to start the move from
    // where the bar really stands.
    if (Scrollbar* bar = m_ScrollRect.get()) m_ScrollPos = bar->value();
    StartRoutine(_MoveTransform(m_ScrollRect, m_ScrollPos, m_Positions[static_cast<size_t>(index)], 0.5f, "StrongEaseOut"));
    SetButtons(index);
}

Routine MainMenuContainer::_MoveTransform(Ref<Scrollbar> scrollBar, float start, float end, float duration,
                                          std::string type) {
    const easing::EaseFactor factor = easing::FindEaseFactor(easing::EaseTarget::Position, type);
    float t = 0, e = 0;
    while (t < duration) {
        if (factor) e = factor(t, duration);
        if (Scrollbar* bar = scrollBar.get()) bar->SetValue(start + (end - start) * e);
        t += Time::DeltaTime();
        co_await NextFrame{};
    }
    // The loop ends at the first frame past the duration, so the exact end value is set here. A
    // duration of 0 skips the loop and jumps straight to it.
    if (Scrollbar* bar = scrollBar.get()) bar->SetValue(end);
}

void MainMenuContainer::OnSettingsButtonClick() { SettingsMenu::Open(); }

}  // namespace lumen
