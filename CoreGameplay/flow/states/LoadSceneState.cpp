#include "CoreGameplay/flow/states/LoadSceneState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/flow/states/LevelSelectionState.h"
#include "CoreGameplay/flow/states/MainMenuState.h"
#include "CoreGameplay/save/SaveManager.h"
#include "platform/log.h"

namespace lumen {

void LoadSceneState::EnterState() {
    m_Scene = StateControler->SetScene(SaveManager::CurrentLevel());
    // Graphs that come back here without passing the unload state (DIRECT, LEVELSELECT) still
    // have the last level scene loaded: it goes first, or its level manager would stay the one
    // in charge and the scenes would pile up. Operations run in request order, so the unload is
    // done before the new scene is built.
    SceneHandle previous = StateControler->ActiveScene();
    if (previous.IsValid() && !StateControler->IsNeverUnloadScene(previous)) scenes::UnloadSceneAsync(previous);
    m_LoadAsync = scenes::LoadSceneAsync(m_Scene);
}

void LoadSceneState::UpdateState() {
    // A load that never finishes keeps this state current; nothing times out.
    if (!m_LoadAsync || !m_LoadAsync->isDone) return;
    const bool failed = m_LoadAsync->failed;
    m_LoadAsync.reset();
    if (failed) {
        // No level to play: back to where the player can choose again, never into play without a
        // table. Under DIRECT the main menu passes straight back here, so the level selection it is.
        log::Error("The level scene \"", m_Scene, "\" could not be loaded; back to the menu");
        StateControler->ClearLevel();
        AbstractGameState* back = StateControler->EType() == GamePlayStateControler::EntryType::DIRECT
                                      ? static_cast<AbstractGameState*>(StateControler->GetState<LevelSelectionState>())
                                      : StateControler->GetState<MainMenuState>();
        StateControler->SetActiveScene(StateControler->MainScene);
        if (back) StateControler->SwitchState(back);
        return;
    }
    if (m_OnLoadComplete) m_OnLoadComplete();
    StateControler->SetActiveScene(scenes::GetSceneByPath(m_Scene));
    MoveNextState();
}

}  // namespace lumen
