#pragma once
// Advertising: interstitials between levels, due every m_InterstialAdInterval seconds of game time
// (the level manager asks for them only past unlocked level 7), and rewarded videos for the HUD's
// tips. With the no-ads purchase everything stops: no SDK start, no interstitial, and a rewarded
// video's reward is granted without a video.
//
// The SDK's answers come through platform/ads.h events; every handler logs one "[Ads] I got ..."
// line. Answers that cannot apply (after a failed SDK start, a second reward for one video, a
// reward nobody asked for) are logged and ignored.
#include <functional>
#include <string>

#include "CoreGameplay/flow/AbstractSingleton.h"
#include "platform/ads.h"

namespace lumen {

class AdsManager : public AbstractSingleton<AdsManager> {
public:
    /// App keys of the ad network account; read from config/ads.json at creation when empty.
    std::string m_iOSAppKey;
    std::string m_AndroidAppKey;
    /// The mediation network's name in the analytics ad events (config/ads.json).
    std::string m_AdNetworkName;
    /// Ads are off (the player owns no-ads). Loaded from the save store at start; the save store
    /// also sets it when no-ads is bought.
    bool DissableAds = false;
    float m_InterstialAdInterval = 120.0f;

    static constexpr const char* kRewardedPlacement = "RewardedVideoAd-iOS";
    static constexpr const char* kInterstitialPlacement = "Interstitial-iOS";

    /// Shows a rewarded video; `onReward` runs once when it has been watched to the end (never for
    /// one closed early). With ads off it runs at once. False when no video is available (the
    /// failed show is recorded and nothing is granted): the caller can tell the player.
    bool ShowRewardedVideo(std::function<void()> onReward);
    /// The HUD's tips request (UIManager::ShowRewaredeVideoAd): a rewarded video whose reward is
    /// UIManager::Reward(), the level's next tip.
    bool ShowRewardedAds();
    /// True with ads off too (the reward then needs no video).
    bool IsRewardedVideoAvailable() const;

    /// Asks the SDK for an interstitial when one is due (level end).
    void LoadInterstialAds();
    /// Shows a loaded interstitial when one is due (level start, and when the SDK reports one ready).
    void ShowIntersitalAds();
    void LoadBanner();
    void DestroyBanner();

    bool InterstitialDue() const { return m_ShowInterstialAds; }
    /// Seconds left until the next interstitial falls due.
    float Interval() const { return m_Interval; }
    /// The SDK was asked to start in this run (never when no-ads was owned at start).
    bool SdkStartRequested() const { return m_SdkState != SdkState::NotStarted; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    enum class SdkState { NotStarted, Starting, Started, Failed };

    /// Calls op(signal, handler) for every SDK event, in subscription order.
    template <class Op>
    void Wire(Op&& op);
    void Subscribe();
    void Unsubscribe();
    /// The UI manager's ad page, shown from the interstitial's show request until the SDK reports
    /// it open (or failed, clicked, closed).
    void ShowAdPage();
    /// A full-screen advertisement opened or went: the game under it waits.
    static void CoverGame(bool covered);
    void HideAdPage();
    /// False (with the event logged as ignored) when the SDK failed to start.
    bool Applies(const char* event) const;

    void SdkInitializationCompletedEvent();
    void SdkInitializationFailedEvent(const ads::AdError& error);
    void ImpressionDataReadyEvent(const ads::ImpressionData& data);
    void RewardedVideoOnAdOpenedEvent(const ads::AdInfo& info);
    void RewardedVideoOnAdClosedEvent(const ads::AdInfo& info);
    void RewardedVideoOnAdAvailable(const ads::AdInfo& info);
    void RewardedVideoOnAdUnavailable();
    void RewardedVideoOnAdShowFailedEvent(const ads::AdError& error, const ads::AdInfo& info);
    void RewardedVideoOnAdRewardedEvent(const ads::Placement& placement, const ads::AdInfo& info);
    void RewardedVideoOnAdClickedEvent(const ads::Placement& placement, const ads::AdInfo& info);
    void InterstitialOnAdReadyEvent(const ads::AdInfo& info);
    void InterstitialOnAdLoadFailed(const ads::AdError& error);
    void InterstitialOnAdOpenedEvent(const ads::AdInfo& info);
    void InterstitialOnAdClickedEvent(const ads::AdInfo& info);
    void InterstitialOnAdShowSucceededEvent(const ads::AdInfo& info);
    void InterstitialOnAdShowFailedEvent(const ads::AdError& error, const ads::AdInfo& info);
    void InterstitialOnAdClosedEvent(const ads::AdInfo& info);
    void BannerOnAdLoadedEvent(const ads::AdInfo& info);
    void BannerOnAdLoadFailedEvent(const ads::AdError& error);
    void BannerOnAdClickedEvent(const ads::AdInfo& info);
    void BannerOnAdScreenPresentedEvent(const ads::AdInfo& info);
    void BannerOnAdScreenDismissedEvent(const ads::AdInfo& info);
    void BannerOnAdLeftApplicationEvent(const ads::AdInfo& info);

    float m_Interval = 0;
    bool m_ShowInterstialAds = false;
    bool m_Subscribed = false;
    SdkState m_SdkState = SdkState::NotStarted;
    /// The reward of the rewarded video being shown; consumed by the first rewarded event.
    std::function<void()> m_OnReward;
};

}  // namespace lumen
