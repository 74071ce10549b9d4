/*
 * Simulates an ad SDK inside the running engine, drawing its ads as overlays and reporting
 * outcomes through the SdkEvents callbacks. Init must complete before loads work; it then starts
 * the first rewarded load, while interstitials and banners wait for a request from the game. A
 * full-screen ad goes from Show through a short delay to OpenAd, and ends in CloseShown. Progress
 * lives in one AdsState per engine, and delayed callbacks look it up again through State() instead
 * of keeping a pointer, so they do nothing once no engine is current.
 */
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sandbox/sandbox.h"
#include "platform/sandbox/sandbox_internal.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace lumen::ads {

std::string AdInfo::ToString() const {
    std::ostringstream out;
    out << "{adUnit: " << adUnit << ", adNetwork: " << adNetwork << ", instanceId: " << instanceId
        << ", revenue: " << revenue << "}";
    return out.str();
}

std::string AdError::ToString() const { return "{code: " + std::to_string(code) + ", description: " + description + "}"; }

std::string Placement::ToString() const {
    return "{name: " + name + ", rewardName: " + rewardName + ", rewardAmount: " + std::to_string(rewardAmount) + "}";
}

std::string ImpressionData::ToString() const {
    return "{ad: " + ad.ToString() + ", placement: " + placement + ", country: " + country + "}";
}

namespace {

using sandbox::detail::Later;
using sandbox::detail::Overlay;
namespace palette = sandbox::detail::palette;

constexpr const char* kNetwork = "Sandbox";
constexpr const char* kVersion = "sandbox-ads 1.4.0";

// Error codes follow the usual mediation conventions: 5xx for "nothing to show".
const AdError kNotStarted{508, "the SDK is not initialised"};
const AdError kNoFill{509, "no ads to show"};
const AdError kNotReady{520, "no ad is ready to show"};
const AdError kShowFailed{510, "the ad failed to show"};

enum class Kind { Interstitial, Rewarded };

AdInfo Info(const char* unit) { return {unit, kNetwork, "sandbox-0", 0.0125}; }

/// Turns the remaining time of a rewarded video into its label and reports the end once.
class RewardedClock final : public Component {
public:
    // Seconds left, counted in unscaled time so that a paused or slowed game does not hold up the
    // reward. A clock that starts at 0 never calls finished, so OpenAd handles that case itself.
    double remaining = 0;
    Ref<TextLabel> label;
    std::function<void()> finished;

protected:
    void Update() override {
        // Once the countdown has reached zero or gone below it, later frames stop here, which is
        // what keeps finished to a single call.
        if (remaining <= 0) return;
        remaining -= Time::UnscaledDeltaTime();
        // Rounding up keeps the label from showing 0 while time is left: 4.2 gives "5 s" and 0.3
        // gives "1 s".
        if (TextLabel* l = label.get())
            l->SetText(remaining > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining))) + " s"
                                     : "Reward earned");
        if (remaining <= 0 && finished) finished();
    }
};

struct AdsState : EngineSystem {
    SdkEvents events;
    bool initialized = false;
    bool initFailed = false;
    bool initRequested = false;
    // For each ad kind, loading and ready are never both true: a load starts only when neither is
    // set, and its callback clears loading before it decides ready.
    bool interstitialLoading = false;
    bool interstitialReady = false;
    bool rewardedLoading = false;
    bool rewardedAvailable = false;
    Overlay shown;     // the interstitial or rewarded video on screen
    // Picks which close events CloseShown raises, so it has to be set before the overlay can be
    // closed.
    Kind shownKind = Kind::Interstitial;
    // True once the countdown of the current video has run out; CloseShown turns it into the
    // reward and clears it.
    bool watched = false;
    Overlay banner;
    uint64_t showSerial = 0;  // tells a pending auto-close which ad it belongs to
};

// Creates the state on first use, and gives nullptr when there is no current engine, so callers
// must check the result.
AdsState* State() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto* s = e->GetSystem<AdsState>();
    return s ? s : &e->AddSystem<AdsState>();
}

// Accepts exactly nine characters from 0-9 and a-f; "12ab34cd5" passes, while "12AB34CD5" fails on
// its capitals.
bool ValidKey(const std::string& key) {
    if (key.size() != 9) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Keeps one rewarded video in stock without the game asking: runs after initialisation, after a
// video closes and after a failed show. Does nothing while a load is pending or a video is already
// waiting.
void LoadRewarded(AdsState& s) {
    if (s.rewardedLoading || s.rewardedAvailable || !s.initialized) return;
    s.rewardedLoading = true;
    Later(sandbox::Config().ads.loadSeconds, [] {
        AdsState* s = State();
        if (!s) return;
        s->rewardedLoading = false;
        s->rewardedAvailable = sandbox::Chance(sandbox::Config().ads.rewardedFill);
        if (s->rewardedAvailable) s->events.rewardedVideoAvailable.Invoke(Info("rewarded_video"));
        else s->events.rewardedVideoUnavailable.Invoke();
    });
}

// Shared end of both ad kinds, reached from the close button and from the auto-close timer. The
// overlay is closed before any event is raised, so handlers already see the screen as free.
void CloseShown() {
    AdsState* s = State();
    if (!s || !s->shown.IsOpen()) return;
    s->shown.Close();
    // Makes the auto-close timer of this ad stale, so it cannot close a later one.
    ++s->showSerial;
    if (s->shownKind == Kind::Interstitial) {
        s->events.interstitialClosed.Invoke(Info("interstitial"));
        return;
    }
    // The reward is granted once, for a video watched to the end, just before it closes.
    const bool watched = std::exchange(s->watched, false);
    if (watched) s->events.rewardedVideoRewarded.Invoke(Placement{"DefaultRewardedVideo", "Tip", 1}, Info("rewarded_video"));
    s->events.rewardedVideoClosed.Invoke(Info("rewarded_video"));
    // Comes after the close event, so the next video starts loading only when the handlers have
    // run.
    LoadRewarded(*s);
}

void OpenAd(AdsState& s, Kind kind) {
    const bool rewarded = kind == Kind::Rewarded;
    s.shownKind = kind;
    s.watched = false;
    s.shown = Overlay(rewarded ? "rewarded video" : "interstitial", sandbox::detail::kAdOrder, palette::kNight);
    SceneObject& card = s.shown.Card("AdCard", {0.5f, 0.52f}, {900, 1180}, palette::kCard, 56);
    s.shown.Label(card, "Badge", "AD \u00B7 SANDBOX", 40, palette::kMuted, 0.89f, 0.95f, true);
    s.shown.Label(card, "Title", rewarded ? "Rewarded video" : "Interstitial", 96, palette::kGold, 0.73f, 0.83f, true);
    s.shown.Label(card, "Line", rewarded ? "Watch to the end to earn a tip" : "A test ad from the desktop sandbox", 44,
                  palette::kInk, 0.64f, 0.7f);
    // The "creative": the game's own star, large.
    SceneObject& art = sandbox::detail::Overlay::Child(card, "Creative", {0.2f, 0.27f}, {0.8f, 0.59f});
    auto& picture = art.AddComponent<Image>();
    picture.SetSprite(Sprite::Get("star"));
    picture.SetPreserveAspect(true);
    picture.SetColor(palette::kGold);
    picture.SetRaycastTarget(false);
    TextLabel& status = s.shown.Label(card, "Status", rewarded ? "" : "Close the ad to play on", 56, palette::kInk,
                                      0.1f, 0.18f, true);
    // The button works from the start, so a rewarded video can be closed early; watched is then
    // still false and no reward is raised.
    s.shown.PillButton(*s.shown.root(), "AdCloseButton", "CLOSE", {0.5f, 0.12f}, {420, 140}, palette::kGold,
                       palette::kNight, [] { CloseShown(); });
    if (rewarded) {
        auto& clock = s.shown.root()->AddComponent<RewardedClock>();
        // A negative configured duration counts as zero.
        clock.remaining = std::max(0.0, sandbox::Config().ads.rewardedSeconds);
        clock.label = Ref<TextLabel>(status);
        // Only records that the video was watched. The ad stays open, and the reward follows when
        // it is closed.
        clock.finished = [] {
            if (AdsState* st = State()) st->watched = true;
        };
        status.SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(clock.remaining))) + " s");
        if (clock.remaining <= 0) s.watched = true;
    }
    // Zero or a negative value turns auto-close off. If the timer runs out before the countdown
    // does, the video closes unrewarded.
    if (const double after = sandbox::Config().ads.autoCloseSeconds; after > 0) {
        // Example: an ad opened at serial 4 and closed by hand moves the serial to 5, so its timer
        // finds 5 instead of 4 and leaves the next ad alone.
        const uint64_t serial = s.showSerial;
        Later(after, [serial] {
            AdsState* st = State();
            if (st && st->showSerial == serial) CloseShown();
        });
    }
}

void Show(Kind kind) {
    AdsState* s = State();
    if (!s) return;
    const bool rewarded = kind == Kind::Rewarded;
    const char* unit = rewarded ? "rewarded_video" : "interstitial";
    // A reference, so that clearing it below uses up the stored ad of the right kind.
    bool& ready = rewarded ? s->rewardedAvailable : s->interstitialReady;
    if (!ready || s->shown.IsOpen()) {
        // An ad on screen takes precedence over a missing one when both reasons apply.
        const AdError error = s->shown.IsOpen() ? AdError{526, "another ad is on screen"} : kNotReady;
        Later(0, [rewarded, error, unit] {
            if (AdsState* st = State()) {
                if (rewarded) st->events.rewardedVideoShowFailed.Invoke(error, Info(unit));
                else st->events.interstitialShowFailed.Invoke(error, Info(unit));
            }
        });
        return;
    }
    // The ad is spent before it opens, so a second request during the delay is refused as not
    // ready, and a failed show costs the ad too. A new interstitial then needs LoadInterstitial;
    // rewarded videos reload by themselves.
    ready = false;
    if (rewarded) s->events.rewardedVideoUnavailable.Invoke();
    // Opening a full-screen ad takes a moment: the game covers it with its ad page.
    Later(0.3, [kind, rewarded, unit] {
        AdsState* st = State();
        if (!st) return;
        // The screen is checked again because an interstitial and a rewarded video requested
        // within the same 0.3 s both pass the first check; the one that comes second fails here.
        if (sandbox::Chance(sandbox::Config().ads.showFailRate) || st->shown.IsOpen()) {
            if (rewarded) {
                st->events.rewardedVideoShowFailed.Invoke(kShowFailed, Info(unit));
                LoadRewarded(*st);
            } else {
                st->events.interstitialShowFailed.Invoke(kShowFailed, Info(unit));
            }
            return;
        }
        OpenAd(*st, kind);
        if (rewarded) {
            st->events.rewardedVideoOpened.Invoke(Info(unit));
        } else {
            st->events.interstitialOpened.Invoke(Info(unit));
            st->events.interstitialShowSucceeded.Invoke(Info(unit));
        }
        // Raised after the opened events, and only for ads that really opened. The ordered JSON
        // type keeps the keys in the order written.
        ImpressionData data{Info(unit), rewarded ? "DefaultRewardedVideo" : "DefaultInterstitial", "DE", {}};
        data.allData = nlohmann::ordered_json{{"adUnit", unit}, {"adNetwork", kNetwork}, {"placement", data.placement},
                                              {"country", data.country}, {"revenue", data.ad.revenue}}
                           .dump();
        st->events.impressionDataReady.Invoke(data);
    });
}

}  // namespace

// Subscriptions belong to the current engine's state, so handlers added while there is none are
// not carried over to an engine created later.
SdkEvents& Events() {
    static SdkEvents none;  // no engine: a sink nothing ever raises
    AdsState* s = State();
    return s ? s->events : none;
}

void ValidateIntegration() { log::Info("Ads sandbox: integration complete (sandbox adapters)"); }

std::string PluginVersion() { return kVersion; }

void Init(const std::string& appKey) {
    AdsState* s = State();
    if (!s) return;
    if (s->initRequested) {
        log::Info("Ads sandbox: already initialising, second Init ignored");
        return;
    }
    // Never cleared, so after a failed start further Init calls on the same engine are ignored as
    // well.
    s->initRequested = true;
    // Decided at the call and captured by value. A malformed key is logged at once, but its
    // failure event arrives only after initSeconds, like a configured failure.
    const bool fails = sandbox::Config().ads.initFails || !ValidKey(appKey);
    if (!ValidKey(appKey)) log::Error("Ads sandbox: the app key is not 9 lowercase hexadecimal characters");
    Later(sandbox::Config().ads.initSeconds, [fails] {
        AdsState* st = State();
        if (!st) return;
        if (fails) {
            st->initFailed = true;
            st->events.sdkInitializationFailed.Invoke(AdError{501, "the SDK could not start"});
            return;
        }
        // Set before the event so that a handler can request ads straight away, and before
        // LoadRewarded, which returns early without it.
        st->initialized = true;
        st->events.sdkInitializationCompleted.Invoke();
        LoadRewarded(*st);
    });
}

bool IsInitialized() {
    AdsState* s = State();
    return s && s->initialized;
}

// Ends in interstitialReady or interstitialLoadFailed, except when a load is pending or an ad is
// waiting: such a call raises no event of its own.
void LoadInterstitial() {
    AdsState* s = State();
    if (!s) return;
    if (!s->initialized) {
        Later(0, [] {
            if (AdsState* st = State()) st->events.interstitialLoadFailed.Invoke(kNotStarted);
        });
        return;
    }
    if (s->interstitialLoading || s->interstitialReady) return;  // one at a time, as the SDK does
    s->interstitialLoading = true;
    Later(sandbox::Config().ads.loadSeconds, [] {
        AdsState* st = State();
        if (!st) return;
        // Cleared before the events, so a handler told of a failure can call LoadInterstitial
        // again at once.
        st->interstitialLoading = false;
        st->interstitialReady = sandbox::Chance(sandbox::Config().ads.interstitialFill);
        if (st->interstitialReady) st->events.interstitialReady.Invoke(Info("interstitial"));
        else st->events.interstitialLoadFailed.Invoke(kNoFill);
    });
}

// Also false while any full-screen ad is open, matching the check that Show makes.
bool IsInterstitialReady() {
    AdsState* s = State();
    return s && s->interstitialReady && !s->shown.IsOpen();
}

void ShowInterstitial() { Show(Kind::Interstitial); }

bool IsRewardedVideoAvailable() {
    AdsState* s = State();
    return s && s->rewardedAvailable && !s->shown.IsOpen();
}

void ShowRewardedVideo() { Show(Kind::Rewarded); }

void LoadBanner(BannerSize, BannerPosition position) {
    AdsState* s = State();
    if (!s) return;
    if (!s->initialized) {
        Later(0, [] {
            if (AdsState* st = State()) st->events.bannerLoadFailed.Invoke(kNotStarted);
        });
        return;
    }
    const bool bottom = position == BannerPosition::Bottom;
    Later(sandbox::Config().ads.loadSeconds, [bottom] {
        AdsState* st = State();
        if (!st) return;
        if (!sandbox::Chance(sandbox::Config().ads.bannerFill)) {
            st->events.bannerLoadFailed.Invoke(kNoFill);
            return;
        }
        // One order below the full-screen ads, so those cover the banner; the transparent backdrop
        // leaves the game visible around the strip.
        st->banner = Overlay("banner", sandbox::detail::kAdOrder - 1, Color{0, 0, 0, 0});
        SceneObject& strip = st->banner.Card("BannerStrip", {0.5f, bottom ? 0.04f : 0.96f}, {1080, 150}, palette::kCard, 0);
        st->banner.Label(strip, "Text", "Sandbox banner ad", 48, palette::kInk, 0, 1, true);
        st->events.bannerLoaded.Invoke(Info("banner"));
    });
}

void DestroyBanner() {
    if (AdsState* s = State()) s->banner.Close();
}

bool IsBannerShown() {
    AdsState* s = State();
    return s && s->banner.IsOpen();
}

void OnApplicationPause(bool paused) { log::Info("Ads sandbox: application ", paused ? "paused" : "resumed"); }

}  // namespace lumen::ads
