#pragma once
// A drop shadow for a sprite: a copy of it on the "Shadow" layer, placed once at start, offset
// toward the lower right. It does not follow later movement: for things that stay put.
#include "platform/render2d.h"
#include "platform/scene.h"

namespace lumen {

class SpriteShadow : public Component {
public:
    Vec3 m_ShadowOffset{0.2f, -0.2f, 0};
    Ref<SpriteRenderer> m_SpriteRenderer;
    Ref<SpriteRenderer> m_ShadowObject;

protected:
    void Start() override;
};

}  // namespace lumen
