/*
 * Routes the hearts window's continue and back events. Each handler passes its play decision to
 * the neighbouring state through SetPlayGame, true forward and false back, before making the move
 * that uses it.
 */
#include "CoreGameplay/flow/states/UnableToPlayState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"

namespace lumen {

std::vector<AbstractGameState::Subscription> UnableToPlayState::Subscriptions() {
    return {{StateControler->ContinueEvent(), GameAction(this, &UnableToPlayState::OnContinue)},
            {StateControler->BackEvent(), GameAction(this, &UnableToPlayState::OnBack)}};
}

void UnableToPlayState::OnContinue() {
    SetPlayGame(NextState, true, "next");
    MoveNextState();
}

void UnableToPlayState::OnBack() {
    SetPlayGame(PreviousState, false, "previous");
    MovePreviousState();
}

}  // namespace lumen
