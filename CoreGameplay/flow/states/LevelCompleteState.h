#pragma once
// After a win: shows the level-complete screen (or, with PassState, passes straight on) and
// raises the stored level progress when the level played was at or beyond it.
#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class LevelCompleteState : public AbstractGameState {
public:
    using AbstractGameState::AbstractGameState;
    const char* Name() const override { return "LevelCompleteState"; }

    void Preload(float& delay) override;
    void EnterState() override;
    void UpdateState() override {}
    void ExitState() override { StopListening(); }

    void OnContinue();
    void OnBack();

protected:
    std::vector<Subscription> Subscriptions() override;
};

}  // namespace lumen
