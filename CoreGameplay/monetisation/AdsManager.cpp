#include "CoreGameplay/monetisation/AdsManager.h"

#include "platform/log.h"

namespace lumen {

void AdsManager::ShowIntersitalAds() {
    if (DissableAds) return;
    log::Info("Interstitial requested");
}

void AdsManager::LoadInterstialAds() {
    if (DissableAds) return;
    log::Info("Interstitial load requested");
}

}  // namespace lumen
