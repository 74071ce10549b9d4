/*
 * Decides when ads are shown and turns the ad SDK's events into game effects. A countdown in
 * Update marks an interstitial as due; a load request then leads through the SDK's ready event to
 * the show call, which clears the mark. A rewarded video's callback waits in m_OnReward from the
 * show request to the rewarded event. DissableAds is checked by the requests, while m_SdkState,
 * moved by Start and the initialization events, controls the timer and rewarded videos. Awake has
 * to fill the keys before Start hands one to the SDK.
 */
#include "CoreGameplay/monetisation/AdsManager.h"

#include "CoreGameplay/monetisation/ConfigAsset.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

namespace {

constexpr const char* kConfig = "config/ads.json";

// Every line of the ads manager starts with this, so they can be picked out of the log.
template <class... A>
void AdLog(const A&... parts) {
    log::Info("[Ads] ", parts...);
}

}  // namespace

// Subscribe and Unsubscribe both go through this one list, so an event added here is attached and
// detached alike. Handler signatures differ between events, so op has to be a generic callable.
template <class Op>
void AdsManager::Wire(Op&& op) {
    ads::SdkEvents& e = ads::Events();
    op(e.sdkInitializationCompleted, &AdsManager::SdkInitializationCompletedEvent);
    op(e.sdkInitializationFailed, &AdsManager::SdkInitializationFailedEvent);
    op(e.impressionDataReady, &AdsManager::ImpressionDataReadyEvent);
    op(e.rewardedVideoOpened, &AdsManager::RewardedVideoOnAdOpenedEvent);
    op(e.rewardedVideoClosed, &AdsManager::RewardedVideoOnAdClosedEvent);
    op(e.rewardedVideoAvailable, &AdsManager::RewardedVideoOnAdAvailable);
    op(e.rewardedVideoUnavailable, &AdsManager::RewardedVideoOnAdUnavailable);
    op(e.rewardedVideoShowFailed, &AdsManager::RewardedVideoOnAdShowFailedEvent);
    op(e.rewardedVideoRewarded, &AdsManager::RewardedVideoOnAdRewardedEvent);
    op(e.rewardedVideoClicked, &AdsManager::RewardedVideoOnAdClickedEvent);
    op(e.interstitialReady, &AdsManager::InterstitialOnAdReadyEvent);
    op(e.interstitialLoadFailed, &AdsManager::InterstitialOnAdLoadFailed);
    op(e.interstitialOpened, &AdsManager::InterstitialOnAdOpenedEvent);
    op(e.interstitialClicked, &AdsManager::InterstitialOnAdClickedEvent);
    op(e.interstitialShowSucceeded, &AdsManager::InterstitialOnAdShowSucceededEvent);
    op(e.interstitialShowFailed, &AdsManager::InterstitialOnAdShowFailedEvent);
    op(e.interstitialClosed, &AdsManager::InterstitialOnAdClosedEvent);
    op(e.bannerLoaded, &AdsManager::BannerOnAdLoadedEvent);
    op(e.bannerLoadFailed, &AdsManager::BannerOnAdLoadFailedEvent);
    op(e.bannerClicked, &AdsManager::BannerOnAdClickedEvent);
    op(e.bannerScreenPresented, &AdsManager::BannerOnAdScreenPresentedEvent);
    op(e.bannerScreenDismissed, &AdsManager::BannerOnAdScreenDismissedEvent);
    op(e.bannerLeftApplication, &AdsManager::BannerOnAdLeftApplicationEvent);
}

void AdsManager::Awake() {
    if (!InitSingleton()) return;
    // Values already set on the object win: the config is read only when one of the three is
    // empty, and each field is tested again before it is filled.
    if (m_AndroidAppKey.empty() || m_iOSAppKey.empty() || m_AdNetworkName.empty()) {
        const nlohmann::json config = monetisation::ReadConfigAsset(kConfig);
        if (m_AndroidAppKey.empty()) m_AndroidAppKey = monetisation::ConfigText(config, kConfig, "androidAppKey");
        if (m_iOSAppKey.empty()) m_iOSAppKey = monetisation::ConfigText(config, kConfig, "iosAppKey");
        if (m_AdNetworkName.empty()) m_AdNetworkName = monetisation::ConfigText(config, kConfig, "networkName", "Mediation");
    }
}

// Enabling comes before the start step that loads DissableAds, so the first enable subscribes
// even for a player who owns no-ads; the handlers then find ads off and do nothing.
void AdsManager::OnEnable() {
    if (!DissableAds) Subscribe();
}

// Does not look at DissableAds: no-ads may have been bought since OnEnable subscribed, and the
// listeners still have to go.
void AdsManager::OnDisable() { Unsubscribe(); }

void AdsManager::Subscribe() {
    // Makes repeated calls harmless; a second pass could otherwise register the handlers twice.
    if (m_Subscribed) return;
    m_Subscribed = true;
    Wire([this](auto& signal, auto handler) { signal.AddListener(this, handler); });
}

void AdsManager::Unsubscribe() {
    if (!m_Subscribed) return;
    m_Subscribed = false;
    Wire([this](auto& signal, auto handler) { signal.RemoveListener(this, handler); });
}

void AdsManager::Start() {
    DissableAds = SaveManager::NoAds();
    // Leaving here keeps m_SdkState at NotStarted, so the timer in Update stays stopped even if
    // DissableAds is cleared later.
    if (DissableAds) {
        AdLog("No-ads owned: the ad SDK is not started");
        return;
    }
    ads::ValidateIntegration();
    AdLog("Plugin version ", ads::PluginVersion());
    // Set before Init, because the completion handler accepts its event only in Starting; an
    // answer delivered from inside Init would otherwise be ignored.
    m_SdkState = SdkState::Starting;
    ads::Init(m_AndroidAppKey);
    // The first interstitial falls due one full interval after the start. Left at its initial 0,
    // the countdown would count as already run out.
    m_Interval = m_InterstialAdInterval;
}

void AdsManager::Update() {
    if (DissableAds || m_SdkState == SdkState::NotStarted) return;
    if (m_Interval > 0) {
        m_Interval -= Time::DeltaTime();
    } else {
        // With 0.01 s left, a 0.03 s frame takes the countdown to -0.02; the next frame marks the
        // ad due and restarts from the full interval, dropping the overshoot. An ad not yet shown
        // just stays due, so marks do not add up.
        m_ShowInterstialAds = true;
        m_Interval = m_InterstialAdInterval;
    }
}

void AdsManager::OnApplicationPause(bool paused) {
    AdLog("Application paused: ", paused ? "true" : "false");
    ads::OnApplicationPause(paused);
}

bool AdsManager::ShowRewardedVideo(std::function<void()> onReward) {
    if (DissableAds) {
        if (onReward) onReward();
        return true;
    }
    AdLog("Showing a rewarded video");
    if (m_SdkState == SdkState::Started && ads::IsRewardedVideoAvailable()) {
        // Stored before the show call, so the rewarded event finds it. An empty callback is
        // replaced by one that does nothing, since the handler reads an empty m_OnReward as no
        // reward being owed.
        m_OnReward = onReward ? std::move(onReward) : [] {};
        ads::ShowRewardedVideo();
        analytics::AdEvent(analytics::AdAction::Show, analytics::AdType::RewardedVideo, m_AdNetworkName, kRewardedPlacement);
        return true;
    }
    AdLog("No rewarded video available");
    analytics::AdEvent(analytics::AdAction::FailedShow, analytics::AdType::RewardedVideo, m_AdNetworkName, kRewardedPlacement);
    return false;
}

// True means that a video was requested or, with ads off, that the reward has already run; it does
// not mean a video was watched.
bool AdsManager::ShowRewardedAds() {
    // The reward of the tips button: one more tip of the level being played.
    return ShowRewardedVideo([] {
        if (UIManager* ui = UIManager::Instance()) ui->Reward();
        else log::Error("No UI Manager Found");
    });
}

bool AdsManager::IsRewardedVideoAvailable() const {
    return DissableAds || (m_SdkState == SdkState::Started && ads::IsRewardedVideoAvailable());
}

void AdsManager::LoadInterstialAds() {
    // The due mark stays set after loading, because the ready event calls ShowIntersitalAds, which
    // returns early without it.
    if (DissableAds || !m_ShowInterstialAds) return;
    AdLog("Loading an interstitial");
    ads::LoadInterstitial();
}

void AdsManager::ShowIntersitalAds() {
    if (DissableAds || !m_ShowInterstialAds) return;
    AdLog("Showing an interstitial");
    // When nothing is ready the mark survives, so a later ready event or call can still show the
    // ad without waiting another interval.
    if (ads::IsInterstitialReady()) {
        // The page goes up before the request: an opened or failed event fired inside the call
        // could otherwise hide it too early and leave it standing.
        ShowAdPage();
        ads::ShowInterstitial();
        // Cleared on the request, not on success, so a show that fails afterwards is not tried
        // again until the countdown next runs out.
        m_ShowInterstialAds = false;
        analytics::AdEvent(analytics::AdAction::Show, analytics::AdType::Interstitial, m_AdNetworkName, kInterstitialPlacement);
    } else {
        AdLog("No interstitial ready");
        analytics::AdEvent(analytics::AdAction::FailedShow, analytics::AdType::Interstitial, m_AdNetworkName,
                           kInterstitialPlacement);
    }
}

void AdsManager::LoadBanner() {
    if (DissableAds) return;
    AdLog("Loading a banner");
    ads::LoadBanner(ads::BannerSize::Banner, ads::BannerPosition::Bottom);
}

void AdsManager::DestroyBanner() {
    if (DissableAds) return;
    AdLog("Destroying the banner");
    ads::DestroyBanner();
}

void AdsManager::ShowAdPage() {
    // Without a UI manager the interstitial is still shown, only without the page in front of it.
    if (UIManager* ui = UIManager::Instance()) ui->ShowAdPage(true);
}

void AdsManager::CoverGame(bool covered) {
    if (UIManager* ui = UIManager::Instance()) ui->SetAdOnScreen(covered);
}

void AdsManager::HideAdPage() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowAdPage(false);
}

bool AdsManager::Applies(const char* event) const {
    // Only Failed blocks an event; one that arrives in NotStarted or Starting passes.
    if (m_SdkState != SdkState::Failed) return true;
    AdLog(event, " ignored: the ad SDK did not start");
    return false;
}

void AdsManager::SdkInitializationCompletedEvent() {
    AdLog("I got SdkInitializationCompletedEvent");
    // A second completion, or one that follows a failure, therefore leaves the state as it is.
    if (m_SdkState != SdkState::Starting) {
        AdLog("SdkInitializationCompletedEvent ignored: no start was pending");
        return;
    }
    m_SdkState = SdkState::Started;
}

void AdsManager::SdkInitializationFailedEvent(const ads::AdError& error) {
    AdLog("I got SdkInitializationFailedEvent ", error.ToString());
    // A failure reported after a completed start does not undo Started; the error is logged in
    // either case.
    if (m_SdkState == SdkState::Starting) m_SdkState = SdkState::Failed;
    log::Error("[Ads] The ad SDK could not start: ", error.description);
}

void AdsManager::ImpressionDataReadyEvent(const ads::ImpressionData& data) {
    AdLog("I got ImpressionDataReadyEvent ", data.ToString());
    AdLog("I got ImpressionDataReadyEvent ", data.allData);
}

void AdsManager::RewardedVideoOnAdOpenedEvent(const ads::AdInfo& info) {
    AdLog("I got RewardedVideoOnAdOpenedEvent ", info.ToString());
    // Undone by the closed and show-failed handlers, so both have to keep their CoverGame(false).
    CoverGame(true);
}
void AdsManager::RewardedVideoOnAdClosedEvent(const ads::AdInfo& info) {
    AdLog("I got RewardedVideoOnAdClosedEvent ", info.ToString());
    CoverGame(false);
    // The SDK reports the reward before the close: a video closed without one earned nothing.
    m_OnReward = nullptr;
}
void AdsManager::RewardedVideoOnAdAvailable(const ads::AdInfo& info) { AdLog("I got RewardedVideoOnAdAvailable ", info.ToString()); }
void AdsManager::RewardedVideoOnAdUnavailable() { AdLog("I got RewardedVideoOnAdUnavailable"); }

void AdsManager::RewardedVideoOnAdShowFailedEvent(const ads::AdError& error, const ads::AdInfo& info) {
    AdLog("I got RewardedVideoOnAdShowFailedEvent ", error.ToString(), " ", info.ToString());
    CoverGame(false);
    m_OnReward = nullptr;  // that video never played: nothing to reward
}

void AdsManager::RewardedVideoOnAdRewardedEvent(const ads::Placement& placement, const ads::AdInfo& info) {
    AdLog("I got RewardedVideoOnAdRewardedEvent ", placement.ToString(), " ", info.ToString());
    if (!Applies("RewardedVideoOnAdRewardedEvent")) return;
    if (!m_OnReward) {
        AdLog("RewardedVideoOnAdRewardedEvent ignored: no video of ours is waiting for its reward");
        return;
    }
    // Taken before the call: one reward per watched video, whatever the reward itself does.
    std::function<void()> reward = std::move(m_OnReward);
    // A moved-from std::function has an unspecified content, so it is emptied explicitly; the
    // check above relies on that to ignore a second rewarded event.
    m_OnReward = nullptr;
    // Runs last, so a reward that requests another video can store a new callback without it being
    // cleared here.
    reward();
}

void AdsManager::RewardedVideoOnAdClickedEvent(const ads::Placement& placement, const ads::AdInfo& info) {
    AdLog("I got RewardedVideoOnAdClickedEvent ", placement.ToString(), " ", info.ToString());
}

void AdsManager::InterstitialOnAdReadyEvent(const ads::AdInfo& info) {
    AdLog("I got InterstitialOnAdReadyEvent ", info.ToString());
    // Here a load turns into a show. An ad reported ready while none is due is not shown, because
    // ShowIntersitalAds checks the mark itself.
    if (Applies("InterstitialOnAdReadyEvent")) ShowIntersitalAds();
}

void AdsManager::InterstitialOnAdLoadFailed(const ads::AdError& error) {
    AdLog("I got InterstitialOnAdLoadFailed ", error.ToString());
}

void AdsManager::InterstitialOnAdOpenedEvent(const ads::AdInfo& info) {
    AdLog("I got InterstitialOnAdOpenedEvent ", info.ToString());
    // The advertisement now fills the screen, so the spinner page goes and the game under it is
    // marked as covered instead.
    HideAdPage();
    CoverGame(true);
}

void AdsManager::InterstitialOnAdClickedEvent(const ads::AdInfo& info) {
    AdLog("I got InterstitialOnAdClickedEvent ", info.ToString());
    HideAdPage();
}

void AdsManager::InterstitialOnAdShowSucceededEvent(const ads::AdInfo& info) {
    AdLog("I got InterstitialOnAdShowSucceededEvent ", info.ToString());
    // Hidden here as well as in the other interstitial answers, so the page does not depend on one
    // particular event arriving.
    HideAdPage();
}

void AdsManager::InterstitialOnAdShowFailedEvent(const ads::AdError& error, const ads::AdInfo& info) {
    AdLog("I got InterstitialOnAdShowFailedEvent ", error.ToString(), " ", info.ToString());
    HideAdPage();
    // Also runs when no opened event came first, so a failed show leaves the game uncovered.
    CoverGame(false);
}

void AdsManager::InterstitialOnAdClosedEvent(const ads::AdInfo& info) {
    AdLog("I got InterstitialOnAdClosedEvent ", info.ToString());
    HideAdPage();
    CoverGame(false);
}

// The banner events are only logged; they change no state in this class.
void AdsManager::BannerOnAdLoadedEvent(const ads::AdInfo& info) { AdLog("I got BannerOnAdLoadedEvent ", info.ToString()); }
void AdsManager::BannerOnAdLoadFailedEvent(const ads::AdError& error) { AdLog("I got BannerOnAdLoadFailedEvent ", error.ToString()); }
void AdsManager::BannerOnAdClickedEvent(const ads::AdInfo& info) { AdLog("I got BannerOnAdClickedEvent ", info.ToString()); }
void AdsManager::BannerOnAdScreenPresentedEvent(const ads::AdInfo& info) {
    AdLog("I got BannerOnAdScreenPresentedEvent ", info.ToString());
}
void AdsManager::BannerOnAdScreenDismissedEvent(const ads::AdInfo& info) {
    AdLog("I got BannerOnAdScreenDismissedEvent ", info.ToString());
}
void AdsManager::BannerOnAdLeftApplicationEvent(const ads::AdInfo& info) {
    AdLog("I got BannerOnAdLeftApplicationEvent ", info.ToString());
}

}  // namespace lumen
