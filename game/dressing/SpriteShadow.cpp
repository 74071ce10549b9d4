#include "game/dressing/SpriteShadow.h"

#include "platform/log.h"

namespace lumen {

void SpriteShadow::Start() {
    SpriteRenderer* own = GetComponent<SpriteRenderer>();
    if (!own) {
        log::Error("SpriteShadow without a sprite renderer: ", gameObject().name());
        return;
    }
    m_SpriteRenderer = Ref<SpriteRenderer>(*own);
    // Only the sprite is copied, so the copy gets no shadow of its own.
    SceneObject& copy = CreateObject(gameObject().name() + " Shadow");
    copy.transform().SetPosition(transform().position() + m_ShadowOffset);
    copy.transform().SetRotation(transform().rotation());
    copy.transform().SetLocalScale(transform().lossyScale());
    auto& shadow = copy.AddComponent<SpriteRenderer>(own->sprite());
    shadow.SetColor(own->color());
    shadow.SetSortingLayerName("Shadow");
    m_ShadowObject = Ref<SpriteRenderer>(shadow);
}

}  // namespace lumen
