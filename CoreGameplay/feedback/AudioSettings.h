#pragma once
// The player's sound settings, kept by the audio manager and stored by the save store.
#include <nlohmann/json.hpp>

namespace lumen {

/// Stored under "AudioSettings" as one JSON object, members in declaration order.
struct AudioSettings {
    bool EnableMusic = true;
    bool EnableSfx = true;
    float MasterVolume = 0.8f;
    float SfxVolume = 0.8f;
    float MusicVolume = 0.8f;

    bool operator==(const AudioSettings&) const = default;
};

/// Writes the members in declaration order.
void to_json(nlohmann::ordered_json& j, const AudioSettings& s);
/// A missing member keeps its default; throws nlohmann::json::exception for a non-object or a
/// member of the wrong kind.
void from_json(const nlohmann::ordered_json& j, AudioSettings& s);

}  // namespace lumen
