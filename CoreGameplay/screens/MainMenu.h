#pragma once
// The home screen: the number of the level PLAY starts (stepped with next and previous between
// the first level and the highest unlocked one), play and endless play, the level selection, the
// shop and the settings. A closing message shows once the level to play is past the 50th.
//
// Button containers are alternative groups of menu buttons, one shown at a time at the same
// place; the one shown is chosen once, before the first frame, from the saved main-menu page.
#include <memory>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"
#include "platform/routine.h"

namespace lumen {

class MainMenu : public View {
public:
    /// The level number past which the closing message shows.
    static constexpr int kFinalMessageAfter = 50;

    // Authored; the buttons and the level text are optional.
    Ref<ScreenButton> m_StartButton;
    Ref<ScreenButton> m_EndlessStartButton;
    Ref<ScreenButton> m_ShopButton;
    Ref<ScreenButton> m_LevelSelectButton;
    Ref<ScreenButton> m_SettingsButton;
    Ref<TextLabel> m_LevelText;  ///< LevelProgress + 1
    Ref<TextLabel> m_ClearedText;  ///< "N of M levels cleared" (optional)
    Ref<TextLabel> m_StarsText;    ///< the star total (optional)
    std::shared_ptr<AbstractGameEvent> m_StartButtonEvent;  ///< ContinueEvent, raised by both starts
    std::shared_ptr<AbstractGameEvent> m_ShopButtonEvent;   ///< kept; the shop opens through the UI manager
    std::shared_ptr<AbstractGameEvent> m_LevelSelectEvent;  ///< BackEvent
    std::vector<Ref<SceneObject>> m_ButtonContainers;
    Ref<ScreenButton> m_NextButton;
    Ref<ScreenButton> m_PreviousButton;
    std::vector<std::shared_ptr<Sprite>> m_ButtonLabelSprites;  ///< one per container
    Ref<Image> m_ButtonLabel;  ///< shows the current container's label
    bool m_AnimateButtonContainers = false;
    float m_AnimationDuration = 0.5f;  ///< seconds of a container move
    Ref<SceneObject> m_FinalMessage;   ///< required

    int CurrentButtonContainerIndex() const { return m_CurrentButtonContainerIndex; }
    bool IsAnimating() const { return m_IsAnimating; }

    /// Raises the level-select event (for authored controls).
    void LevelSelectEventRaise();
    /// Shows container `index` (clamped, logged) and hides the one showing; with `animate` both
    /// slide, the new one in from `entryDirection`, the old one out towards `exitDirection`.
    void SwitchButtons(int index, bool animate, MoveDirection entryDirection, MoveDirection exitDirection);
    /// Whether a level may start: without a heart the hearts window opens instead (false).
    static bool CanPlay();
    /// Leaves the menu into the endless run's level (the daily table starts through it too).
    void StartEndless();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStartButtonClick();
    void OnEndlessStartButtonClick();
    void OnShopButtonClick();
    void OnLevelSelectButtonClick();
    void OnSettingsButtonClick();
    void OnNextButtonClick();
    void OnPreviousButtonClick();
    void ShowLevel();
    void ShowProgress();
    Routine _MoveContainer(Ref<SceneObject> moveObject, Vec3 startPosition, Vec3 endPosition, bool endStatus);

    int m_CurrentButtonContainerIndex = 0;
    bool m_IsAnimating = false;
    Vec3 m_ButtoneContainerPosition{};
};

}  // namespace lumen
