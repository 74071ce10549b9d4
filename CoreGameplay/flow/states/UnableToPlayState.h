#pragma once
// Shown when no heart is left: the hearts window. The state machine places it in no graph; it is
// available to graphs that route a play request through the hearts check.
#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class UnableToPlayState : public AbstractGameState {
public:
    using AbstractGameState::AbstractGameState;
    const char* Name() const override { return "UnableToPlayState"; }

    void Preload(float& delay) override { ShowUI<HeartsCountControler>(delay, true); }
    void EnterState() override { StartListening(); }
    void UpdateState() override {}
    void ExitState() override { StopListening(); }

    void OnContinue();
    void OnBack();
    /// No event is routed to it.
    void OnHold() { MoveHoldState(); }

protected:
    std::vector<Subscription> Subscriptions() override;
};

}  // namespace lumen
