#pragma once
// The level selection: one numbered button per shipped level, locked beyond the player's
// progress, with the stars earned on each; the list starts scrolled to the progress. Quick play
// starts the progress level. The screen's pages (the level list, and what else the layout puts
// beside it) change with generated tabs or next/previous: the new page slides in from the side
// the player moves towards; requests during a slide are ignored.
#include <memory>
#include <vector>

#include "CoreGameplay/controls/TabButton.h"
#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/screens/LevelSelectButton.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"
#include "platform/routine.h"

namespace lumen {

class LevelSelectionScreen : public View {
public:
    // Authored; the four screen buttons are required.
    Ref<ScreenButton> m_QuickPlayButton;
    Ref<ScreenButton> m_BackButton;
    Template m_LevelButtonPrefab;  ///< carries a LevelSelectButton
    Ref<RectTransform> m_LevelButtonsRoot;
    std::shared_ptr<AbstractGameEvent> m_NextLevelEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_BackEvent;       ///< BackEvent
    Ref<ScrollView> m_ScrollRect;
    std::vector<Ref<SceneObject>> m_Pages;
    Template m_PageButtonPrefab;  ///< carries a TabButton
    Ref<RectTransform> m_PageButtonsRoot;
    float m_PageMoveDuration = 0.4f;
    Ref<ScreenButton> m_NextButton;
    Ref<ScreenButton> m_PreviousButton;
    EaseType m_EaseType = EaseType::StrongEaseOut;
    int m_PageIndex = 0;
    // How the level buttons are placed under m_LevelButtonsRoot.
    int m_GridColumns = 4;
    Vec2 m_GridCell{200, 230};
    Vec2 m_GridSpacing{36, 36};
    float m_TabSpacing = 24;

    int PageIndex() const { return m_PageIndex; }
    bool IsAnimating() const { return m_IsAnimating; }
    const std::vector<Ref<LevelSelectButton>>& Buttons() const { return m_Buttons; }
    const std::vector<Ref<TabButton>>& TabButtons() const { return m_TabButtons; }

    /// Where a list of `count` levels starts, scrolled to `activeLevelIndex`: the share of the
    /// way from the first level to the last (0 first, 1 last); none when it is out of the list.
    static bool ScrollFraction(int activeLevelIndex, int count, float& fraction);

    void OnMoveNextClick();
    void OnMovePreviousClick();
    void OnMoveToPage(int index);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ResetButtonData();
    void ScrollToActiveLevelPosition(int activeLevelIndex);
    void SetPages();
    void ResetTogleButtons();
    void SetToggleButtons(int index);
    void OnClick(int startingIndex);
    void OnQuickPlayButtonClicked();
    void OnBackButtonClicked();
    Routine _MoveToPosition(int index);
    SceneObject* PageAt(int index) const;
    void FinishSlide();

    bool m_IsAnimating = false;
    int m_SlideTo = -1;
    Vec3 m_SlideHome{};
    std::vector<Ref<LevelSelectButton>> m_Buttons;
    std::vector<Ref<TabButton>> m_TabButtons;
};

}  // namespace lumen
