#pragma once
// The level selection: a chosen level goes forward into play, back returns, the shop is aside.
#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class LevelSelectionState : public AbstractGameState {
public:
    using AbstractGameState::AbstractGameState;
    const char* Name() const override { return "LevelSelectionState"; }

    void Preload(float& delay) override { ShowUI<LevelSelectionScreen>(delay, true); }
    void EnterState() override { StartListening(); }
    void UpdateState() override {}
    void ExitState() override { StopListening(); }

    void OnContinue();
    void OnBack() { MovePreviousState(); }
    void OnHold() { MoveHoldState(); }

protected:
    std::vector<Subscription> Subscriptions() override;
};

}  // namespace lumen
