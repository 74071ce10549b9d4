/*
 * Finds the level files on disk and assembles the main scene around one GamePlayStateControler.
 * Assets() runs the scan when it first fills an engine's level list; the scene builder registered
 * here copies that list into a MainSceneSetup, and BuildMainScene writes the paths into the shared
 * settings and wires the controller. The order the scan returns is therefore the order of
 * GameLevels.
 */
#include "content/main_scene.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <regex>

#include "content/endless_run.h"
#include "content/game_assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen::content {

namespace {
constexpr long kMaxLevelNumber = 9999;
}  // namespace

std::vector<std::string> LevelScenePaths() {
    namespace fs = std::filesystem;
    Engine* engine = Engine::CurrentOrNull();
    const fs::path dir = (engine ? engine->options().assetsDir : DefaultAssetsDir()) / "levels";
    std::error_code ec;
    // With the error_code overload a missing folder gives an empty list, not an exception.
    if (!fs::is_directory(dir, ec)) return {};
    static const std::regex kName(R"(level_(\d+)\.json)");
    std::vector<std::pair<long, std::string>> found;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !std::regex_match(name, m, kName)) continue;
        // A number too long for any real level (a stray file) is skipped, not fatal.
        const std::string digits = m[1].str();
        long number = 0;
        const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // On overflow from_chars leaves number at 0, so the limit alone would let the file
        // through; err catches it. level_9999.json is kept, level_10000.json skipped.
        if (err != std::errc() || end != digits.data() + digits.size() || number > kMaxLevelNumber) {
            log::Error("Level file ", name, " skipped: its number is above ", kMaxLevelNumber);
            continue;
        }
        found.emplace_back(number, "levels/" + name);
    }
    // Directory order is unspecified. Sorting on the number puts level_2.json before
    // level_10.json, which sorting by name would not; equal numbers fall back to the path.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}

void BuildMainScene(const MainSceneSetup& setup) {
    GameAssets& assets = Assets();
    const FlowEvents& ev = assets.events;
    auto settings = assets.settings;
    // The settings outlive the scene, so without this a second build would append every level
    // again.
    settings->GameLevels.clear();
    for (const std::string& path : setup.levelScenes) settings->GameLevels.push_back(std::make_shared<SceneRef>(SceneRef{path}));
    settings->EndlessLevel = std::make_shared<SceneRef>(SceneRef{kEndlessScenePath});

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
        // The shipped levels as the assets listed them (the folder is read once).
        for (const LevelEntry& level : Assets().levels) setup.levelScenes.push_back(level.path);
        log::Info("Main scene: ", setup.levelScenes.size(), " level scenes");
        BuildMainScene(setup);
    });
}

}  // namespace lumen::content
