#pragma once
// The tip that names the winning shot: "Aim at 12.3° on the readout." and, on tables with
// something swinging, the moment to let go. Written by the level designer and the endless run,
// read back by the solver's report and the level tests, so the two always agree.
#include <optional>
#include <string>
#include <vector>

#include "sim/sweep.h"
#include "game/levels/LevelData.h"

namespace lumen::solver {

struct AimTip {
    float angle = 0;            ///< degrees, [0, 360)
    std::optional<int> phase;   ///< release row of the sweep: eighths of the motion period
};

/// The tip's text. `phase` must be 0, 2, 4 or 6 (middle, one end, middle, other end).
std::string FormatAimTip(const levels::LevelData& level, const AimTip& tip);
/// The aim tip among `tips`, if one reads as such.
std::optional<AimTip> ParseAimTip(const levels::LevelData& level, const std::vector<std::string>& tips);

/// Does the tip's angle win, and 0.2 degrees either side, at its release row (any row when
/// the tip names no moment)?
bool TipHolds(const SweepResult& result, const AimTip& tip);
/// The best tip the sweep supports: the widest stretch that holds 0.2 degrees either side, on
/// a release row a player can hit by eye when the table moves. With `slack` seconds on such a
/// table the tip's angle must also win when let go that much (and half that much) before and
/// after the moment it names, so that the moment lies well inside the winning window.
std::optional<AimTip> SuggestAimTip(const levels::LevelData& level, const SweepResult& result, double slack = 0);
/// Does the tip's angle win when let go `slack` seconds (and half of it) either side of the
/// moment it names? True for a tip that names none.
bool TipHasSlack(const levels::LevelData& level, const SweepResult& result, const AimTip& tip, double slack);

/// Width of the widest winning range, degrees (0 when there is none).
float WidestRange(const SweepResult& result);

}  // namespace lumen::solver
