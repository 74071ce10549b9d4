#pragma once
// Analytics: progression, ad and business events. On desktop the sandbox writes one JSON line per
// event to "analytics.jsonl" in the data folder (kept in memory when there is none):
//   {"type":"progression","status":"Start","progression":"4 - Started","time":...}
//   {"type":"ad","action":"show","adType":"interstitial","network":"...","placement":"...","time":...}
//   {"type":"business","currency":"USD","amount":2,"itemType":"...","itemId":"...","cartType":"...","time":...}
#include <string>
#include <string_view>
#include <vector>

namespace lumen::analytics {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, FailedShow, Clicked, RewardReceived, Request, Loaded };
enum class AdType { RewardedVideo, Interstitial, Banner };

void Progression(ProgressionStatus status, std::string_view progression);
/// One ad event: what happened, to which kind of ad, from which network, at which placement.
void AdEvent(AdAction action, AdType adType, std::string_view adNetwork, std::string_view placement);
/// A purchase: amount in whole units of the currency.
void Business(std::string_view currency, int amount, std::string_view itemType, std::string_view itemId,
              std::string_view cartType);

/// The events sent so far by this engine, as their JSON lines (tests read them).
std::vector<std::string> SentEvents();

}  // namespace lumen::analytics
