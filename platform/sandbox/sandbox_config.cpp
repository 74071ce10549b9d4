/*
 * Reads the sandbox configuration and holds the state the sandboxes share in each engine. Parsing
 * flattens the JSON into dotted names, looks each one up in a table of settings that check and
 * store their value, then applies the NAME=VALUE settings through the same table. It touches no
 * engine: the result takes effect when it is passed to Configure. The other half serves the
 * running sandboxes with repeatable random draws, delayed answers and overlay tracking, and Busy
 * reports whether answers or overlays are outstanding.
 */
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/arena/arena.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/sandbox/sandbox.h"
#include "platform/sandbox/sandbox_internal.h"
#include "platform/store.h"

namespace lumen::sandbox {

namespace {

using nlohmann::json;

struct SandboxState : EngineSystem {
    SandboxConfig config;
    // Seeded from config, so it must stay declared after it: members are initialised in
    // declaration order.
    std::mt19937 fills{config.seed};
    // Answers on their way: raised in Later, lowered in Deliver.
    int pending = 0;
    // References that turn null once the object is destroyed; Busy drops those, so closing an
    // overlay needs no call here.
    std::vector<Ref<SceneObject>> overlays;
};

SandboxState* StateOrNull() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto* s = e->GetSystem<SandboxState>();
    return s ? s : &e->AddSystem<SandboxState>();
}

// One configurable value: its dotted name and how a JSON value is checked and stored.
struct Setting {
    const char* name;
    const char* expected;  // for the error line
    // Returns false for a value it refuses and then leaves the configuration as it was.
    std::function<bool(const json&, SandboxConfig&)> store;
};

// The two member pointers pick the section and then the field: with &C::ads and
// &AdsConfig::loadSeconds, a value of 2 ends up in c.ads.loadSeconds. They are captured by copy
// because the lambda outlives this call.
template <class Section>
Setting Seconds(const char* name, Section SandboxConfig::*section, double Section::*field) {
    return {name, "a number of seconds >= 0", [=](const json& v, SandboxConfig& c) {
                if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) return false;
                c.*section.*field = v.get<double>();
                return true;
            }};
}
template <class Section>
Setting Fraction(const char* name, Section SandboxConfig::*section, double Section::*field) {
    return {name, "a number from 0 to 1", [=](const json& v, SandboxConfig& c) {
                // The type is tested first because get would throw on a text. The negated range
                // test also refuses NaN, for which both comparisons are false.
                if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) return false;
                c.*section.*field = v.get<double>();
                return true;
            }};
}
template <class Section>
Setting Flag(const char* name, Section SandboxConfig::*section, bool Section::*field) {
    return {name, "true or false", [=](const json& v, SandboxConfig& c) {
                // Numbers don't count as flags: ads.initFails=true is accepted, ads.initFails=1 is
                // refused.
                if (!v.is_boolean()) return false;
                c.*section.*field = v.get<bool>();
                return true;
            }};
}
template <class Section>
Setting Text(const char* name, Section SandboxConfig::*section, std::string Section::*field,
             std::function<bool(const std::string&)> valid = {}, const char* expected = "a text") {
    return {name, expected, [=](const json& v, SandboxConfig& c) {
                // Without a valid function any text passes. Only JSON strings do, so on the
                // command line store.servicesError=404 is refused as a number, while
                // store.servicesError="404" works if the quotes reach the program.
                if (!v.is_string() || (valid && !valid(v.get<std::string>()))) return false;
                c.*section.*field = v.get<std::string>();
                return true;
            }};
}

bool IsSignIn(const std::string& s) { return s == "Success" || s == "InternalError" || s == "Canceled"; }
bool IsInitFailure(const std::string& s) {
    // Only needed as the parser's output; what matters here is whether the name is known.
    store::InitializationFailureReason r;
    return s.empty() || store::ParseInitializationFailureReason(s, r);
}
bool IsPurchaseFailure(const std::string& s) {
    store::PurchaseFailureReason r;
    return s.empty() || store::ParsePurchaseFailureReason(s, r);
}
bool IsAutoAnswer(const std::string& s) { return s.empty() || s == "confirm" || s == "cancel"; }

const std::vector<Setting>& Settings() {
    using C = SandboxConfig;
    // Declared ahead of the table so that it is in force while the table is built on the first
    // call.
    const arena::Outside outside;  // made once for the program, not in a thread's arena
    static const std::vector<Setting> all = {
        {"seed", "an integer from 0 to 4294967295",
         [](const json& v, C& c) {
             // Refuses -1 and 1.0, which JSON doesn't read as unsigned integers. Reading 64 bits
             // first lets 4294967296 be refused rather than wrap to 0.
             if (!v.is_number_unsigned() || v.get<uint64_t>() > 0xFFFFFFFFull) return false;
             c.seed = v.get<uint32_t>();
             return true;
         }},
        Seconds("ads.initSeconds", &C::ads, &AdsConfig::initSeconds),
        Flag("ads.initFails", &C::ads, &AdsConfig::initFails),
        Fraction("ads.interstitialFill", &C::ads, &AdsConfig::interstitialFill),
        Fraction("ads.rewardedFill", &C::ads, &AdsConfig::rewardedFill),
        Seconds("ads.loadSeconds", &C::ads, &AdsConfig::loadSeconds),
        Fraction("ads.showFailRate", &C::ads, &AdsConfig::showFailRate),
        Seconds("ads.rewardedSeconds", &C::ads, &AdsConfig::rewardedSeconds),
        Fraction("ads.bannerFill", &C::ads, &AdsConfig::bannerFill),
        Seconds("ads.autoCloseSeconds", &C::ads, &AdsConfig::autoCloseSeconds),
        Seconds("store.servicesSeconds", &C::store, &StoreConfig::servicesSeconds),
        Text("store.servicesError", &C::store, &StoreConfig::servicesError),
        Seconds("store.initSeconds", &C::store, &StoreConfig::initSeconds),
        Text("store.initFailure", &C::store, &StoreConfig::initFailure, IsInitFailure,
             "\"\", \"PurchasingUnavailable\", \"NoProductsAvailable\" or \"AppNotKnown\""),
        Text("store.initFailureMessage", &C::store, &StoreConfig::initFailureMessage),
        Seconds("store.purchaseSeconds", &C::store, &StoreConfig::purchaseSeconds),
        Text("store.purchaseFailure", &C::store, &StoreConfig::purchaseFailure, IsPurchaseFailure,
             "\"\" or a purchase failure reason such as \"PaymentDeclined\""),
        Text("store.autoAnswer", &C::store, &StoreConfig::autoAnswer, IsAutoAnswer, "\"\", \"confirm\" or \"cancel\""),
        Seconds("store.autoAnswerSeconds", &C::store, &StoreConfig::autoAnswerSeconds),
        Text("store.currency", &C::store, &StoreConfig::currency,
             [](const std::string& s) { return s.size() == 3; }, "a three-letter currency code"),
        {"store.owned", "a list of product ids",
         [](const json& v, C& c) {
             if (!v.is_array()) return false;
             // Collected aside, so a bad entry halfway leaves the old list whole. A valid list
             // replaces the earlier one instead of adding to it.
             std::vector<std::string> ids;
             for (const json& id : v) {
                 if (!id.is_string()) return false;
                 ids.push_back(id.get<std::string>());
             }
             c.store.owned = std::move(ids);
             return true;
         }},
        Text("store.restoreError", &C::store, &StoreConfig::restoreError),
        Seconds("games.answerSeconds", &C::games, &GamesConfig::answerSeconds),
        Text("games.signIn", &C::games, &GamesConfig::signIn, IsSignIn, "\"Success\", \"InternalError\" or \"Canceled\""),
        Flag("games.reportsSucceed", &C::games, &GamesConfig::reportsSucceed),
        Seconds("dialog.autoPressSeconds", &C::dialog, &DialogConfig::autoPressSeconds),
    };
    return all;
}

// Names must match exactly, including case. The result points into the static table, so it stays
// valid.
const Setting* Find(std::string_view name) {
    for (const Setting& s : Settings())
        if (name == s.name) return &s;
    return nullptr;
}

// Flattens {"ads": {"interstitialFill": 0}} into ("ads.interstitialFill", 0) pairs.
void Flatten(const json& object, const std::string& prefix, std::vector<std::pair<std::string, json>>& out) {
    for (auto& [key, value] : object.items()) {
        std::string name = prefix.empty() ? key : prefix + "." + key;
        // Only objects are opened up. An array stays one value, which is how store.owned receives
        // its whole list, and an empty object adds no pairs.
        if (value.is_object()) Flatten(value, name, out);
        else out.emplace_back(std::move(name), value);
    }
}

// Returns an empty text on success, otherwise the error line, such as "sandbox setting: bad value
// for ads.loadSeconds: -1 (expected a number of seconds >= 0)".
std::string Apply(const std::string& source, const std::string& name, const json& value, SandboxConfig& config) {
    const Setting* s = Find(name);
    if (!s) return source + ": unknown setting " + name;
    if (!s->store(value, config)) return source + ": bad value for " + name + ": " + value.dump() + " (expected " + s->expected + ")";
    return {};
}

// NAME=VALUE: the value is read as JSON when it is one (0.5, true, ["a"]), as text otherwise.
std::string ApplySetting(const std::string& setting, SandboxConfig& config) {
    // Splits at the first '=', so the value may contain more of them: store.servicesError=a=b
    // stores "a=b".
    const auto eq = setting.find('=');
    if (eq == std::string::npos || eq == 0) return "bad sandbox setting \"" + setting + "\" (expected NAME=VALUE)";
    const std::string name = setting.substr(0, eq);
    const std::string text = setting.substr(eq + 1);
    // The false turns off exceptions; text that isn't JSON comes back as a discarded value.
    json value = json::parse(text, nullptr, false);
    // An empty value isn't JSON either, so store.autoAnswer= sets the empty text. No setting takes
    // an object, so one is kept as plain text.
    if (value.is_discarded() || value.is_object()) value = text;
    return Apply("sandbox setting", name, value, config);
}

}  // namespace

// Empty text means the defaults. Settings come after the document, so they win over it, and a
// later one wins over an earlier one. The first error stops the work with part of the values
// already stored, so check ok() before using config.
ConfigResult ParseConfig(const std::string& text, const std::string& source, const std::vector<std::string>& settings) {
    ConfigResult r;
    if (!text.empty()) {
        const json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            r.error = source + ": not a JSON object";
            return r;
        }
        std::vector<std::pair<std::string, json>> values;
        Flatten(doc, "", values);
        for (const auto& [name, value] : values)
            if (r.error = Apply(source, name, value, r.config); !r.error.empty()) return r;
    }
    for (const std::string& s : settings)
        if (r.error = ApplySetting(s, r.config); !r.error.empty()) return r;
    return r;
}

ConfigResult LoadConfig(const std::filesystem::path& file, bool required, const std::vector<std::string>& settings) {
    std::error_code ec;
    // With the error code, exists returns false instead of throwing, so a path that can't be
    // examined counts as missing.
    if (file.empty() || !std::filesystem::exists(file, ec)) {
        if (required) return {{}, "cannot read sandbox configuration " + file.string()};
        return ParseConfig("", file.string(), settings);
    }
    std::ifstream in(file);
    // A file that exists but can't be opened is an error even when it isn't required.
    if (!in) return {{}, "cannot read sandbox configuration " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseConfig(text.str(), file.string(), settings);
}

// The reference is to the current engine's live configuration: a later Configure shows through it,
// and it must not be kept beyond that engine. Without an engine it is the shared defaults.
const SandboxConfig& Config() {
    static const SandboxConfig defaults = [] {
        const arena::Outside outside;  // made once for the program, not in a thread's arena
        return SandboxConfig{};
    }();
    SandboxState* s = StateOrNull();
    return s ? s->config : defaults;
}

void Configure(const SandboxConfig& config) {
    if (SandboxState* s = StateOrNull()) {
        s->config = config;
        // The generator was seeded with the default when the state was made, so it has to be
        // seeded again here. Passing the same configuration twice restarts the draws from the
        // beginning.
        s->fills.seed(config.seed);
    }
}

bool Chance(double chance) {
    // The certain cases return without a draw, so they don't shift the random sequence for the
    // others.
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    SandboxState* s = StateOrNull();
    if (!s) return false;
    // Draws lie in [0, 1), so with a chance of 0.25 a draw of 0.2 succeeds and one of 0.25
    // doesn't.
    return std::uniform_real_distribution<double>(0.0, 1.0)(s->fills) < chance;
}

bool Busy() {
    SandboxState* s = StateOrNull();
    if (!s) return false;
    std::erase_if(s->overlays, [](const Ref<SceneObject>& o) { return !o; });
    return s->pending > 0 || !s->overlays.empty();
}

namespace detail {

namespace {
// Takes the answer by value because the coroutine goes on after Later has returned; a reference
// would dangle.
Routine Deliver(double seconds, std::function<void()> answer) {
    co_await WaitRealSeconds{static_cast<float>(seconds)};
    // Lowered before the answer runs, so an answer that calls Later takes the count from 1 to 0
    // and back to 1, and one that asks Busy isn't counted itself.
    if (SandboxState* s = StateOrNull()) --s->pending;
    dispatch::Guarded("sandbox answer", answer);
}
}  // namespace

// Without an engine or with an empty answer nothing is scheduled or counted. Otherwise each call
// adds one to pending, and Deliver takes it off again after the wait.
void Later(double seconds, std::function<void()> answer) {
    SandboxState* s = StateOrNull();
    if (!s || !answer) return;
    ++s->pending;
    StartGlobalRoutine(Deliver(seconds, std::move(answer)));
}

void TrackOverlay(SceneObject& root) {
    if (SandboxState* s = StateOrNull()) s->overlays.emplace_back(root);
}

}  // namespace detail

}  // namespace lumen::sandbox
