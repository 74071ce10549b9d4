#pragma once
// One builder per screen: each lays out its screen on a full-screen object of the view layer and
// authors the screen's animation groups. See ui_layout.cpp for how to add a screen.
#include <span>

#include "CoreGameplay/monetisation/AdPage.h"
#include "CoreGameplay/screens/Screens.h"
#include "content/game_assets.h"
#include "platform/scene.h"

namespace lumen::content {

UniversalView& BuildUniversalView(SceneObject& layer);
SplashScreen& BuildSplashScreen(SceneObject& layer);
/// The generated sprites the splash shows: the first screen of a run, so painted while the
/// window opens.
std::span<const char* const> SplashArt();
LoadingScreen& BuildLoadingScreen(SceneObject& layer);
InstructionsWindow& BuildInstructionsWindow(SceneObject& layer);
PopUpView& BuildPopUpView(SceneObject& layer);
/// The ad page's cover and spinner on the UI manager's ad page object.
AdPage& BuildAdPage(SceneObject& page);
/// The notification pop-up the UI manager instantiates (and pools).
Template SpecialPopTemplate();

MainMenu& BuildMainMenu(SceneObject& layer, const FlowEvents& events);
LevelSelectionScreen& BuildLevelSelectionScreen(SceneObject& layer, const FlowEvents& events);
ShopView& BuildShopView(SceneObject& layer);
SettingsMenu& BuildSettingsMenu(SceneObject& layer);

// Plain stand-ins of the level screens, on the same view base.
Hud& BuildHud(SceneObject& layer, const FlowEvents& events);
PauseMenu& BuildPauseMenu(SceneObject& layer, const FlowEvents& events);
LevelCompleteScreen& BuildLevelCompleteScreen(SceneObject& layer, const FlowEvents& events);
GameOverScreen& BuildGameOverScreen(SceneObject& layer, const FlowEvents& events);
HeartsCountControler& BuildHeartsCountControler(SceneObject& layer);

}  // namespace lumen::content
