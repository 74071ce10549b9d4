#include "CoreGameplay/flow/states/PauseState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"

namespace lumen {

std::vector<AbstractGameState::Subscription> PauseState::Subscriptions() {
    return {{StateControler->ContinueEvent(), GameAction(this, &PauseState::OnContinue)},
            {StateControler->BackEvent(), GameAction(this, &PauseState::OnBack)}};
}

void PauseState::EnterState() {
    StartListening();
    if (m_OnPause) m_OnPause();
}

void PauseState::OnBack() {
    StateControler->ClearLevel();
    MovePreviousState();
}

}  // namespace lumen
