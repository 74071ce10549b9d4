#include "content/game_start.h"

#include <cstdio>

#include "content/endless_run.h"
#include "content/game_assets.h"
#include "content/level_scenes.h"
#include "game/shot/ShotCommand.h"
#include "content/main_scene.h"
#include "content/screens/screen_layouts.h"
#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/scenes.h"

namespace lumen::content {

void PrepareStart(const GameStart& start) {
    if (start.level && *start.level == -1) CheckFirstEndlessTable(start.seed);
    // The menus open on the splash: its art is painted while the window and its renderer are
    // made, which takes far longer, instead of in the first frame.
    if (!start.level)
        for (const char* name : SplashArt()) Sprite::Get(name)->PaintAhead();
}

bool StartGame(const GameStart& start) {
    log::Info("Lumen Drift starting");
    RegisterLevelScenes();
    RegisterMainScene();
    RegisterEndlessScene(start.seed);
    // A level played on its own goes back to the menus from its pause menu.
    Assets().settings->MainScene = kMainScenePath;
    SceneHandle first;
    if (start.level && *start.level == -1) {
        // The endless run on its own.
        first = scenes::LoadSceneNow(kEndlessScenePath);
        if (!first.IsValid()) {
            std::fprintf(stderr, "lumen-drift: --level -1: the endless run could not be started (see the log)\n");
            return false;
        }
    } else if (start.level) {
        // A level on its own: its level manager brings the managers in (the stand-alone run).
        const auto paths = LevelScenePaths();
        if (*start.level < 0 || *start.level >= static_cast<int>(paths.size())) {
            std::fprintf(stderr, "lumen-drift: --level %d: there are levels 0 to %d\n", *start.level,
                         static_cast<int>(paths.size()) - 1);
            return false;
        }
        first = scenes::LoadSceneNow(paths[static_cast<size_t>(*start.level)]);
        if (!first.IsValid()) {
            std::fprintf(stderr, "lumen-drift: --level %d: the level could not be loaded (see the log)\n", *start.level);
            return false;
        }
    } else {
        first = scenes::LoadSceneNow(kMainScenePath);
        if (!first.IsValid()) {
            log::Error("The main scene could not be built");
            return false;
        }
    }
    // Made active before the first frame: the state machine records the active scene then as the
    // scene never to unload.
    scenes::SetActiveScene(first);
    if (start.shot) AddShotCommand(static_cast<float>(*start.shot), start.release);
    return true;
}

}  // namespace lumen::content
