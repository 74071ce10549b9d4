#include "CoreGameplay/feedback/AudioSettings.h"

#include <charconv>
#include <system_error>

namespace lumen {

namespace {
// A member that is missing keeps its default, as a record saved before the member existed
// should still load; a member of the wrong kind throws, and the caller treats the record as bad.
template <class V>
void ReadMember(const nlohmann::ordered_json& j, const char* name, V& out) {
    if (auto it = j.find(name); it != j.end()) it->get_to(out);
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
    j = nlohmann::ordered_json{{"EnableMusic", s.EnableMusic},
                               {"EnableSfx", s.EnableSfx},
                               {"MasterVolume", Shortest(s.MasterVolume)},
                               {"SfxVolume", Shortest(s.SfxVolume)},
                               {"MusicVolume", Shortest(s.MusicVolume)}};
}

void from_json(const nlohmann::ordered_json& j, AudioSettings& s) {
    if (!j.is_object())
        throw nlohmann::ordered_json::type_error::create(302, "AudioSettings must be a JSON object", &j);
    AudioSettings r;
    ReadMember(j, "EnableMusic", r.EnableMusic);
    ReadMember(j, "EnableSfx", r.EnableSfx);
    ReadMember(j, "MasterVolume", r.MasterVolume);
    ReadMember(j, "SfxVolume", r.SfxVolume);
    ReadMember(j, "MusicVolume", r.MusicVolume);
    s = r;
}

}  // namespace lumen
