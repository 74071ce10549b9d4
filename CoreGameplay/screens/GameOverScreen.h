#pragma once
// The game-over screen (a plain stand-in until the full one arrives): after a moment it plays
// the level again by itself.
#include <memory>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class GameOverScreen : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_PlayAgainEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_ExitEvent;       ///< BackEvent
    float m_WaitSeconds = 1.6f;

    /// Raises the continue event; the loading screen shows no spinner for a replay.
    void OnPlayAgain();

protected:
    void OnEnable() override {
        Invoke([this] { OnPlayAgain(); }, m_WaitSeconds);
    }
};

}  // namespace lumen
