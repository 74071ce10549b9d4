#pragma once
// Analytics: progression, ad and business events. On desktop the sandbox writes one JSON line per
// event to "analytics.jsonl" in the data folder (kept in memory when there is none).
#include <string>
#include <string_view>
#include <vector>

namespace lumen::analytics {

enum class ProgressionStatus { Start, Complete, Fail };

void Progression(ProgressionStatus status, std::string_view progression);
void AdEvent(std::string_view action, std::string_view adType, std::string_view placement);
void Business(std::string_view currency, int amount, std::string_view itemType, std::string_view itemId);

/// The events sent so far by this engine, as their JSON lines (tests read them).
std::vector<std::string> SentEvents();

}  // namespace lumen::analytics
