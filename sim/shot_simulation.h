#pragma once
// One shot on a level, simulated headless with the game's own components, physics and rules,
// in a fresh engine on the calling thread.
#include <optional>

#include "game/levels/LevelData.h"

namespace lumen::solver {

enum class Outcome { Win, Loss, Undecided };

struct ShotResult {
    Outcome outcome = Outcome::Undecided;
    double decidedAt = 0;  ///< game time of the decision
    long frames = 0;
    /// How near the shot came to the win: of the object balls left on the table, the largest
    /// closest approach of one to a free pocket's mouth (world units; 0 when all dropped).
    float nearMiss = 0;
};

/// Plays the level with the first shot fired at `degrees` (at game time `release`, or as soon
/// as the table is ready) until the outcome is decided or `maxSeconds` of game time pass.
ShotResult SimulateShot(const levels::LevelData& level, float degrees, std::optional<double> release,
                        double maxSeconds = 30.0);

}  // namespace lumen::solver
