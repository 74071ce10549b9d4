// Reading the stand-ins' configuration: "sandbox.json" (or the file named on the command line)
// and NAME=VALUE settings over it. Any bytes give either a configuration or one short line
// naming the file or setting; nothing here recurses deeper than the few levels a config has.
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/arena/arena.h"
#include "platform/printable.h"
#include "platform/sandbox/sandbox.h"
#include "platform/store.h"

namespace lumen::sandbox {

namespace {

using nlohmann::json;

// A configuration is a few hundred bytes, two objects deep (a list of owned products at the
// third level): the limits are far above that and keep a hostile file from taking the game down.
constexpr size_t kMaxConfigBytes = 1 << 20;
constexpr int kMaxDepth = 8;
// Seconds of real time: a day is far beyond any wait a test or demo asks for, and keeps every
// time a whole number of seconds fits in an int.
constexpr double kMaxSeconds = 86400;
constexpr size_t kMaxQuoted = 60;  // bytes of a bad value or name quoted in an error

// One configurable value: its dotted name and how a JSON value is checked and stored.
struct Setting {
    const char* name;
    const char* expected;  // for the error line
    std::function<bool(const json&, SandboxConfig&)> store;
};

template <class Section>
Setting Seconds(const char* name, Section SandboxConfig::*section, double Section::*field) {
    return {name, "a number of seconds from 0 to 86400", [=](const json& v, SandboxConfig& c) {
                if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxSeconds)) return false;
                c.*section.*field = v.get<double>();
                return true;
            }};
}
template <class Section>
Setting Fraction(const char* name, Section SandboxConfig::*section, double Section::*field) {
    return {name, "a number from 0 to 1", [=](const json& v, SandboxConfig& c) {
                if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) return false;
                c.*section.*field = v.get<double>();
                return true;
            }};
}
template <class Section>
Setting Flag(const char* name, Section SandboxConfig::*section, bool Section::*field) {
    return {name, "true or false", [=](const json& v, SandboxConfig& c) {
                if (!v.is_boolean()) return false;
                c.*section.*field = v.get<bool>();
                return true;
            }};
}
template <class Section>
Setting Text(const char* name, Section SandboxConfig::*section, std::string Section::*field,
             std::function<bool(const std::string&)> valid = {}, const char* expected = "a text") {
    return {name, expected, [=](const json& v, SandboxConfig& c) {
                if (!v.is_string() || (valid && !valid(v.get<std::string>()))) return false;
                c.*section.*field = v.get<std::string>();
                return true;
            }};
}

bool IsSignIn(const std::string& s) { return s == "Success" || s == "InternalError" || s == "Canceled"; }
bool IsInitFailure(const std::string& s) {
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
    const arena::Outside outside;  // made once for the program, not in a thread's arena
    static const std::vector<Setting> all = {
        {"seed", "an integer from 0 to 4294967295",
         [](const json& v, C& c) {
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

const Setting* Find(std::string_view name) {
    for (const Setting& s : Settings())
        if (name == s.name) return &s;
    return nullptr;
}

// How deep lists and objects nest in JSON text, counted without parsing it (brackets inside
// strings do not count); stops counting once past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if ((deepest = std::max(deepest, ++depth)) > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A value as an error quotes it: short, on one line, whatever bytes it holds. Lists and objects
// by kind only.
std::string Describe(const json& v) {
    if (v.is_array()) return "a list of " + std::to_string(v.size());
    if (v.is_object()) return "an object";
    if (v.is_string()) return "\"" + PrintableText(v.get_ref<const std::string&>(), kMaxQuoted) + "\"";
    return PrintableText(v.dump(-1, ' ', false, json::error_handler_t::replace), kMaxQuoted);
}

// Flattens {"ads": {"interstitialFill": 0}} into ("ads.interstitialFill", 0) pairs. The depth
// was checked before parsing.
void Flatten(const json& object, const std::string& prefix, std::vector<std::pair<std::string, json>>& out) {
    for (auto& [key, value] : object.items()) {
        std::string name = prefix.empty() ? key : prefix + "." + key;
        if (value.is_object()) Flatten(value, name, out);
        else out.emplace_back(std::move(name), value);
    }
}

std::string Apply(const std::string& source, const std::string& name, const json& value, SandboxConfig& config) {
    const Setting* s = Find(name);
    if (!s) return source + ": unknown setting " + PrintableText(name, kMaxQuoted);
    if (!s->store(value, config)) return source + ": bad value for " + name + ": " + Describe(value) + " (expected " + s->expected + ")";
    return {};
}

// NAME=VALUE: the value is read as JSON when it is one (0.5, true, ["a"]), as text otherwise.
std::string ApplySetting(const std::string& setting, SandboxConfig& config) {
    const auto eq = setting.find('=');
    if (eq == std::string::npos || eq == 0)
        return "bad sandbox setting \"" + PrintableText(setting, kMaxQuoted) + "\" (expected NAME=VALUE)";
    const std::string name = setting.substr(0, eq);
    const std::string text = setting.substr(eq + 1);
    json value;
    if (text.size() <= kMaxConfigBytes && NestingDepth(text, kMaxDepth) <= kMaxDepth) value = json::parse(text, nullptr, false);
    else value = json::value_t::discarded;
    if (value.is_discarded() || value.is_object()) value = text;
    return Apply("sandbox setting", name, value, config);
}

}  // namespace

ConfigResult ParseConfig(const std::string& text, const std::string& source, const std::vector<std::string>& settings) {
    ConfigResult r;
    const std::string where = PrintableText(source, 200);
    if (text.size() > kMaxConfigBytes) {
        r.error = where + ": larger than 1 MiB (a sandbox configuration takes a few hundred bytes)";
        return r;
    }
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        r.error = where + ": nested more than " + std::to_string(kMaxDepth) + " lists or objects deep";
        return r;
    }
    if (!text.empty()) {
        const json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            // nlohmann refuses text that is not UTF-8 and numbers beyond a double as invalid.
            r.error = where + (doc.is_discarded() ? ": not valid JSON (UTF-8 text)" : ": not a JSON object");
            return r;
        }
        std::vector<std::pair<std::string, json>> values;
        Flatten(doc, "", values);
        for (const auto& [name, value] : values)
            if (r.error = Apply(where, name, value, r.config); !r.error.empty()) return r;
    }
    for (const std::string& s : settings)
        if (r.error = ApplySetting(s, r.config); !r.error.empty()) return r;
    return r;
}

ConfigResult LoadConfig(const std::filesystem::path& file, bool required, const std::vector<std::string>& settings) {
    std::error_code ec;
    const std::string name = PrintableText(file.string(), 200);
    const bool exists = !file.empty() && std::filesystem::exists(file, ec);
    if (!exists) {
        if (required) return {{}, "cannot read sandbox configuration " + name};
        return ParseConfig("", file.string(), settings);
    }
    if (std::filesystem::is_directory(file, ec)) return {{}, "cannot read sandbox configuration " + name + ": it is a folder"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{}, "cannot read sandbox configuration " + name};
    // Read up to just past the limit: enough to tell a file that is too large.
    std::string text;
    char piece[16 * 1024];
    while (in && text.size() <= kMaxConfigBytes) {
        in.read(piece, static_cast<std::streamsize>(sizeof piece));
        text.append(piece, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return {{}, "cannot read sandbox configuration " + name};
    return ParseConfig(text, file.string(), settings);
}

}  // namespace lumen::sandbox
