#pragma once
// The ad mediation SDK: initialisation with an app key, interstitials, rewarded videos and a
// banner, and the events it raises. On desktop the sandbox (platform/sandbox/) serves it: fills,
// latencies and failures come from the sandbox configuration; interstitials and rewarded videos
// are drawn as full-screen overlays with a close button.
//
// Every answer arrives later, on the main thread, through Events(). Listeners added with a
// component target (Signal::AddListener(target, &T::Handler)) are skipped once that component is
// destroyed, so an answer never reaches a dead manager.
#include <string>

#include "platform/ui/signal.h"

namespace lumen::ads {

/// What the SDK tells about the ad an event concerns.
struct AdInfo {
    std::string adUnit;       ///< "interstitial", "rewarded_video", "banner"
    std::string adNetwork;    ///< the network that served it
    std::string instanceId;
    double revenue = 0;
    std::string ToString() const;
};

struct AdError {
    int code = 0;
    std::string description;
    std::string ToString() const;
};

/// A rewarded video placement and its reward.
struct Placement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
    std::string ToString() const;
};

struct ImpressionData {
    AdInfo ad;
    std::string placement;
    std::string country;
    /// The raw impression record as the SDK sent it (JSON text).
    std::string allData;
    std::string ToString() const;
};

enum class BannerSize { Banner };
enum class BannerPosition { Top, Bottom };

/// The SDK's events, in the order a game usually subscribes to them.
struct SdkEvents {
    Signal<> sdkInitializationCompleted;
    /// The SDK could not start (bad app key, no network): nothing else follows.
    Signal<const AdError&> sdkInitializationFailed;
    Signal<const ImpressionData&> impressionDataReady;

    Signal<const AdInfo&> rewardedVideoOpened;
    Signal<const AdInfo&> rewardedVideoClosed;
    Signal<const AdInfo&> rewardedVideoAvailable;
    Signal<> rewardedVideoUnavailable;
    Signal<const AdError&, const AdInfo&> rewardedVideoShowFailed;
    /// The video was watched to the end: once per such video, just before its close event;
    /// never for one closed early.
    Signal<const Placement&, const AdInfo&> rewardedVideoRewarded;
    Signal<const Placement&, const AdInfo&> rewardedVideoClicked;

    Signal<const AdInfo&> interstitialReady;
    Signal<const AdError&> interstitialLoadFailed;
    Signal<const AdInfo&> interstitialOpened;
    Signal<const AdInfo&> interstitialClicked;
    Signal<const AdInfo&> interstitialShowSucceeded;
    Signal<const AdError&, const AdInfo&> interstitialShowFailed;
    Signal<const AdInfo&> interstitialClosed;

    Signal<const AdInfo&> bannerLoaded;
    Signal<const AdError&> bannerLoadFailed;
    Signal<const AdInfo&> bannerClicked;
    Signal<const AdInfo&> bannerScreenPresented;
    Signal<const AdInfo&> bannerScreenDismissed;
    Signal<const AdInfo&> bannerLeftApplication;
};

/// This engine's SDK events.
SdkEvents& Events();

/// Diagnostic: logs whether the integration is complete.
void ValidateIntegration();
std::string PluginVersion();
/// Starts the SDK; sdkInitializationCompleted (or ...Failed) follows. The key is never logged.
void Init(const std::string& appKey);
bool IsInitialized();

/// Loads one interstitial: interstitialReady or interstitialLoadFailed follows.
void LoadInterstitial();
bool IsInterstitialReady();
/// Shows the loaded interstitial: opened, shown, then closed when the player closes it (or
/// showFailed). Without a ready one, showFailed follows.
void ShowInterstitial();

/// Rewarded videos load by themselves once the SDK has started.
bool IsRewardedVideoAvailable();
void ShowRewardedVideo();

void LoadBanner(BannerSize size, BannerPosition position);
void DestroyBanner();
bool IsBannerShown();

void OnApplicationPause(bool paused);

}  // namespace lumen::ads
