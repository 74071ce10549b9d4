#pragma once
// The game manager: holds the level settings, selects one per level, and turns a decided win or
// loss into the state machine's win or lose event after its delay (a loss costs a heart when the
// game uses hearts).
#include <memory>
#include <vector>

#include "CoreGameplay/flow/AbstractGameManager.h"

namespace lumen {

class GameManager : public AbstractGameManager {
public:
    // Authored.
    std::vector<std::shared_ptr<LevelSettings>> levelSettings;
    std::shared_ptr<LevelSettings> endlessLevelSettings;
    bool useHearts = false;
    float levelCompleteDelay = 1.0f;
    float gameOverDelay = 1.0f;

    void SetLevel(int level) override;
    void Reset() override;
    void OnLevelComplete() override;
    void OnGameOver() override;
    bool UsesHearts() const override { return useHearts; }
    void RaiseLevelCompleteEvent();
    void RaiseGameOverEvent();

protected:
    void OnEnable() override { LevelCount = static_cast<int>(levelSettings.size()); }
    void OnApplicationQuit() override;
};

}  // namespace lumen
