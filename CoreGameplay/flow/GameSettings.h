#pragma once
// The settings asset that describes the game: what is instantiated at start, which scene plays
// each level and the version text. Shared by reference (std::shared_ptr) between the state
// machine, the game manager and stand-alone level scenes.
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/flow/LevelSettings.h"
#include "CoreGameplay/flow/SceneRef.h"
#include "platform/scene.h"

namespace lumen {

struct GameSettings {
    /// Instantiated in order at start; one of them carries the game manager.
    std::vector<Template> PreLoadAssets;
    /// One scene per level when the state machine's scene type is MULTIPLE.
    std::vector<std::shared_ptr<SceneRef>> GameLevels;
    /// The scene of the endless run (level -1); without one the run plays the first level's.
    std::shared_ptr<SceneRef> EndlessLevel;
    /// The scene of the game's menus: where a level played on its own goes back to.
    std::string MainScene;
    /// Shown by the settings menu.
    std::string GameVersion = "v1.0";
};

}  // namespace lumen
