#include "CoreGameplay/flow/states/UnloadSceneState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"

namespace lumen {

void UnloadSceneState::EnterState() {
    SceneHandle active = StateControler->ActiveScene();
    if (active.IsValid() && !StateControler->IsNeverUnloadScene(active)) m_UnloadAsync = scenes::UnloadSceneAsync(active);
}

void UnloadSceneState::UpdateState() {
    // A visit with nothing to unload finds the finished operation of an earlier visit (or none)
    // and moves on in its first frame.
    if (m_UnloadAsync && !m_UnloadAsync->isDone) return;
    if (m_OnLoadComplete) m_OnLoadComplete();
    if (PlayGame) MoveNextState();
    else MovePreviousState();
}

}  // namespace lumen
