#pragma once
// Builds a level scene from its level data: the table with rails and border, pockets, walls,
// balls, the stick with its shot animation, the aim input, the level manager and the inventory.
#include <memory>

#include "game/levels/LevelData.h"

namespace lumen {

class AbstractGameEvent;
struct GameSettings;
struct LevelSettings;

namespace levels {

/// The shared assets a level scene refers to (they outlive it).
struct LevelContext {
    std::shared_ptr<GameSettings> gameSettings;  ///< preload list for a stand-alone run
    std::shared_ptr<AbstractGameEvent> winEvent;
    std::shared_ptr<AbstractGameEvent> loseEvent;
    /// Where the level's settings (its tips) are written: the ones the game manager hands out for
    /// this level. Null makes settings of the level's own.
    std::shared_ptr<LevelSettings> levelSettings;
};

/// Makes the tags' physics layers known ("Balls", "Hittable").
void DefineLayers();
/// Creates the level's objects in the active scene (call from a scene builder). `index` is the
/// level's index (from 0), -1 when unknown.
void BuildLevel(const LevelData& level, const LevelContext& context, int index = -1);

}  // namespace levels
}  // namespace lumen
