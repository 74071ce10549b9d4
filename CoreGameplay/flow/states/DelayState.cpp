#include "CoreGameplay/flow/states/DelayState.h"

#include "platform/time.h"

namespace lumen {

void DelayState::Preload(float& delay) { ShowUI<SplashScreen>(delay, true); }

void DelayState::EnterState() { m_StartTime = Time::GameTime(); }

void DelayState::UpdateState() {
    // Strictly greater: exactly 2.0 s does not hand over. Both clock readings are floats rounded
    // from the engine's double clock, so a difference that is exactly the delay in frames can read
    // a few ulps above it; such a rounding excess must not count as "more".
    constexpr float kRounding = 1e-4f;
    if (Time::GameTime() - m_StartTime > m_DelayInSeconds + kRounding) MoveNextState();
}

}  // namespace lumen
