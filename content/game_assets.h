#pragma once
// The game's shared assets: the six flow events and the game settings. Like authored assets they
// outlive scenes: the main scene, every level scene and a stand-alone level run refer to the same
// instances (one set per engine).
#include <memory>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/flow/GameSettings.h"

namespace lumen::content {

struct FlowEvents {
    std::shared_ptr<AbstractGameEvent> win = std::make_shared<ContinueEvent>("WinEvent");
    std::shared_ptr<AbstractGameEvent> loose = std::make_shared<BackEvent>("LooseEvent");
    std::shared_ptr<AbstractGameEvent> pause = std::make_shared<ContinueEvent>("PauseEvent");
    std::shared_ptr<AbstractGameEvent> shop = std::make_shared<ContinueEvent>("ShopEvent");
    std::shared_ptr<AbstractGameEvent> next = std::make_shared<ContinueEvent>("ContinueEvent");
    std::shared_ptr<AbstractGameEvent> back = std::make_shared<BackEvent>("BackEvent");
};

struct GameAssets {
    FlowEvents events;
    std::shared_ptr<GameSettings> settings = std::make_shared<GameSettings>();
};

/// This engine's assets, made (with the preload list and level list filled in) on first use.
GameAssets& Assets();

}  // namespace lumen::content
