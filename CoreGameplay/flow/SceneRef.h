#pragma once
// A settings asset naming one scene to load (a level scene of the game's list).
#include <string>

namespace lumen {

struct SceneRef {
    std::string m_ScenePath;  ///< scene path inside the assets folder
};

}  // namespace lumen
