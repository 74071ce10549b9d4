#include "CoreGameplay/flow/LoadSceneState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

void LoadSceneState::EnterState() {
    m_Scene = StateControler->SetScene(SaveManager::CurrentLevel());
    m_LoadAsync = scenes::LoadSceneAsync(m_Scene);
}

void LoadSceneState::UpdateState() {
    // A load that never finishes keeps this state current; nothing times out. A failed load is
    // done too (its error is logged by the engine) and play goes on without a level scene.
    if (!m_LoadAsync || !m_LoadAsync->isDone) return;
    m_LoadAsync.reset();
    if (m_OnLoadComplete) m_OnLoadComplete();
    StateControler->SetActiveScene(scenes::GetSceneByPath(m_Scene));
    MoveNextState();
}

}  // namespace lumen
