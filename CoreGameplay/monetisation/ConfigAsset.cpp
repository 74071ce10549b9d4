/*
 * Loads JSON settings and picks text members out of them, turning a missing file, bad JSON or an
 * absent member into a logged error and a value the caller can go on with.
 */
#include "CoreGameplay/monetisation/ConfigAsset.h"

#include <fstream>

#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen::monetisation {

nlohmann::json ReadConfigAsset(std::string_view path) {
    const auto file = scenes::AssetFile(path);
    std::ifstream in(file ? *file : std::string());
    if (!in) {
        log::Error("Configuration cannot be read: ", path);
        return nlohmann::json::object();
    }
    // The false argument turns parse exceptions off: malformed text comes back as a discarded
    // value. A valid array such as [1, 2] is refused too, since members are looked up by name.
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        log::Error("Configuration is not a JSON object: ", path);
        return nlohmann::json::object();
    }
    return config;
}

std::string ConfigText(const nlohmann::json& config, std::string_view path, const char* member, const std::string& fallback) {
    auto it = config.find(member);
    if (it == config.end() || !it->is_string()) {
        log::Error("Configuration ", path, " has no text \"", member, "\"");
        return fallback;
    }
    return it->get<std::string>();
}

}  // namespace lumen::monetisation
