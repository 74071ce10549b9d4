#pragma once
// The main scene, built in code: the game-flow state machine with its settings, its six event
// assets and the preload list that brings the managers and the UI in at start.
#include <string>
#include <vector>

#include "CoreGameplay/flow/GamePlayStateControler.h"

namespace lumen::content {

inline constexpr const char* kMainScenePath = "scenes/main";

struct MainSceneSetup {
    GamePlayStateControler::EntryType entryType = GamePlayStateControler::EntryType::MAINMENU;
    GamePlayStateControler::SceneType sceneType = GamePlayStateControler::SceneType::MULTIPLE;
    /// Scene paths, one per level, in level order.
    std::vector<std::string> levelScenes;
    bool noLevelComplete = false;
    bool noLevelFailure = false;
};

/// The level files that exist, "levels/level_NN.json", as scene paths in level order.
std::vector<std::string> LevelScenePaths();
/// Builds the main scene's objects into the scene being built (call from a scene builder).
void BuildMainScene(const MainSceneSetup& setup);
/// Registers kMainScenePath: the game's own setup, with every level file found at build time.
void RegisterMainScene();

}  // namespace lumen::content
