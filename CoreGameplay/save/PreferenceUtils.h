#pragma once
// Records stored as one JSON string each in the preference store. A record type T provides
// to_json / from_json for nlohmann::ordered_json (members in declaration order) and a default
// constructor giving its defaults.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/prefs.h"

namespace lumen::PreferenceUtils {

/// The record stored under `key`, or a new T when the key is absent. Stored text that is not the
/// JSON form of a T also gives a new T, with an error logged. Writes nothing.
template <class T>
T Read(std::string_view key) {
    PreferenceStore& store = Prefs();
    if (!store.HasKey(key)) return T{};
    const std::string text = store.GetString(key);
    // An unreadable record reads as absent so that its owner starts from defaults instead of
    // stopping; the bad text stays until the next Write replaces it.
    const auto j = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        log::Error("PreferenceUtils: stored value of ", key, " is not JSON: ", text);
        return T{};
    }
    try {
        return j.template get<T>();
    } catch (const nlohmann::json::exception& e) {
        log::Error("PreferenceUtils: stored value of ", key, " is not a valid record: ", e.what());
        return T{};
    }
}

/// Stores the JSON form of `data` under `key`, replacing any earlier value.
template <class T>
void Write(std::string_view key, const T& data) {
    nlohmann::ordered_json j = data;
    Prefs().SetString(key, j.dump());
}

/// Deletes `key`.
inline void Clear(std::string_view key) { Prefs().DeleteKey(key); }

}  // namespace lumen::PreferenceUtils
