#pragma once
// Builds one obstacle of a level: its collider, body, look, animations and game component.
#include <string>

#include "game/levels/LevelData.h"

namespace lumen::levels {

/// Creates the obstacle as an object named `name` in the active scene. Walls and springs are
/// solid, tagged "Wall" on the "Hittable" layer (the predicted path reflects off them); slides
/// and teleporters are triggers. A swinging obstacle rides a kinematic body that follows it.
void BuildObstacle(const ObstacleDef& obstacle, const std::string& name);

}  // namespace lumen::levels
