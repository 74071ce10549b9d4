/*
 * Declares the shop as a state driven purely by events: entry starts listening, exit stops it, and
 * the update does nothing, so the state stays current until one of its handlers moves on.
 */
#pragma once
// The shop: continue goes forward, back returns.
#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class ShopState : public AbstractGameState {
public:
    using AbstractGameState::AbstractGameState;
    const char* Name() const override { return "ShopState"; }

    void Preload(float& delay) override { ShowUI<ShopView>(delay, true); }
    void EnterState() override { StartListening(); }
    void UpdateState() override {}
    void ExitState() override { StopListening(); }

    void OnContinue() { MoveNextState(); }
    void OnBack() { MovePreviousState(); }

protected:
    std::vector<Subscription> Subscriptions() override;
};

}  // namespace lumen
