#pragma once
// A settings asset describing one level: its hints, in the order they are revealed.
#include <string>
#include <vector>

namespace lumen {

struct LevelSettings {
    std::vector<std::string> Tips;
};

}  // namespace lumen
