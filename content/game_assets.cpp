#include "content/game_assets.h"

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/feedback/CameraManager.h"
#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/flow/GameManager.h"
#include "CoreGameplay/monetisation/AdsManager.h"
#include "CoreGameplay/monetisation/IAPManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/services/GooglePlayGame.h"
#include "content/main_scene.h"
#include "content/screens/ui_layout.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/scenes.h"

namespace lumen::content {

namespace {

template <class T>
Template ManagerTemplate(const char* name) {
    return {name, [](SceneObject& root) { root.AddComponent<T>(); }};
}

// The game manager carries each level's settings (its tips, filled in as its table is built).
Template GameManagerTemplate(const FlowEvents& ev, std::weak_ptr<GameSettings> settings,
                             const std::vector<LevelEntry>& entries) {
    std::vector<std::shared_ptr<LevelSettings>> levels;
    levels.reserve(entries.size());
    for (const LevelEntry& e : entries) levels.push_back(e.settings);
    return {"GameManager", [ev, settings, levels](SceneObject& root) {
                auto& gm = root.AddComponent<GameManager>();
                gm.m_GameSettings = settings.lock();
                gm.m_LevelCompleteEvent = ev.win;
                gm.m_GameOverEvent = ev.loose;
                gm.levelSettings = levels;
                gm.endlessLevelSettings = std::make_shared<LevelSettings>();
                gm.levelCompleteDelay = 1.0f;
                gm.gameOverDelay = 1.0f;
                gm.useHearts = true;  // a lost level costs a heart
            }};
}

// Per engine, like every authored asset of a run.
struct AssetsHolder : EngineSystem {
    GameAssets assets;
};

}  // namespace

GameAssets& Assets() {
    Engine& engine = Engine::Current();
    if (auto* h = engine.GetSystem<AssetsHolder>()) return h->assets;
    GameAssets& a = engine.AddSystem<AssetsHolder>().assets;
    a.settings->GameVersion = "v" + Application::Version();
    for (std::string& path : LevelScenePaths()) a.levels.push_back({std::move(path)});
    // The preload list. The save store comes first: the managers after it read their settings
    // from it when they are enabled.
    a.settings->PreLoadAssets = {
        ManagerTemplate<SaveManager>("SaveManager"),
        ManagerTemplate<AudioManager>("AudioManager"),
        ManagerTemplate<HapticManager>("HapticManager"),
        ManagerTemplate<CameraManager>("CameraManager"),
        ManagerTemplate<AdsManager>("AdsManager"),
        ManagerTemplate<IAPManager>("IAPManager"),
        ManagerTemplate<GooglePlayGame>("GooglePlayGame"),
        GameManagerTemplate(a.events, a.settings, a.levels),
        UiTemplate(a.events),
    };
    return a;
}

std::shared_ptr<LevelSettings> ShippedLevelSettings(const std::string& scenePath) {
    for (const LevelEntry& e : Assets().levels)
        if (e.path == scenePath) return e.settings;
    return nullptr;
}

}  // namespace lumen::content
