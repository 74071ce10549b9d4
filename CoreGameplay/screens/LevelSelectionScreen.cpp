/*
 * Builds the level list and slides between the screen's pages. Start makes one button per level,
 * then fills them, scrolls the list and sets up the tabs; OnEnable fills the buttons again from
 * the save. A level tap and quick play meet in OnClick, which stores the level and raises the
 * event. Page changes run through _MoveToPosition, with m_IsAnimating turning away further
 * requests, while m_SlideTo and m_SlideHome let FinishSlide settle a slide that is cut short.
 */
#include "CoreGameplay/screens/LevelSelectionScreen.h"

#include <algorithm>
#include <stdexcept>

#include "CoreGameplay/flow/AbstractGameManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/ui/EaseObjectScript.h"
#include "CoreGameplay/ui/Layout.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"

namespace lumen {

namespace {
// Without a save manager the progress is 0, which leaves just the first level open.
int Progress() { return SaveManager::Instance() ? SaveManager::LevelProgress() : 0; }

Vec2 SizeOf(const SceneObject& o) {
    const auto* rt = o.GetComponent<RectTransform>();
    return rt ? rt->rect().size() : Vec2{};
}
}  // namespace

void LevelSelectionScreen::Start() {
    AbstractGameManager* gm = AbstractGameManager::Instance();
    if (!gm) throw std::runtime_error("No Game Manager Found");
    RectTransform* root = m_LevelButtonsRoot.get();
    if (!root) {
        log::Error("Level selection: no parent for the level buttons");
    } else {
        for (int i = 0; i < gm->LevelCount; ++i) {
            SceneObject& o = Instantiate(m_LevelButtonPrefab, &root->transform());
            o.SetName("Level" + std::to_string(i + 1));
            // The place in m_Buttons becomes the level index in ResetButtonData, so the buttons
            // are added in level order.
            if (auto* b = o.GetComponent<LevelSelectButton>()) m_Buttons.emplace_back(b);
            else log::Error("Level selection: the level button template has no level button");
        }
        layout::ArrangeInGrid(*root, m_GridColumns, m_GridCell, m_GridSpacing, m_GridSpacing.y);
    }
    // An OnEnable that came before this point had no buttons to fill, so they are filled here.
    ResetButtonData();
    ScrollToActiveLevelPosition(Progress());
    SetPages();
}

void LevelSelectionScreen::OnEnable() {
    ResetButtonData();
    AddClickListener(m_QuickPlayButton.get(), this, &LevelSelectionScreen::OnQuickPlayButtonClicked);
    AddClickListener(m_BackButton.get(), this, &LevelSelectionScreen::OnBackButtonClicked);
    AddClickListener(m_NextButton.get(), this, &LevelSelectionScreen::OnMoveNextClick);
    AddClickListener(m_PreviousButton.get(), this, &LevelSelectionScreen::OnMovePreviousClick);
}

void LevelSelectionScreen::OnDisable() {
    RemoveClickListener(m_QuickPlayButton.get(), this, &LevelSelectionScreen::OnQuickPlayButtonClicked);
    RemoveClickListener(m_BackButton.get(), this, &LevelSelectionScreen::OnBackButtonClicked);
    RemoveClickListener(m_NextButton.get(), this, &LevelSelectionScreen::OnMoveNextClick);
    RemoveClickListener(m_PreviousButton.get(), this, &LevelSelectionScreen::OnMovePreviousClick);
    // A slide cut short by the hide (its routines stop with the view) ends where it was heading.
    if (m_IsAnimating) FinishSlide();
}

// Ends a slide at once: the target page alone stays active and the pages go back to m_SlideHome,
// undoing any half-way position. m_PageIndex moves on only if the target page still exists.
void LevelSelectionScreen::FinishSlide() {
    SceneObject* next = PageAt(m_SlideTo);
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if (SceneObject* page = m_Pages[i].get()) {
            page->SetActive(page == next);
            page->transform().SetPosition(m_SlideHome);
        }
    if (next) m_PageIndex = m_SlideTo;
    m_IsAnimating = false;
}

// Levels up to and including the progress are open: with progress 2, indexes 0, 1 and 2 can be
// played and 3 is locked.
void LevelSelectionScreen::ResetButtonData() {
    const int p = Progress();
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        if (LevelSelectButton* b = m_Buttons[i].get())
            b->SetData(static_cast<int>(i), static_cast<int>(i) <= p, [this](int index) { OnClick(index); });
}

// An index outside the list returns false and leaves fraction untouched; index 5 in a list of 11
// gives 5 / 10 = 0.5.
bool LevelSelectionScreen::ScrollFraction(int activeLevelIndex, int count, float& fraction) {
    if (count <= 0 || activeLevelIndex < 0 || activeLevelIndex >= count) return false;
    // A list of one level has nowhere to scroll: it shows its start.
    fraction = count == 1 ? 0.0f : std::clamp(static_cast<float>(activeLevelIndex) / static_cast<float>(count - 1), 0.0f, 1.0f);
    return true;
}

void LevelSelectionScreen::ScrollToActiveLevelPosition(int activeLevelIndex) {
    float x = 0;
    // An empty list or a progress past the last level leaves the scroll position as it is.
    if (!ScrollFraction(activeLevelIndex, static_cast<int>(m_Buttons.size()), x)) return;
    ScrollView* scroll = m_ScrollRect.get();
    if (!scroll) return;
    if (RectTransform* content = scroll->content()) content->Refresh();
    // The list runs from the top down and the scroll view counts from the bottom up.
    if (scroll->vertical()) scroll->SetVerticalNormalizedPosition(1.0f - x);
    else if (scroll->horizontal()) scroll->SetHorizontalNormalizedPosition(x);
}

void LevelSelectionScreen::SetPages() {
    const int pages = static_cast<int>(m_Pages.size());
    // With no pages the range check is skipped, since a clamp to 0..-1 has no valid result.
    if (pages > 0 && (m_PageIndex < 0 || m_PageIndex >= pages)) {
        log::Error("Level selection: there is no page ", m_PageIndex, "; showing the nearest");
        m_PageIndex = std::clamp(m_PageIndex, 0, pages - 1);
    }
    if (RectTransform* root = m_PageButtonsRoot.get()) {
        for (int i = 0; i < pages; ++i) {
            SceneObject& o = Instantiate(m_PageButtonPrefab, &root->transform());
            o.SetName("PageTab" + std::to_string(i + 1));
            if (auto* tab = o.GetComponent<TabButton>()) m_TabButtons.emplace_back(tab);
            else log::Error("Level selection: the page tab template has no tab button");
        }
        layout::ArrangeInRow(*root, m_TabSpacing);
    }
    ResetTogleButtons();
    SetToggleButtons(m_PageIndex);
}

// Tells tabs and pages which one is current: with m_PageIndex 1, tab 1 is handed false and the
// others true, and page 1 alone is active.
void LevelSelectionScreen::ResetTogleButtons() {
    for (size_t i = 0; i < m_TabButtons.size(); ++i)
        if (TabButton* tab = m_TabButtons[i].get())
            tab->SetData(static_cast<int>(i), static_cast<int>(i) != m_PageIndex, [this](int index) { OnMoveToPage(index); });
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if (SceneObject* page = m_Pages[i].get()) page->SetActive(static_cast<int>(i) == m_PageIndex);
}

// Changes the tabs but no page, so the target's tab can be marked while the slide is still under
// way and m_PageIndex holds the old page.
void LevelSelectionScreen::SetToggleButtons(int index) {
    for (size_t i = 0; i < m_TabButtons.size(); ++i)
        if (TabButton* tab = m_TabButtons[i].get()) tab->Enabled(static_cast<int>(i) == index);
}

void LevelSelectionScreen::OnClick(int startingIndex) {
    if (startingIndex < 0) {
        log::Error("Button is not initialized");
        return;
    }
    // Without a heart no level starts: the hearts window says when the next one comes.
    if (UIManager* ui = UIManager::Instance(); ui && !ui->HasLives()) return;
    SetSkipDelay(false);
    // The level is stored before the event is raised, so that what the event sets off finds the
    // chosen level. Turning the loading screen's skip off makes it show its spinner.
    SaveManager::SetCurrentLevel(startingIndex);
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(false);
    if (m_NextLevelEvent) m_NextLevelEvent->Raise();
}

void LevelSelectionScreen::OnQuickPlayButtonClicked() { OnClick(SaveManager::LevelProgress()); }

void LevelSelectionScreen::OnBackButtonClicked() {
    SetSkipDelay(false);
    if (m_BackEvent) m_BackEvent->Raise();
}

void LevelSelectionScreen::OnMoveNextClick() {
    if (m_IsAnimating || m_PageIndex >= static_cast<int>(m_Pages.size()) - 1) return;
    // m_PageIndex changes only after the slide's waits, so this line and the next name the same
    // target.
    StartRoutine(_MoveToPosition(m_PageIndex + 1));
    SetToggleButtons(m_PageIndex + 1);
}

void LevelSelectionScreen::OnMovePreviousClick() {
    if (m_IsAnimating || m_PageIndex <= 0) return;
    StartRoutine(_MoveToPosition(m_PageIndex - 1));
    SetToggleButtons(m_PageIndex - 1);
}

void LevelSelectionScreen::OnMoveToPage(int index) {
    if (m_IsAnimating || index < 0 || index >= static_cast<int>(m_Pages.size()) || index == m_PageIndex) return;
    StartRoutine(_MoveToPosition(index));
    SetToggleButtons(index);
}

SceneObject* LevelSelectionScreen::PageAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_Pages.size())) return nullptr;
    return m_Pages[static_cast<size_t>(index)].get();
}

Routine LevelSelectionScreen::_MoveToPosition(int index) {
    SceneObject* next = PageAt(index);
    SceneObject* current = PageAt(m_PageIndex);
    if (!next || !current) {
        log::Error("Level selection: a page to slide is missing");
        co_return;
    }
    m_IsAnimating = true;
    Ref<SceneObject> nextRef(next), currentRef(current);
    next->SetActive(true);
    const Vec3 p = current->transform().position();
    // Both are set before the first wait, because the screen can be hidden during a wait and
    // OnDisable then needs them to finish the slide.
    m_SlideTo = index;
    m_SlideHome = p;
    // A higher index enters from the right while the current page leaves to the left; going from
    // page 2 to page 0 swaps the sides.
    const Vec3 entryStart =
        CalculatePositionOutsideScreen(p, SizeOf(*next), index >= m_PageIndex ? MoveDirection::Right : MoveDirection::Left, 0);
    next->transform().SetPosition(entryStart);
    co_await WaitSeconds{0.1f};
    // Either page can be destroyed during the wait, so from here on the pages are reached through
    // the refs.
    if (!nextRef || !currentRef) {
        FinishSlide();
        co_return;
    }
    const Vec3 exitEnd = CalculatePositionOutsideScreen(p, SizeOf(*currentRef.get()), index < m_PageIndex ? MoveDirection::Right
                                                                                                    : MoveDirection::Left, 0);
    const char* ease = GetEaseType(m_EaseType);
    // Both moves are started before either is waited for, so the pages travel together over the
    // same duration.
    RoutineHandle in = StartRoutine(EaseObjectScript::EasyEase(nextRef, entryStart, p, m_PageMoveDuration, 0, ease, false));
    RoutineHandle out = StartRoutine(EaseObjectScript::EasyEase(currentRef, p, exitEnd, m_PageMoveDuration, 0, ease, false));
    co_await WaitRoutine(in);
    co_await WaitRoutine(out);
    if (SceneObject* c = currentRef.get()) {
        c->SetActive(false);
        // Back where it was, so that it slides from the right place next time.
        c->transform().SetPosition(p);
    }
    // No wait lies between these two lines, so a click cannot find the slide over with the old
    // page index.
    m_IsAnimating = false;
    m_PageIndex = index;
}

}  // namespace lumen
