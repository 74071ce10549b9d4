/*
 * Turns the controller's win, loose and pause events into state moves while play is current, and
 * on entry tells a new try from a resumed one.
 */
#include "CoreGameplay/flow/states/GamePlayState.h"

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

std::vector<AbstractGameState::Subscription> GamePlayState::Subscriptions() {
    return {{StateControler->WinEvent(), GameAction(this, &GamePlayState::OnWin)},
            {StateControler->LooseEvent(), GameAction(this, &GamePlayState::OnLoose)},
            {StateControler->PauseEvent(), GameAction(this, &GamePlayState::OnPause)}};
}

void GamePlayState::EnterState() {
    StartListening();
    // IsPlaying keeps a running try from being set up twice; GameOverState clears it, so the next
    // entry sets the level again.
    if (StateControler->EType() == GamePlayStateControler::EntryType::MAINMENU && !StateControler->IsPlaying()) {
        StateControler->SetLevel(SaveManager::CurrentLevel());
        StateControler->SetIsPlaying(true);
    }
    // Back from the pause menu the same try goes on: it has started already.
    if (Resuming) {
        // Holds for one entry only, so the next new try plays its start sound.
        Resuming = false;
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::LevelStart);
    else log::Error("No Audio Manager Found: level-start sound not played");
}

}  // namespace lumen
