#pragma once
// Marker views named by the game states and the table code, until the real screens exist. Each
// carries only what other code already sets or reads on it, and the event assets its buttons
// will raise (wired by the main scene).
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class SplashScreen : public View {};
class LoadingScreen : public View {};
class ShopView : public View {};
class HeartsCountControler : public View {};

class MainMenu : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_StartButtonEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_LevelSelectEvent;  ///< BackEvent
};

class LevelSelectionScreen : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_NextLevelEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_BackEvent;       ///< BackEvent
};

class Hud : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_PauseEvent;  ///< PauseEvent

    /// The level number shown (index + 1).
    int Level = 0;
    bool InstructionsShown = true;
    bool TipsButtonEnabled = false;
    int TipsTotal = 0;
    std::vector<std::string> TipsShown;

    void EnableInstructions(bool on) { InstructionsShown = on; }
    void SetTipsButtonEnabled(bool on) { TipsButtonEnabled = on; }
    void ShowTips(int totalCount, std::vector<std::string> tips) {
        TipsTotal = totalCount;
        TipsShown = std::move(tips);
    }
};

class PauseMenu : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_ContinueEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_QuitEvent;      ///< BackEvent
};

class LevelCompleteScreen : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_NextLevelEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_BackEvent;       ///< BackEvent
};

class GameOverScreen : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_PlayAgainEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_ExitEvent;       ///< BackEvent
};

}  // namespace lumen
