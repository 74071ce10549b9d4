/*
 * Runs the game flow as a graph of state objects. Awake instantiates the preload templates, picks
 * a game manager among them, then builds the states and links them from one of three tables; Start
 * enters the delay state. From then on Update drives the current state, and each SwitchState call
 * starts a routine that exits the old state, lets the new one preload, waits, and enters it.
 * SetLevel, SetScene and ClearLevel prepare or reset the level being played and depend on the
 * manager and level list gathered during Awake.
 */
#include "CoreGameplay/flow/GamePlayStateControler.h"

#include <algorithm>
#include <stdexcept>

#include "CoreGameplay/flow/states/DelayState.h"
#include "CoreGameplay/flow/states/GameOverState.h"
#include "CoreGameplay/flow/states/GamePlayState.h"
#include "CoreGameplay/flow/states/LevelCompleteState.h"
#include "CoreGameplay/flow/states/LevelSelectionState.h"
#include "CoreGameplay/flow/states/LoadSceneState.h"
#include "CoreGameplay/flow/states/MainMenuState.h"
#include "CoreGameplay/flow/states/PauseState.h"
#include "CoreGameplay/flow/states/ShopState.h"
#include "CoreGameplay/flow/states/UnloadSceneState.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace lumen {

namespace {

// The values are indices into the vector AllStates() returns, so both orders must change together.
// kNone lies one past the last state and must never be used as an index.
enum StateId { kDelay, kMainMenu, kLevelSelection, kShop, kGamePlay, kPause, kLevelComplete, kGameOver, kLoad, kUnload, kNone };

struct LinkRow {
    StateId state, next, previous, hold;
};

// The three link graphs. States missing from a graph keep every link empty.
constexpr LinkRow kDirectLinks[] = {
    {kDelay, kLoad, kNone, kNone},
    {kLoad, kMainMenu, kNone, kNone},
    {kMainMenu, kGamePlay, kLevelSelection, kShop},
    {kLevelSelection, kGamePlay, kMainMenu, kShop},
    {kShop, kNone, kMainMenu, kNone},
    {kGamePlay, kLevelComplete, kGameOver, kPause},
    {kLevelComplete, kLoad, kNone, kNone},
    {kGameOver, kLoad, kNone, kNone},
    {kPause, kGamePlay, kLevelSelection, kNone},
};
// Win, loss and pause link to the unload state both ways, so the link taken does not tell it where
// to go: its PlayGame flag carries that, with load as its next link and the main menu as its
// previous one. The shop has no row here.
constexpr LinkRow kMainMenuLinks[] = {
    {kDelay, kMainMenu, kNone, kNone},
    {kMainMenu, kUnload, kLevelSelection, kNone},
    {kLevelSelection, kUnload, kMainMenu, kNone},
    {kUnload, kLoad, kMainMenu, kNone},
    {kLoad, kGamePlay, kNone, kNone},
    {kGamePlay, kLevelComplete, kGameOver, kPause},
    {kLevelComplete, kUnload, kUnload, kNone},
    {kGameOver, kUnload, kUnload, kNone},
    {kPause, kUnload, kUnload, kNone},
};
// Load leads to the level selection here, so a finished level passes through load and ends at the
// selection. The unload state has no row.
constexpr LinkRow kLevelSelectLinks[] = {
    {kDelay, kMainMenu, kNone, kNone},
    {kMainMenu, kLoad, kNone, kShop},
    {kLoad, kLevelSelection, kNone, kNone},
    {kLevelSelection, kGamePlay, kMainMenu, kShop},
    {kShop, kLevelSelection, kMainMenu, kNone},
    {kGamePlay, kLevelComplete, kGameOver, kPause},
    {kLevelComplete, kLoad, kNone, kNone},
    {kGameOver, kLoad, kNone, kNone},
    {kPause, kGamePlay, kLevelSelection, kNone},
};

}  // namespace

GamePlayStateControler::GamePlayStateControler() = default;
// Defined here because the unique_ptr members need the complete state types to destroy them, and
// the header only forward-declares those.
GamePlayStateControler::~GamePlayStateControler() = default;

// Empty until SetStates has made the delay state, which it makes first. The order is that of
// StateId, which LinkStates relies on.
std::vector<AbstractGameState*> GamePlayStateControler::AllStates() const {
    if (!m_DelayState) return {};
    return {m_DelayState.get(),    m_MainMenuState.get(),      m_LevelSelectionState.get(), m_ShopState.get(),
            m_GamePlayState.get(), m_PauseState.get(),         m_LevelCompleteState.get(),  m_GameOverState.get(),
            m_LoadSceneState.get(), m_UnloadSceneState.get()};
}

void GamePlayStateControler::Awake() {
    // A duplicate controller has destroyed itself: it must not make a second set of managers.
    if (!InitSingleton()) return;
    Initialise();
}

void GamePlayStateControler::Initialise() {
    Time::SetTargetFrameRate(60);
    if (m_SceneType == SceneType::MULTIPLE && m_GameSettings) m_GameLevels = m_GameSettings->GameLevels;
    // Must precede SetStates, which looks up the UI manager that a preload template may bring.
    AddPreloadAssets();
    SetStates();
}

void GamePlayStateControler::AddPreloadAssets() {
    if (!m_GameSettings) {
        log::Error("GamePlayStateControler: no game settings, nothing to preload");
        return;
    }
    m_PreLoadAssets = m_GameSettings->PreLoadAssets;
    for (const Template& t : m_PreLoadAssets) {
        SceneObject& instance = Instantiate(t);
        // The first manager found is kept; later templates are still instantiated but do not
        // replace it.
        if (!m_GameManager)
            if (auto* gm = instance.GetComponent<AbstractGameManager>()) m_GameManager = Ref<AbstractGameManager>(gm);
    }
}

void GamePlayStateControler::SetStates() {
    // Asked once here so that the UI manager is registered (found) before any state shows a view.
    UIManager::Instance();
    m_DelayState = std::make_unique<DelayState>(*this, 2.0f);
    m_MainMenuState = std::make_unique<MainMenuState>(*this);
    m_LevelSelectionState = std::make_unique<LevelSelectionState>(*this);
    m_ShopState = std::make_unique<ShopState>(*this);
    m_GamePlayState = std::make_unique<GamePlayState>(*this);
    m_PauseState = std::make_unique<PauseState>(*this, nullptr);
    m_LevelCompleteState = std::make_unique<LevelCompleteState>(*this);
    m_GameOverState = std::make_unique<GameOverState>(*this);
    m_LoadSceneState = std::make_unique<LoadSceneState>(*this, m_Scene, nullptr);
    m_UnloadSceneState = std::make_unique<UnloadSceneState>(*this, nullptr);
    // Needs all ten states to exist, since the table rows turn into raw pointers to them.
    LinkStates();
    m_LevelCompleteState->PassState = m_NoLevelComplete;
    m_GameOverState->PassState = m_NoLevelFailure;
}

void GamePlayStateControler::LinkStates() {
    const std::vector<AbstractGameState*> states = AllStates();
    auto at = [&](StateId id) { return id == kNone ? nullptr : states[id]; };
    auto link = [&](const auto& rows) {
        // For example, the DIRECT row {kShop, kNone, kMainMenu, kNone} becomes
        // states[3]->AddLink(nullptr, states[1], nullptr).
        for (const LinkRow& r : rows) at(r.state)->AddLink(at(r.next), at(r.previous), at(r.hold));
    };
    switch (m_EntryType) {
        case EntryType::DIRECT: link(kDirectLinks); break;
        case EntryType::MAINMENU: link(kMainMenuLinks); break;
        case EntryType::LEVELSELECT: link(kLevelSelectLinks); break;
        default: log::Error("GamePlayStateControler: unknown entry type ", static_cast<int>(m_EntryType), ", no state is linked");
    }
}

void GamePlayStateControler::Start() {
    MainScene = scenes::GetActiveScene();
    m_NeverUnloadScene = MainScene;
    SetActiveScene(MainScene);
    SwitchState(m_DelayState.get());
}

void GamePlayStateControler::Update() {
    // No state is current before the first entry or while a switch waits, so those frames update
    // nothing.
    if (m_CurrentState) m_CurrentState->UpdateState();
}

void GamePlayStateControler::SwitchState(AbstractGameState* gameState) {
    if (!gameState) {
        log::Error("GamePlayStateControler: switch to no state ignored");
        return;
    }
    StartRoutine(SwirtchState(gameState));
}

Routine GamePlayStateControler::SwirtchState(AbstractGameState* gameState) {
    // This first step runs inside SwitchState, so inside the raise that asked for the move: the
    // leaving state stops listening before the raise reaches any other listener.
    float delay = 0;
    // Clearing the pointer along with the exit keeps a second switch during the wait from exiting
    // the same state twice.
    if (m_CurrentState) {
        m_CurrentState->ExitState();
        m_CurrentState = nullptr;
    }
    // Preload runs before the wait because it writes the delay that the wait uses; a state that
    // leaves it alone keeps 0.
    gameState->Preload(delay);
    co_await WaitSeconds{delay};
    // Another switch can have entered its state while this one waited (two moves within one
    // wait). Listeners exist only for the current state, so that one leaves first.
    if (m_CurrentState) {
        m_CurrentState->ExitState();
        m_CurrentState = nullptr;
    }
    // Set before EnterState so that a move requested from inside EnterState finds this state
    // current and exits it first.
    m_CurrentState = gameState;
    log::Trace("enter ", gameState->Name());
    gameState->EnterState();
}

// With a LevelCount of 20, level 20 is played as 19 and the HUD shows 20. A LevelCount of 0 turns
// the limit off, and the endless run (-1) passes it unchanged.
void GamePlayStateControler::SetLevel(int level) {
    if (!m_GameManager) throw std::runtime_error("No Game Manager Found");
    // Past the last shipped level the last table plays: it is stored and named as what it is.
    if (const int count = m_GameManager->LevelCount; count > 0 && level >= count) {
        log::Info("SetLevel: level ", level, " is past the last level, playing ", count - 1);
        level = count - 1;
        // The stored level is only ever lowered here, and only when a save store exists; replaying
        // an earlier level leaves it alone.
        if (SaveManager::Instance() && SaveManager::CurrentLevel() > level) SaveManager::SetCurrentLevel(level);
    }
    if (UIManager* ui = UIManager::Instance()) {
        if (Hud* hud = ui->GetView<Hud>()) hud->SetLevel(level + 1);
        else log::Error("SetLevel: no Hud view to show level ", level + 1);
    } else {
        log::Error("No UI Manager Found: the HUD's level number is not set");
    }
    // With one scene per level, SetScene chooses the level by its path instead, so the manager is
    // not told.
    if (m_SceneType != SceneType::MULTIPLE) m_GameManager->SetLevel(level);
}

// With five level scenes, level 7 gives index 4 and level -1 gives index 0, unless the settings
// hold an endless level, whose path then wins. An empty string means no scene could be determined.
// An empty list returns before the clamp, whose upper bound would otherwise be -1.
std::string GamePlayStateControler::SetScene(int level) const {
    if (m_SceneType == SceneType::SINGLE) return m_Scene;
    if (m_GameLevels.empty()) {
        log::Error("GamePlayStateControler: no level scenes in the game settings");
        return {};
    }
    if (level < 0 && m_GameSettings && m_GameSettings->EndlessLevel) return m_GameSettings->EndlessLevel->m_ScenePath;
    // Without a scene of its own the endless run (-1) plays on the first level's scene.
    const size_t index = static_cast<size_t>(std::clamp(level, 0, static_cast<int>(m_GameLevels.size()) - 1));
    const auto& ref = m_GameLevels[index];
    if (!ref) {
        log::Error("GamePlayStateControler: level scene ", index, " is not set");
        return {};
    }
    return ref->m_ScenePath;
}

void GamePlayStateControler::ClearLevel() {
    if (m_GameManager) m_GameManager->Reset();
    else log::Error("No Game Manager Found: the level cannot be reset");
    m_IsPlaying = false;
    // The unload state does not exist before Awake has built the states, hence the check.
    if (m_UnloadSceneState) m_UnloadSceneState->PlayGame = false;
}

void GamePlayStateControler::SetActiveScene(SceneHandle scene) {
    // The handle is stored even when invalid, so ActiveScene() reports the last one passed in,
    // while the engine's own active scene changes only for a valid handle.
    m_ActiveScene = scene;
    if (scene.IsValid()) scenes::SetActiveScene(scene);
    else log::Error("GamePlayStateControler: the active scene is not a loaded scene");
}

}  // namespace lumen
