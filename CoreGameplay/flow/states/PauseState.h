#pragma once
// The pause transition. The player's continue goes back to the table as it was; the HUD's restart
// goes forward (under MAINMENU a restart of the same level set-up); back clears the level and
// returns. Leaving with the shot still rolling costs the heart a loss would.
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

    void OnContinue();
    void OnBack();

protected:
    std::vector<Subscription> Subscriptions() override;

private:
    std::function<void()> m_OnPause;
};

}  // namespace lumen
