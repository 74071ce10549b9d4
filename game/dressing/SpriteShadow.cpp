#include "game/dressing/SpriteShadow.h"

#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen {

void SpriteShadow::Start() {
    SpriteRenderer* own = GetComponent<SpriteRenderer>();
    if (!own) {
        log::Error("SpriteShadow without a sprite renderer: ", gameObject().name());
        return;
    }
    m_SpriteRenderer = Ref<SpriteRenderer>(*own);
    // Only the sprite is copied, so the copy gets no shadow of its own. It goes into the scene of
    // the object it shades, so that it goes with it: a table starts before it is made the active
    // scene, and a copy left in whatever scene was active would outlive its table.
    const SceneHandle active = scenes::GetActiveScene();
    const Scene* own_scene = gameObject().scene();
    const bool swap = own_scene && own_scene->handle() != active;
    if (swap) scenes::SetActiveScene(own_scene->handle());
    SceneObject& copy = CreateObject(gameObject().name() + " Shadow");
    if (swap) scenes::SetActiveScene(active);
    copy.transform().SetPosition(transform().position() + m_ShadowOffset);
    copy.transform().SetRotation(transform().rotation());
    copy.transform().SetLocalScale(transform().lossyScale());
    auto& shadow = copy.AddComponent<SpriteRenderer>(own->sprite());
    shadow.SetColor(own->color());
    shadow.SetSortingLayerName("Shadow");
    m_ShadowObject = Ref<SpriteRenderer>(shadow);
}

}  // namespace lumen
