#pragma once
// Reading the game's configuration assets (assets/config/*.json): app keys, store identifiers.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lumen::monetisation {

/// The JSON object of a configuration asset ("config/ads.json"); an empty object, with an error
/// logged, when it is missing or malformed.
nlohmann::json ReadConfigAsset(std::string_view path);
/// A text member of a configuration object; `fallback` (with an error logged) when it is absent.
std::string ConfigText(const nlohmann::json& config, std::string_view path, const char* member,
                       const std::string& fallback = {});

}  // namespace lumen::monetisation
