#pragma once
// Advertising, as the level manager asks for it. Until the ad mediation layer is in place this
// manager only logs what it is asked; the calls are the ones the game makes.
#include "CoreGameplay/flow/AbstractSingleton.h"

namespace lumen {

class AdsManager : public AbstractSingleton<AdsManager> {
public:
    bool DissableAds = false;
    void ShowIntersitalAds();
    void LoadInterstialAds();

protected:
    void Awake() override { InitSingleton(); }
};

}  // namespace lumen
