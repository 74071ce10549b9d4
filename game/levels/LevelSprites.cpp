/*
 * Gives level objects their drawn parts: while the engine is presenting, a call makes a child
 * object with a named sprite, sized and sorted as asked.
 */
#include "game/levels/LevelSprites.h"

#include "platform/engine.h"

namespace lumen::levels {

SpriteRenderer* AddSprite(SceneObject& parent, const char* name, const char* sprite, Vec2 worldSize,
                          const char* layer, int order, Vec3 localPos) {
    if (!Engine::Presenting()) return nullptr;
    SceneObject& o = CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(localPos);
    auto s = Sprite::Get(sprite);
    auto& r = o.AddComponent<SpriteRenderer>(s);
    const Vec2 native = s->worldSize();
    // A sprite 2 units wide, asked for at 3, gets scale 1.5.
    o.transform().SetLocalScale({worldSize.x / native.x, worldSize.y / native.y, 1});
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(order);
    return &r;
}

}  // namespace lumen::levels
