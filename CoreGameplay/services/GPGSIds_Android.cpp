/*
 * Looks up console identifiers in a map loaded from the JSON configuration on the first request.
 * Load problems are logged and leave the map empty, so later lookups fail with their own error.
 */
#include "CoreGameplay/services/GPGSIds_Android.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen::GPGSIds_Android {

namespace {

// The transparent comparator std::less<> lets ConsoleId search with a string_view without building
// a string.
std::map<std::string, std::string, std::less<>> Load() {
    std::map<std::string, std::string, std::less<>> ids;
    const auto file = scenes::AssetFile("config/achievements.json");
    // A file that was not found becomes an empty path, which fails to open and so ends in the same
    // error as an unreadable one.
    std::ifstream in(file ? *file : std::string());
    if (!in) {
        log::Error("Achievement configuration cannot be read: config/achievements.json");
        return ids;
    }
    try {
        const nlohmann::json config = nlohmann::json::parse(in);
        for (auto& [name, id] : config.items())
            if (id.is_string()) ids[name] = id.get<std::string>();
    } catch (const std::exception& e) {
        log::Error("Achievement configuration is not valid JSON: ", e.what());
    }
    return ids;
}

}  // namespace

std::string ConsoleId(std::string_view achievement) {
    // A failed load is kept too, so the file is not tried again in this run.
    static const auto ids = Load();  // read once; the configuration does not change in a run
    auto it = ids.find(achievement);
    if (it == ids.end()) {
        log::Error("No console identifier configured for ", achievement);
        return {};
    }
    return it->second;
}

}  // namespace lumen::GPGSIds_Android
