/*
 * Handles the pause screen's two ways out. Entry subscribes to the events and then runs the
 * optional pause callback; after that, continue either resumes play or moves forward, and back
 * gives the level up.
 */
#include "CoreGameplay/flow/states/PauseState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/flow/states/GamePlayState.h"
#include "CoreGameplay/screens/PauseMenu.h"
#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

std::vector<AbstractGameState::Subscription> PauseState::Subscriptions() {
    return {{StateControler->ContinueEvent(), GameAction(this, &PauseState::OnContinue)},
            {StateControler->BackEvent(), GameAction(this, &PauseState::OnBack)}};
}

void PauseState::EnterState() {
    StartListening();
    if (m_OnPause) m_OnPause();
}

void PauseState::OnContinue() {
    UIManager* ui = UIManager::Instance();
    const PauseMenu* menu = ui ? ui->GetView<PauseMenu>() : nullptr;
    if (menu && menu->ResumePlay) {
        if (GamePlayState* play = StateControler->GetState<GamePlayState>()) {
            // Set before the switch, so the play state already carries the flag when it is
            // entered. Without a menu, its ResumePlay flag or a play state, control falls through
            // to MoveNextState.
            play->Resuming = true;
            StateControler->SwitchState(play);
            return;
        }
    }
    MoveNextState();
}

void PauseState::OnBack() {
    // The shot is forfeited before the level is cleared.
    if (LevelManager* level = LevelManager::Instance()) level->ForfeitShot();
    StateControler->ClearLevel();
    MovePreviousState();
}

}  // namespace lumen
