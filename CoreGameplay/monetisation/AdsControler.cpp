/*
 * Counts down between interstitials and, once one is due, passes the load request to the ads
 * manager.
 */
#include "CoreGameplay/monetisation/AdsControler.h"

#include "CoreGameplay/monetisation/AdsManager.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

void AdsControler::Update() {
    // With the default interval of zero, the first update already marks an interstitial as due.
    if (m_Interval > 0) {
        m_Interval -= Time::DeltaTime();
    } else {
        m_ShowInterstialAds = true;
        m_Interval = m_InterstialAdInterval;
    }
}

void AdsControler::ShowInterstialAds() {
    if (!m_ShowInterstialAds) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->LoadInterstialAds();
    else log::Error("No Ads Manager Found");
}

}  // namespace lumen
