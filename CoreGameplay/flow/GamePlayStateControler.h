#pragma once
// The spine of the game: a scene singleton in the main scene that builds the ten game states,
// links them into the graph of its entry type, updates the current one every frame and switches
// between them as game events are raised.
//
// Start: Awake (after the singleton rule) fixes 60 fps, instantiates the preload templates (whose
// managers register as they are created), takes the first game manager among them and builds the
// states; Start records the main scene as never to be unloaded and switches to DelayState.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/flow/AbstractGameManager.h"
#include "CoreGameplay/flow/AbstractSingleton.h"
#include "CoreGameplay/flow/GameSettings.h"
#include "platform/routine.h"

namespace lumen {

class AbstractGameState;
class DelayState;
class MainMenuState;
class LevelSelectionState;
class ShopState;
class GamePlayState;
class PauseState;
class LevelCompleteState;
class GameOverState;
class LoadSceneState;
class UnloadSceneState;

class GamePlayStateControler : public AbstractSingleton<GamePlayStateControler> {
public:
    enum class EntryType : int32_t { DIRECT = 0, MAINMENU = 1, LEVELSELECT = 2 };
    enum class SceneType : int32_t { SINGLE = 0, MULTIPLE = 1 };

    GamePlayStateControler();
    ~GamePlayStateControler() override;

    // Authored.
    std::string m_Scene;  ///< the play scene when m_SceneType is SINGLE
    std::shared_ptr<AbstractGameEvent> m_WinEvent, m_LooseEvent, m_PauseEvent, m_ShopEvent, m_ContinueEvent, m_BackEvent;
    bool m_NoLevelComplete = false;  ///< the level-complete state passes straight on
    bool m_NoLevelFailure = false;   ///< the game-over state passes straight on
    std::shared_ptr<lumen::GameSettings> m_GameSettings;
    EntryType m_EntryType = EntryType::LEVELSELECT;
    SceneType m_SceneType = SceneType::SINGLE;

    AbstractGameEvent* WinEvent() const { return m_WinEvent.get(); }
    AbstractGameEvent* LooseEvent() const { return m_LooseEvent.get(); }
    AbstractGameEvent* PauseEvent() const { return m_PauseEvent.get(); }
    AbstractGameEvent* ShopEvent() const { return m_ShopEvent.get(); }
    AbstractGameEvent* ContinueEvent() const { return m_ContinueEvent.get(); }
    AbstractGameEvent* BackEvent() const { return m_BackEvent.get(); }
    bool NoLevelComplete() const { return m_NoLevelComplete; }
    bool NoLevelFailure() const { return m_NoLevelFailure; }
    EntryType EType() const { return m_EntryType; }

    /// Starts the switch routine towards `gameState` (its first step runs inside this call).
    void SwitchState(AbstractGameState* gameState);
    /// Sets up `level` (from 0) for play: the HUD's number, and the game manager's level unless
    /// there is one scene per level. Throws "No Game Manager Found" without a game manager.
    void SetLevel(int level);
    /// The scene path that plays `level`: m_Scene (SINGLE), else the level's entry of the list,
    /// the last one beyond its end and the first one for the endless run (-1).
    std::string SetScene(int level) const;
    /// The game manager's Reset(); not playing; the unload state's PlayGame false.
    void ClearLevel();
    bool IsNeverUnloadScene(SceneHandle scene) const { return scene == m_NeverUnloadScene; }

    SceneHandle ActiveScene() const { return m_ActiveScene; }
    /// Stores the handle and makes it the engine's active scene (where new objects go).
    void SetActiveScene(SceneHandle scene);
    SceneHandle MainScene;
    bool IsPlaying() const { return m_IsPlaying; }
    void SetIsPlaying(bool playing) { m_IsPlaying = playing; }

    AbstractGameManager* GameManager() const { return m_GameManager.get(); }
    AbstractGameState* CurrentState() const { return m_CurrentState; }
    /// The state object of type S (one of the ten), or null.
    template <class S>
    S* GetState() const {
        for (AbstractGameState* s : AllStates())
            if (auto* t = dynamic_cast<S*>(s)) return t;
        return nullptr;
    }
    /// The ten states, in construction order (null before Awake).
    std::vector<AbstractGameState*> AllStates() const;

    void Initialise();
    void AddPreloadAssets();
    void SetStates();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine SwirtchState(AbstractGameState* gameState);
    void LinkStates();

    std::vector<Template> m_PreLoadAssets;
    std::vector<std::shared_ptr<SceneRef>> m_GameLevels;
    Ref<AbstractGameManager> m_GameManager;
    AbstractGameState* m_CurrentState = nullptr;

    std::unique_ptr<GamePlayState> m_GamePlayState;
    std::unique_ptr<LevelCompleteState> m_LevelCompleteState;
    std::unique_ptr<GameOverState> m_GameOverState;
    std::unique_ptr<LoadSceneState> m_LoadSceneState;
    std::unique_ptr<UnloadSceneState> m_UnloadSceneState;
    std::unique_ptr<DelayState> m_DelayState;
    std::unique_ptr<PauseState> m_PauseState;
    std::unique_ptr<MainMenuState> m_MainMenuState;
    std::unique_ptr<LevelSelectionState> m_LevelSelectionState;
    std::unique_ptr<ShopState> m_ShopState;

    SceneHandle m_ActiveScene;
    SceneHandle m_NeverUnloadScene;
    bool m_IsPlaying = false;
};

}  // namespace lumen
