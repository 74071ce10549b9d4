#include "content/game_start.h"

#include "content/main_scene.h"
#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen::content {

bool StartGame(const GameStart&) {
    log::Info("Lumen Drift starting");
    RegisterMainScene();
    SceneHandle main = scenes::LoadSceneNow(kMainScenePath);
    if (!main.IsValid()) {
        log::Error("The main scene could not be built");
        return false;
    }
    // Made active before the first frame: the state machine records the active scene then as the
    // scene never to unload.
    scenes::SetActiveScene(main);
    return true;
}

}  // namespace lumen::content
