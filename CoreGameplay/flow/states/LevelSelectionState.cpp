/*
 * Ties the continue, back and shop events to this state's handlers; continuing sets the next
 * state's play flag and moves there.
 */
#include "CoreGameplay/flow/states/LevelSelectionState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"

namespace lumen {

std::vector<AbstractGameState::Subscription> LevelSelectionState::Subscriptions() {
    return {{StateControler->ContinueEvent(), GameAction(this, &LevelSelectionState::OnContinue)},
            {StateControler->BackEvent(), GameAction(this, &LevelSelectionState::OnBack)},
            {StateControler->ShopEvent(), GameAction(this, &LevelSelectionState::OnHold)}};
}

void LevelSelectionState::OnContinue() {
    // Set before the move, so the flag is in place when the next state takes over.
    SetPlayGame(NextState, true, "next");
    MoveNextState();
}

}  // namespace lumen
