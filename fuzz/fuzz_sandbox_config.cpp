// Any bytes as a sandbox configuration file, and as a --sandbox NAME=VALUE setting: the parser
// never crashes, an error is one short line, and an accepted configuration holds values in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sandbox/sandbox.h"

namespace {

void Check(const lumen::sandbox::ConfigResult& r) {
    if (!r.ok()) {
        if (r.error.find('\n') != std::string::npos || r.error.size() > 400) std::abort();
        return;
    }
    const lumen::sandbox::AdsConfig& a = r.config.ads;
    for (double fill : {a.interstitialFill, a.rewardedFill, a.showFailRate, a.bannerFill})
        if (!(fill >= 0 && fill <= 1)) std::abort();
    for (double seconds : {a.initSeconds, a.loadSeconds, a.rewardedSeconds, a.autoCloseSeconds, r.config.store.initSeconds,
                           r.config.store.purchaseSeconds, r.config.games.answerSeconds, r.config.dialog.autoPressSeconds})
        if (!(seconds >= 0 && seconds <= 86400)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check(lumen::sandbox::ParseConfig(text, "fuzz.json"));
    // The same bytes after a name as one setting: "store.currency=<bytes>" and so on.
    static const char* const kNames[] = {"store.currency", "store.owned", "ads.rewardedSeconds", "seed"};
    Check(lumen::sandbox::ParseConfig("", "fuzz.json", {std::string(kNames[size % 4]) + "=" + text}));
    return 0;
}
