#include "content/main_scene.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/feedback/CameraManager.h"
#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/flow/GameManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen::content {

namespace {

using EventPtr = std::shared_ptr<AbstractGameEvent>;

struct FlowEvents {
    EventPtr win = std::make_shared<ContinueEvent>("WinEvent");
    EventPtr loose = std::make_shared<BackEvent>("LooseEvent");
    EventPtr pause = std::make_shared<ContinueEvent>("PauseEvent");
    EventPtr shop = std::make_shared<ContinueEvent>("ShopEvent");
    EventPtr next = std::make_shared<ContinueEvent>("ContinueEvent");
    EventPtr back = std::make_shared<BackEvent>("BackEvent");
};

template <class T>
Template ManagerTemplate(const char* name) {
    return {name, [](SceneObject& root) { root.AddComponent<T>(); }};
}

// The screens' event fields, wired as the flow expects: forward buttons raise the continue event,
// back buttons the back event (the main menu's level-select button too: its previous state is the
// level selection in every graph that gives the menu one).
Template UiTemplate(const FlowEvents& ev) {
    return {"UIManager", [ev](SceneObject& root) {
                root.AddComponent<UIManager>();
                auto view = [&root](const char* name) -> SceneObject& { return CreateObject(name, &root.transform()); };
                view("SplashScreen").AddComponent<SplashScreen>();
                auto& menu = view("MainMenu").AddComponent<MainMenu>();
                menu.m_StartButtonEvent = ev.next;
                menu.m_LevelSelectEvent = ev.back;
                auto& select = view("LevelSelectionScreen").AddComponent<LevelSelectionScreen>();
                select.m_NextLevelEvent = ev.next;
                select.m_BackEvent = ev.back;
                view("ShopView").AddComponent<ShopView>();
                view("Hud").AddComponent<Hud>().m_PauseEvent = ev.pause;
                auto& pause = view("PauseMenu").AddComponent<PauseMenu>();
                pause.m_ContinueEvent = ev.next;
                pause.m_QuitEvent = ev.back;
                auto& complete = view("LevelCompleteScreen").AddComponent<LevelCompleteScreen>();
                complete.m_NextLevelEvent = ev.next;
                complete.m_BackEvent = ev.back;
                auto& over = view("GameOverScreen").AddComponent<GameOverScreen>();
                over.m_PlayAgainEvent = ev.next;
                over.m_ExitEvent = ev.back;
                view("LoadingScreen").AddComponent<LoadingScreen>();
                view("HeartsCountControler").AddComponent<HeartsCountControler>();
            }};
}

}  // namespace

std::vector<std::string> LevelScenePaths() {
    namespace fs = std::filesystem;
    Engine* engine = Engine::CurrentOrNull();
    const fs::path dir = (engine ? engine->options().assetsDir : fs::path(LUMEN_ASSETS_DIR)) / "levels";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {};
    static const std::regex kName(R"(level_(\d+)\.json)");
    std::vector<std::pair<long, std::string>> found;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && std::regex_match(name, m, kName)) found.emplace_back(std::stol(m[1].str()), "levels/" + name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}

void BuildMainScene(const MainSceneSetup& setup) {
    FlowEvents ev;
    auto settings = std::make_shared<GameSettings>();
    for (const std::string& path : setup.levelScenes) settings->GameLevels.push_back(std::make_shared<SceneRef>(SceneRef{path}));

    // The preload list. The save store comes first: the managers after it read their settings
    // from it when they are enabled. Managers of later parts of the game are added here.
    settings->PreLoadAssets = {
        ManagerTemplate<SaveManager>("SaveManager"),
        ManagerTemplate<AudioManager>("AudioManager"),
        ManagerTemplate<HapticManager>("HapticManager"),
        ManagerTemplate<CameraManager>("CameraManager"),
        {"GameManager", [ev, settings = std::weak_ptr<GameSettings>(settings)](SceneObject& root) {
             auto& gm = root.AddComponent<GameManager>();
             gm.m_GameSettings = settings.lock();
             gm.m_LevelCompleteEvent = ev.win;
             gm.m_GameOverEvent = ev.loose;
         }},
        UiTemplate(ev),
    };

    auto& flow = CreateObject("GamePlayStateControler").AddComponent<GamePlayStateControler>();
    flow.m_EntryType = setup.entryType;
    flow.m_SceneType = setup.sceneType;
    flow.m_GameSettings = settings;
    flow.m_NoLevelComplete = setup.noLevelComplete;
    flow.m_NoLevelFailure = setup.noLevelFailure;
    flow.m_WinEvent = ev.win;
    flow.m_LooseEvent = ev.loose;
    flow.m_PauseEvent = ev.pause;
    flow.m_ShopEvent = ev.shop;
    flow.m_ContinueEvent = ev.next;
    flow.m_BackEvent = ev.back;
}

void RegisterMainScene() {
    scenes::RegisterScene(kMainScenePath, [](Scene&) {
        MainSceneSetup setup;
        setup.levelScenes = LevelScenePaths();
        log::Info("Main scene: ", setup.levelScenes.size(), " level scenes");
        BuildMainScene(setup);
    });
}

}  // namespace lumen::content
