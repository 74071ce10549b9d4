#pragma once
// Scales a backdrop sprite so that it spans the screen from bottom to top (and, without
// KeepAspectRatio, from side to side as well).
#include "platform/scene.h"

namespace lumen {

class SpriteStretch : public Component {
public:
    bool KeepAspectRatio = true;

protected:
    void Start() override;
};

}  // namespace lumen
