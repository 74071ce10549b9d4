#pragma once
// A plain switchable panel inside a view (a page of a paged screen); not a view itself.
#include "CoreGameplay/ui/View.h"

namespace lumen {

class SubView : public Component {
public:
    using EaseType = View::EaseType;
    using MoveDirection = View::MoveDirection;

    Ref<View> m_MainView;
    Ref<SceneObject> ButtonsContainer;
    float m_CanvasWidth = 0;
    float m_CanvasHeight = 0;

    /// Sets the panel's own active flag when it differs.
    void SetView(bool status) {
        if (gameObject().activeSelf() != status) gameObject().SetActive(status);
    }
    void Hide() { SetView(false); }
    void Show() { SetView(true); }
    void SetPosition(Vec3 pos) { transform().SetPosition(pos); }
};

}  // namespace lumen
