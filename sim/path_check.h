#pragma once
// The predicted path against the shot it predicts: a level is aimed at an angle with the path on
// screen, then the shot is played and the cue ball's first contact, the struck ball's line and
// the cue ball's line after it are read from the physics.
#include <optional>
#include <string>
#include <vector>

#include "game/levels/LevelData.h"
#include "platform/math.h"

namespace lumen::solver {

struct PathCheck {
    bool tableMoves = false;  ///< a pocket or obstacle swings: the path shown is of one moment
    // Shown: the object the path meets first (empty: none), a ball or not, and the directions
    // drawn from the contact (zero when none is drawn).
    std::string shownContact;
    bool shownBall = false;
    bool shownTrigger = false;
    Vec2 shownStruck, shownCue;
    // Made: the first solid object the cue ball touched (empty: none), or the trigger it entered
    // before touching anything; the struck ball's and the cue ball's velocities after it.
    std::string madeContact;
    bool madeTrigger = false;
    Vec2 madeStruck, madeCue;
    /// What else the cue ball met in the step of its first contact: the physics tells no order
    /// within a step (a ball that grazes a pocket's jaw as it drops meets both at once).
    std::vector<std::string> madeTogether;

    /// The first contact shown is one the shot made first.
    bool ShownIsMade() const;
};

/// Aims `level` at `degrees` (the path drawn as the player sees it), fires and watches the shot
/// for up to `maxSeconds` of game time, in a fresh engine on the calling thread.
PathCheck CheckPath(const levels::LevelData& level, float degrees, double maxSeconds = 6.0);

/// Degrees between two directions (0 when either is zero).
float DegreesBetween(Vec2 a, Vec2 b);

}  // namespace lumen::solver
