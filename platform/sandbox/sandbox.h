#pragma once
// The desktop stand-ins for the outside SDKs (ads, store, games service, analytics, dialogs) and
// their configuration. Tests and demos make any call fail or succeed through it.
//
// The configuration is a JSON object, read from "sandbox.json" in the data folder when present
// (or from a file given on the command line), with single values overridden by NAME=VALUE
// settings (e.g. "ads.interstitialFill=0"). Every member is optional; see SandboxConfig for the
// names and defaults. An unknown name or a value of the wrong kind is an error naming it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumen::sandbox {

struct AdsConfig {
    double initSeconds = 0.5;       ///< until the SDK reports it has started
    bool initFails = false;         ///< the SDK refuses to start
    double interstitialFill = 1;    ///< chance (0..1) that an interstitial load fills
    double rewardedFill = 1;        ///< chance that a rewarded video is available after a load
    double loadSeconds = 1;         ///< from a load request to ready / failed
    double showFailRate = 0;        ///< chance that showing a ready ad fails
    double rewardedSeconds = 5;     ///< length of a rewarded video (real seconds)
    double bannerFill = 1;
    /// > 0: an open ad closes itself after this many real seconds, as if the player pressed its
    /// close button (unattended runs). 0: it waits for the player.
    double autoCloseSeconds = 0;
};

struct StoreConfig {
    double servicesSeconds = 0.2;   ///< the platform services layer's start
    std::string servicesError;      ///< non-empty: that layer fails with this error
    double initSeconds = 0.5;
    /// Empty: the store starts. Otherwise an initialisation failure reason by name
    /// ("PurchasingUnavailable", "NoProductsAvailable", "AppNotKnown").
    std::string initFailure;
    std::string initFailureMessage;
    double purchaseSeconds = 1;     ///< from the player's confirmation to the store's answer
    /// Empty: confirmed purchases succeed. Otherwise a purchase failure reason by name
    /// ("PaymentDeclined", "PurchasingUnavailable", ...).
    std::string purchaseFailure;
    /// "" waits for the player on the confirm overlay; "confirm" or "cancel" answers it by itself
    /// after autoAnswerSeconds (unattended runs).
    std::string autoAnswer;
    double autoAnswerSeconds = 1;
    std::string currency = "USD";
    /// Product ids the player already owns (restore finds them).
    std::vector<std::string> owned;
    /// Non-empty: restoring purchases fails with this error.
    std::string restoreError;
};

struct GamesConfig {
    double answerSeconds = 0.3;
    /// "Success", "InternalError" or "Canceled".
    std::string signIn = "Success";
    bool reportsSucceed = true;
};

struct DialogConfig {
    /// > 0: an open dialog presses its button by itself after this many real seconds.
    double autoPressSeconds = 0;
};

struct SandboxConfig {
    uint32_t seed = 1;  ///< fills are drawn from a generator with this seed: runs repeat
    AdsConfig ads;
    StoreConfig store;
    GamesConfig games;
    DialogConfig dialog;
};

struct ConfigResult {
    SandboxConfig config;
    std::string error;  ///< one line naming the file or setting; empty when fine
    bool ok() const { return error.empty(); }
};

/// Reads `file` (a missing file gives the defaults unless `required`) and applies the NAME=VALUE
/// settings over it, in order.
[[nodiscard]] ConfigResult LoadConfig(const std::filesystem::path& file, bool required,
                                      const std::vector<std::string>& settings);
/// Parses configuration text; `source` only appears in errors.
[[nodiscard]] ConfigResult ParseConfig(const std::string& json, const std::string& source,
                                       const std::vector<std::string>& settings = {});

/// The configuration of the current engine (the defaults until Configure is called).
const SandboxConfig& Config();
/// Sets the configuration of the current engine (also reseeds the fill generator).
void Configure(const SandboxConfig& config);
/// A draw from the engine's fill generator: true with probability `chance` (0 never, 1 always).
bool Chance(double chance);

/// Something of the sandboxes is on screen or an answer is on its way: the frame is not idle.
bool Busy();

}  // namespace lumen::sandbox
