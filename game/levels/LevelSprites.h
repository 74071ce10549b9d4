#pragma once
// Sprites of a level's parts: a child object drawing a generated sprite at a size in world units.
#include "platform/render2d.h"
#include "platform/scene.h"

namespace lumen::levels {

/// Where every drop shadow sits from its object: light from the upper left.
inline constexpr Vec3 kShadowOffset{0.06f, -0.07f, 0.0f};

/// A child of parent named `name` that draws `sprite` stretched to worldSize, on the sorting
/// layer at the order, at localPos. A table nobody will ever see (a solver shot) gets none of
/// these: nothing is made and the answer is nullptr. Only what is drawn may hang on them.
SpriteRenderer* AddSprite(SceneObject& parent, const char* name, const char* sprite, Vec2 worldSize,
                          const char* layer, int order, Vec3 localPos = {});

}  // namespace lumen::levels
