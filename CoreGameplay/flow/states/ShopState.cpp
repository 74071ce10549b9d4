/*
 * Ties the controller's continue and back events to the shop's handlers; StartListening and
 * StopListening bound the listening time.
 */
#include "CoreGameplay/flow/states/ShopState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"

namespace lumen {

std::vector<AbstractGameState::Subscription> ShopState::Subscriptions() {
    return {{StateControler->ContinueEvent(), GameAction(this, &ShopState::OnContinue)},
            {StateControler->BackEvent(), GameAction(this, &ShopState::OnBack)}};
}

}  // namespace lumen
