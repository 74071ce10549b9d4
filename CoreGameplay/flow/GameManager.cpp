/*
 * Chooses the settings a level is played with and passes them to the level manager, and turns a
 * decided win or loss into its game event after a delay.
 */
#include "CoreGameplay/flow/GameManager.h"

#include <algorithm>

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"

namespace lumen {

void GameManager::SetLevel(int level) {
    LevelManager* lm = LevelManager::Instance();
    if (!lm) {
        log::Error("No Level Manager Found");
        return;
    }
    // Tested first because a negative level cast to size_t would become huge and be clamped to the
    // last entry.
    if (level < 0) {
        lm->SetLevel(endlessLevelSettings);
    } else if (!levelSettings.empty()) {
        // Levels past the end reuse the last settings: with 10 entries, level 12 gives index 9.
        lm->SetLevel(levelSettings[std::min<size_t>(static_cast<size_t>(level), levelSettings.size() - 1)]);
    } else {
        log::Error("The game manager has no level settings");
    }
}

void GameManager::Reset() {
    if (LevelManager* lm = LevelManager::Instance()) lm->SetLevel(nullptr);
}

void GameManager::OnLevelComplete() {
    Invoke([this] { RaiseLevelCompleteEvent(); }, levelCompleteDelay);
}

void GameManager::OnGameOver() {
    Invoke([this] { RaiseGameOverEvent(); }, gameOverDelay);
}

void GameManager::RaiseLevelCompleteEvent() {
    if (m_LevelCompleteEvent) m_LevelCompleteEvent->Raise();
}

void GameManager::RaiseGameOverEvent() {
    // The heart is taken before the event goes out; without a UI manager none is taken, yet the
    // event is still raised.
    if (useHearts) {
        if (UIManager* ui = UIManager::Instance()) ui->SetHeartsCount(ui->HeartsCount() - 1);
        else log::Error("No UI Manager Found");
    }
    if (m_GameOverEvent) m_GameOverEvent->Raise();
}

void GameManager::OnApplicationQuit() {
    // Both steps run: the exit time (for the offline hearts refill) and the music stop.
    AbstractGameManager::OnApplicationQuit();
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic();
}

}  // namespace lumen
