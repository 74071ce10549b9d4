/*
 * Fits a sprite once, at start, to the main camera's view by dividing the view's world size by the
 * sprite's.
 */
#include "game/dressing/SpriteStretch.h"

#include "platform/input.h"
#include "platform/log.h"
#include "platform/render2d.h"

namespace lumen {

void SpriteStretch::Start() {
    // Clears any earlier scale so that bounds() measures the sprite without it; a view 10 units
    // high over a sprite 4 high then gives 2.5.
    transform().SetLocalScale({1, 1, 1});
    Camera* cam = Camera::Main();
    SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
    if (!cam || !sprite || !sprite->sprite()) {
        log::Error("SpriteStretch needs a main camera and a sprite: ", gameObject().name());
        return;
    }
    const Vec3 topRight = cam->ScreenToWorldPoint({Input::kScreenWidth, 0});
    const Vec3 bottomLeft = cam->ScreenToWorldPoint({0, Input::kScreenHeight});
    const Vec3 size = sprite->bounds().size();
    if (size.x <= 0 || size.y <= 0) return;
    const float s = (topRight.y - bottomLeft.y) / size.y;
    const float sx = KeepAspectRatio ? s : (topRight.x - bottomLeft.x) / size.x;
    transform().SetLocalScale({sx, s, 1});
}

}  // namespace lumen
