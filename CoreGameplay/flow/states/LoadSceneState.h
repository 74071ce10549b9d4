#pragma once
// Loads the scene of the stored current level additively, makes it the active scene once loaded
// and moves on. Shows nothing: the switch into it waits one frame.
#include <functional>
#include <memory>
#include <string>

#include "CoreGameplay/flow/AbstractGameState.h"
#include "platform/scenes.h"

namespace lumen {

class LoadSceneState : public AbstractGameState {
public:
    LoadSceneState(GamePlayStateControler& controler, std::string scene, std::function<void()> onLoadComplete)
        : AbstractGameState(controler), m_Scene(std::move(scene)), m_OnLoadComplete(std::move(onLoadComplete)) {}
    const char* Name() const override { return "LoadSceneState"; }

    void EnterState() override;
    void UpdateState() override;

    const std::string& Scene() const { return m_Scene; }

private:
    std::string m_Scene;
    std::function<void()> m_OnLoadComplete;
    std::shared_ptr<scenes::AsyncOperation> m_LoadAsync;
};

}  // namespace lumen
