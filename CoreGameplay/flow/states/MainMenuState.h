#pragma once
// The main menu: continue goes forward into play, back to the level selection, the shop event
// aside. Under DIRECT the menu is passed through at entry.
#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class MainMenuState : public AbstractGameState {
public:
    using AbstractGameState::AbstractGameState;
    const char* Name() const override { return "MainMenuState"; }

    void Preload(float& delay) override;
    void EnterState() override;
    void UpdateState() override {}
    void ExitState() override { StopListening(); }

    /// Under DIRECT only: sets the level to the stored level progress and raises ContinueEvent.
    void UpdateMenuState();
    void OnContinue();
    void OnBack() { MovePreviousState(); }
    void OnHold() { MoveHoldState(); }

protected:
    std::vector<Subscription> Subscriptions() override;
};

}  // namespace lumen
