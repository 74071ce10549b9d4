#pragma once
// Shown while a level scene unloads and loads. Its spinner shows exactly when SkipDelay() is off
// as the screen is shown (the screens that lead here set it just before), and turns m_Speed
// degrees per second of game time about its own forward axis.
#include "CoreGameplay/ui/View.h"

namespace lumen {

class LoadingScreen : public View {
public:
    Ref<SceneObject> m_Image;  ///< the spinner
    float m_Speed = -300;      ///< degrees per second; negative turns clockwise

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace lumen
