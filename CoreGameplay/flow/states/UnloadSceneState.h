#pragma once
// Unloads the active level scene (never the main scene) behind the loading screen, then moves
// forward when play goes on (PlayGame) and back otherwise.
#include <functional>
#include <memory>

#include "CoreGameplay/flow/AbstractGameState.h"
#include "platform/scenes.h"

namespace lumen {

class UnloadSceneState : public AbstractGameState {
public:
    UnloadSceneState(GamePlayStateControler& controler, std::function<void()> onLoadComplete)
        : AbstractGameState(controler), m_OnLoadComplete(std::move(onLoadComplete)) {}
    const char* Name() const override { return "UnloadSceneState"; }

    void Preload(float& delay) override { ShowUI<LoadingScreen>(delay, true); }
    void EnterState() override;
    void UpdateState() override;

private:
    std::function<void()> m_OnLoadComplete;
    /// The last unload started; kept from one visit to the next.
    std::shared_ptr<scenes::AsyncOperation> m_UnloadAsync;
};

}  // namespace lumen
