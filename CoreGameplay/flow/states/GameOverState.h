#pragma once
// After a loss: shows the game-over screen (or, with PassState, passes straight on); play again
// goes forward, exit returns.
#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class GameOverState : public AbstractGameState {
public:
    using AbstractGameState::AbstractGameState;
    const char* Name() const override { return "GameOverState"; }

    void Preload(float& delay) override;
    void EnterState() override;
    void UpdateState() override {}
    void ExitState() override { StopListening(); }

    void OnContinue();
    void OnExit();

protected:
    std::vector<Subscription> Subscriptions() override;
};

}  // namespace lumen
