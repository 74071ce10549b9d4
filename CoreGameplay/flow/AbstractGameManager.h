#pragma once
// The game manager's abstract face. It lives in the main scene for the whole run and registers
// under this abstract type, so AbstractGameManager::Instance() reaches whichever concrete manager
// the preload list carries.
#include <memory>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/flow/AbstractSingleton.h"
#include "CoreGameplay/flow/GameSettings.h"

namespace lumen {

class AbstractGameManager : public AbstractSingleton<AbstractGameManager> {
public:
    // Authored.
    std::shared_ptr<lumen::GameSettings> m_GameSettings;
    std::shared_ptr<AbstractGameEvent> m_LevelCompleteEvent;  ///< raised after a win (WinEvent)
    std::shared_ptr<AbstractGameEvent> m_GameOverEvent;       ///< raised after a loss (LooseEvent)
    /// Number of levels; the level selection builds one button per level.
    int LevelCount = 0;

    const std::shared_ptr<lumen::GameSettings>& GameSettings() const { return m_GameSettings; }

    /// Selects the settings of `level` (from 0; -1 is the endless run) for the level manager.
    virtual void SetLevel(int level) = 0;
    /// Clears the level manager's settings.
    virtual void Reset() = 0;
    /// A decided win: raises m_LevelCompleteEvent after the manager's delay.
    virtual void OnLevelComplete() = 0;
    /// A decided loss: raises m_GameOverEvent after the manager's delay.
    virtual void OnGameOver() = 0;
    /// Whether a loss costs a heart.
    virtual bool UsesHearts() const { return false; }

protected:
    /// Stores the local time of quitting, for the offline refill of hearts.
    void OnApplicationQuit() override;
};

}  // namespace lumen
