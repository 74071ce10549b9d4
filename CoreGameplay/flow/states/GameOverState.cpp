/*
 * Handles the time after a loss: entry marks play as stopped and plays the failure sound, then the
 * continue and back events choose the way out. Both ways clear the level and set the next state's
 * play flag before moving.
 */
#include "CoreGameplay/flow/states/GameOverState.h"

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/flow/GamePlayStateControler.h"

namespace lumen {

std::vector<AbstractGameState::Subscription> GameOverState::Subscriptions() {
    return {{StateControler->ContinueEvent(), GameAction(this, &GameOverState::OnContinue)},
            {StateControler->BackEvent(), GameAction(this, &GameOverState::OnExit)}};
}

void GameOverState::Preload(float& delay) {
    if (!PassState) {
        ShowUI<GameOverScreen>(delay, true);
        return;
    }
    // Takes the play-again path without the player, once the previous state's delay has passed.
    ExecuteAction(PreviousStateDelay(), [this] { OnContinue(); });
}

void GameOverState::EnterState() {
    StartListening();
    StateControler->SetIsPlaying(false);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::LevelFailed);
    else log::Error("No Audio Manager Found: level-failed sound not played");
}

void GameOverState::OnContinue() {
    StateControler->ClearLevel();
    SetPlayGame(NextState, true, "next");
    MoveNextState();
}

void GameOverState::OnExit() {
    StateControler->ClearLevel();
    SetPlayGame(NextState, false, "next");
    MovePreviousState();
}

}  // namespace lumen
