#pragma once
// The level selection (a plain stand-in until the paged selection arrives): plays the furthest
// level reached, or goes back to the main menu.
#include <memory>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class LevelSelectionScreen : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_NextLevelEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_BackEvent;       ///< BackEvent
    Ref<ScreenButton> m_PlayButton;
    Ref<ScreenButton> m_BackButton;

    void OnPlayButtonClick();
    void OnBackButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace lumen
