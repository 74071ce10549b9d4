/*
 * Turns game events into one-line JSON texts, keeps them in memory for the current engine and
 * appends them to analytics.jsonl in the data folder. The public event functions build an object
 * with a "type" field and hand it to Send, which adds the time and does both kinds of storage.
 * SentEvents reads the in-memory list back, so events can be checked without opening the file.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace lumen::analytics {

namespace {

// Kept per engine, so every run (and every solver worker) has its own record.
struct AnalyticsRecord : EngineSystem {
    std::vector<std::string> sent;
};

std::vector<std::string>* Record() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto* r = e->GetSystem<AnalyticsRecord>();
    // Added on first use, so no setup call is needed. The pointer leads into the engine's own
    // system, so don't keep it beyond that engine.
    return &(r ? r : &e->AddSystem<AnalyticsRecord>())->sent;
}

void Send(nlohmann::ordered_json event) {
    // ordered_json keeps insertion order, so the time ends up last on the line.
    event["time"] = Application::ToSeconds(Application::Now());
    const std::string line = event.dump();
    // Recorded before the folder check, so the event is still listed when there is no data folder
    // or the file can't be opened.
    if (auto* r = Record()) r->push_back(line);
    const std::string dir = Application::DataDir();
    if (dir.empty()) return;
    std::ofstream out(std::filesystem::path(dir) / "analytics.jsonl", std::ios::app);
    if (!out) {
        log::Error("Analytics: cannot write to ", dir);
        return;
    }
    out << line << '\n';
}

const char* ActionName(AdAction a) {
    switch (a) {
        case AdAction::Show: return "show";
        case AdAction::FailedShow: return "failedShow";
        case AdAction::Clicked: return "clicked";
        case AdAction::RewardReceived: return "rewardReceived";
        case AdAction::Request: return "request";
        case AdAction::Loaded: return "loaded";
    }
    // A value without a case is still sent, marked "?".
    return "?";
}

const char* AdTypeName(AdType t) {
    switch (t) {
        case AdType::RewardedVideo: return "rewardedVideo";
        case AdType::Interstitial: return "interstitial";
        case AdType::Banner: return "banner";
    }
    return "?";
}

const char* StatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "?";
}

}  // namespace

void Progression(ProgressionStatus status, std::string_view progression) {
    Send({{"type", "progression"}, {"status", StatusName(status)}, {"progression", progression}});
}

void AdEvent(AdAction action, AdType adType, std::string_view adNetwork, std::string_view placement) {
    Send({{"type", "ad"}, {"action", ActionName(action)}, {"adType", AdTypeName(adType)}, {"network", adNetwork},
          {"placement", placement}});
}

void Business(std::string_view currency, int amount, std::string_view itemType, std::string_view itemId,
              std::string_view cartType) {
    Send({{"type", "business"}, {"currency", currency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId},
          {"cartType", cartType}});
}

std::vector<std::string> SentEvents() {
    auto* r = Record();
    // A copy, so later events don't change the caller's list; empty when there is no engine.
    return r ? *r : std::vector<std::string>{};
}

}  // namespace lumen::analytics
