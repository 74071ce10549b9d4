#pragma once
// The level-complete screen (a plain stand-in until the full one arrives): shows the stars won
// and, after a short celebration, moves on to the next level by itself.
#include <memory>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class LevelCompleteScreen : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_NextLevelEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_BackEvent;       ///< BackEvent
    Ref<TextLabel> m_StarsText;
    float m_CelebrationSeconds = 2.2f;

    /// Advances the stored current and unlocked levels and raises the continue event.
    void OnNextLevel();

protected:
    void OnEnable() override;
};

}  // namespace lumen
