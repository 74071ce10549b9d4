#pragma once
// The pause transition: continue goes forward (under MAINMENU a restart of the same level set-up),
// back clears the level and returns.
#include <functional>

#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class PauseState : public AbstractGameState {
public:
    PauseState(GamePlayStateControler& controler, std::function<void()> onPause)
        : AbstractGameState(controler), m_OnPause(std::move(onPause)) {}
    const char* Name() const override { return "PauseState"; }

    void Preload(float& delay) override { ShowUI<PauseMenu>(delay, true); }
    void EnterState() override;
    void UpdateState() override {}
    void ExitState() override { StopListening(); }

    void OnContinue() { MoveNextState(); }
    void OnBack();

protected:
    std::vector<Subscription> Subscriptions() override;

private:
    std::function<void()> m_OnPause;
};

}  // namespace lumen
