#pragma once
// The pause transition (a plain stand-in until the full pause menu arrives): after its delay it
// restarts the level when Restart is set, otherwise it quits to the menu.
#include <memory>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class PauseMenu : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_ContinueEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_QuitEvent;      ///< BackEvent
    bool Restart = false;

    /// Restart: no spinner, no exit animation.
    void OnContinueClicked();
    /// Quit: the loading screen shows its spinner, the menu leaves with its exit animation.
    void OnQuitClicked();

protected:
    void OnEnable() override;

private:
    Routine _ResumeForward();
};

}  // namespace lumen
