#pragma once
// The main menu (a plain stand-in until the full menu arrives): the level to play, the play
// button and the way to the level selection.
#include <memory>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class MainMenu : public View {
public:
    Ref<ScreenButton> m_StartButton;
    Ref<ScreenButton> m_LevelSelectButton;
    Ref<TextLabel> m_LevelText;
    std::shared_ptr<AbstractGameEvent> m_StartButtonEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_LevelSelectEvent;  ///< BackEvent

    /// Plays the stored level progress: the menu leaves with group 3, the loading screen spins.
    void OnStartButtonClick();
    /// To the level selection: the menu and the star strip leave with group 1.
    void OnLevelSelectButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace lumen
