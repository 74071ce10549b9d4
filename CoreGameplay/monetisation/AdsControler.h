#pragma once
// A spare interstitial timer: counts down like the ads manager's own and, when asked, passes a
// due interstitial on to it. Nothing in the game uses it; the ads manager decides on its own.
#include "CoreGameplay/flow/AbstractSingleton.h"

namespace lumen {

class AdsControler : public AbstractSingleton<AdsControler> {
public:
    float m_InterstialAdInterval = 120.0f;
    float m_Interval = 0.0f;
    bool m_ShowInterstialAds = false;

    /// Asks the ads manager to load an interstitial when this timer's one is due.
    void ShowInterstialAds();

protected:
    void Update() override;
};

}  // namespace lumen
