#pragma once
// Play: shows the HUD; a win goes forward, a loss back, a pause aside. Under MAINMENU the level
// is set up at the first entry of each try (not again on a restart through the pause state).
#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class GamePlayState : public AbstractGameState {
public:
    using AbstractGameState::AbstractGameState;
    const char* Name() const override { return "GamePlayState"; }

    void Preload(float& delay) override { ShowUI<Hud>(delay, true); }
    void EnterState() override;
    void UpdateState() override {}
    void ExitState() override { StopListening(); }

    void OnWin() { MoveNextState(); }
    void OnLoose() { MovePreviousState(); }
    void OnPause() { MoveHoldState(); }

    /// Set by the pause state when the player continues: this entry goes on with the same try.
    bool Resuming = false;

protected:
    std::vector<Subscription> Subscriptions() override;
};

}  // namespace lumen
