#pragma once
// A sweep of shots over every angle (and, on levels with moving parts, over release times),
// run on worker threads: one fresh simulation per shot, nothing shared but the level data.
#include <functional>
#include <optional>
#include <vector>

#include "game/levels/LevelData.h"
#include "content/sim/shot_simulation.h"

namespace lumen::solver {

struct SweepOptions {
    float step = 0.1f;  ///< degrees between shots
    int threads = 0;    ///< 0: every core
    /// Release times to try; empty: as early as the level allows, plus (when the level has
    /// moving parts) 8 times spread over one motion period.
    std::vector<double> releases;
    std::function<void(size_t done, size_t total)> progress;
};

struct WinRange {
    float from = 0, to = 0;  ///< degrees, inclusive, in [0, 360)
    int releasesWon = 0;     ///< most release times at which an angle of the range wins
    float Width() const { return to - from; }
    float Centre() const { return (from + to) * 0.5f; }
};

struct SweepResult {
    std::vector<double> releases;          ///< the release times tried (nan-free; -1 = earliest)
    std::vector<std::vector<Outcome>> outcomes;  ///< [release][angle index]
    float step = 0.1f;
    std::vector<WinRange> ranges;
    double winFraction = 0;  ///< winning (angle, release) pairs over all
    std::optional<float> bestAngle;  ///< centre of the widest range
    double seconds = 0;
    double shotsPerSecond = 0;

    /// Does `angle` win at any release time (angle snapped to the sweep's grid)?
    bool Wins(float angle) const;
};

/// The motion period of the level's moving parts, if any (seconds).
std::optional<double> MotionPeriod(const levels::LevelData& level);

SweepResult Sweep(const levels::LevelData& level, const SweepOptions& options);

/// A robust angle to suggest: a winning angle whose neighbours 0.2 degrees either side win too,
/// the centre of the widest such stretch.
std::optional<float> RobustAngle(const SweepResult& result);

}  // namespace lumen::solver
