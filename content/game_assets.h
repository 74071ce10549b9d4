#pragma once
// The game's shared assets: the six flow events and the game settings. Like authored assets they
// outlive scenes: the main scene, every level scene and a stand-alone level run refer to the same
// instances (one set per engine).
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/flow/GameSettings.h"
#include "CoreGameplay/flow/LevelSettings.h"

namespace lumen::content {

struct FlowEvents {
    std::shared_ptr<AbstractGameEvent> win = std::make_shared<ContinueEvent>("WinEvent");
    std::shared_ptr<AbstractGameEvent> loose = std::make_shared<BackEvent>("LooseEvent");
    std::shared_ptr<AbstractGameEvent> pause = std::make_shared<ContinueEvent>("PauseEvent");
    std::shared_ptr<AbstractGameEvent> shop = std::make_shared<ContinueEvent>("ShopEvent");
    std::shared_ptr<AbstractGameEvent> next = std::make_shared<ContinueEvent>("ContinueEvent");
    std::shared_ptr<AbstractGameEvent> back = std::make_shared<BackEvent>("BackEvent");
};

/// A shipped level's scene path and the settings the game manager hands to its level manager.
struct LevelEntry {
    std::string path;
    std::shared_ptr<LevelSettings> settings = std::make_shared<LevelSettings>();
};

struct GameAssets {
    FlowEvents events;
    std::shared_ptr<GameSettings> settings = std::make_shared<GameSettings>();
    /// The shipped levels in play order. A level's tips are written into its settings when its
    /// table is built, from the file that is read for the table anyway: nothing reads them sooner,
    /// and the start does not read every level file for them.
    std::vector<LevelEntry> levels;
};

/// This engine's assets, made (with the preload list and level list filled in) on first use.
GameAssets& Assets();
/// The settings of the shipped level at `scenePath`, or null for a table that is none of them.
std::shared_ptr<LevelSettings> ShippedLevelSettings(const std::string& scenePath);

}  // namespace lumen::content
