#pragma once
// Simple screens for the views the flow shows, until the full screen framework replaces them:
// a splash, a main menu with a play button, the in-play HUD (level, instruction hint, hints),
// and the two result screens, which move on by themselves as the real ones do.
#include "content/game_assets.h"
#include "platform/scene.h"

namespace lumen::content {

enum class StandInScreen { Splash, MainMenu, Hud, LevelComplete, GameOver };

/// Builds the look and behaviour of one screen on its view's object.
void AddStandInScreen(SceneObject& viewObject, StandInScreen screen, const FlowEvents& events);

}  // namespace lumen::content
