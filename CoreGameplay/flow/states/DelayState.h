#pragma once
// The opening wait: shows the splash screen and hands over to the next state in the first frame
// in which more than m_DelayInSeconds of game time have passed since entry.
#include "CoreGameplay/flow/AbstractGameState.h"

namespace lumen {

class DelayState : public AbstractGameState {
public:
    DelayState(GamePlayStateControler& controler, float delayInSeconds)
        : AbstractGameState(controler), m_DelayInSeconds(delayInSeconds) {}
    const char* Name() const override { return "DelayState"; }

    void Preload(float& delay) override;
    void EnterState() override;
    void UpdateState() override;

    float DelayInSeconds() const { return m_DelayInSeconds; }

private:
    float m_DelayInSeconds;
    float m_StartTime = 0;
};

}  // namespace lumen
