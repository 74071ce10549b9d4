#include "tools/solver/shot_simulation.h"

#include "CoreGameplay/flow/LevelManager.h"
#include "content/level_scenes.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace lumen::solver {

ShotResult SimulateShot(const levels::LevelData& level, float degrees, std::optional<double> release,
                        double maxSeconds) {
    log::SetQuiet(true);
    EngineOptions options;  // headless, fixed 1/60 s frames
    options.reuseThreadStore = true;  // an emptied in-memory store, not a new one per shot
    options.presentation = false;     // nobody watches: no sprite poses
    Engine engine(options);
    // No preload list: a simulated shot needs the table's rules, not the menus and sound.
    scenes::RegisterScene("solver/level", [&level](Scene&) { levels::BuildLevel(level, {}); });
    SceneHandle scene = scenes::LoadSceneNow("solver/level");
    scenes::SetActiveScene(scene);
    content::AddShotCommand(degrees, release);
    ShotResult r;
    while (Time::GameTime() < maxSeconds) {
        engine.Frame();
        ++r.frames;
        const LevelManager* lm = LevelManager::Instance();
        if (lm && (lm->LevelComplete() || lm->LevelFailed())) {
            r.outcome = lm->LevelComplete() ? Outcome::Win : Outcome::Loss;
            r.decidedAt = Time::GameTime();
            break;
        }
    }
    log::SetQuiet(false);
    return r;
}

}  // namespace lumen::solver
