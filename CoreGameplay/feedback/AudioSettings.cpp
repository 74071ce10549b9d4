#include "CoreGameplay/feedback/AudioSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace lumen {

namespace {
// A member that is missing keeps its default, as a record saved before the member existed
// should still load; a member of the wrong kind throws, and the caller treats the record as bad.
template <class V>
void ReadMember(const nlohmann::ordered_json& j, const char* name, V& out) {
    if (auto it = j.find(name); it != j.end()) it->get_to(out);
}

// Volumes run from 0 to 1. One stored outside (by hand, or too large even for a float) is
// clamped into that range rather than refusing the record, so the on/off choices beside it
// are kept; it is read as a double first because narrowing 1e39 to a float is not defined.
float Volume(double v, float fallback) {
    if (std::isnan(v)) return fallback;
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

void ReadVolume(const nlohmann::ordered_json& j, const char* name, float& out) {
    double v = out;
    ReadMember(j, name, v);
    out = Volume(v, out);
}

// JSON numbers are doubles: 0.8f widened would be written as 0.800000011920929. The shortest
// text that reads back as the same float gives "0.8", and reads back exactly.
double Shortest(float v) {
    // to_chars/from_chars never look at the locale, unlike printf/strtod.
    char buf[32];
    const auto w = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (w.ec != std::errc() || std::from_chars(buf, w.ptr, d).ec != std::errc()) return v;
    return d;
}
}  // namespace

void to_json(nlohmann::ordered_json& j, const AudioSettings& s) {
    // Clamped on the way out too: a JSON number cannot be infinite or NaN (it would be written
    // as null, and the whole record refused at the next start).
    const AudioSettings d;
    j = nlohmann::ordered_json{{"EnableMusic", s.EnableMusic},
                               {"EnableSfx", s.EnableSfx},
                               {"MasterVolume", Shortest(Volume(s.MasterVolume, d.MasterVolume))},
                               {"SfxVolume", Shortest(Volume(s.SfxVolume, d.SfxVolume))},
                               {"MusicVolume", Shortest(Volume(s.MusicVolume, d.MusicVolume))}};
}

void from_json(const nlohmann::ordered_json& j, AudioSettings& s) {
    if (!j.is_object())
        throw nlohmann::ordered_json::type_error::create(302, "AudioSettings must be a JSON object", &j);
    AudioSettings r;
    ReadMember(j, "EnableMusic", r.EnableMusic);
    ReadMember(j, "EnableSfx", r.EnableSfx);
    ReadVolume(j, "MasterVolume", r.MasterVolume);
    ReadVolume(j, "SfxVolume", r.SfxVolume);
    ReadVolume(j, "MusicVolume", r.MusicVolume);
    s = r;
}

}  // namespace lumen
