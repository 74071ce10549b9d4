#pragma once
// A sweep of shots over every angle (and, on levels with moving parts, over release times),
// run on worker threads that last the whole sweep, however many levels it covers: each plays
// its shots with the game's own code, nothing shared but the level data.
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "game/levels/LevelData.h"
#include "sim/shot_simulation.h"

namespace lumen::solver {

struct SweepOptions {
    float step = 0.1f;  ///< degrees between shots
    int threads = 0;    ///< 0: every core
    /// Release times to try; empty: as early as the level allows, plus (when the level has
    /// moving parts) 8 times spread over one motion period.
    std::vector<double> releases;
    /// Shots played so far and expected in all (over every level of a SweepLevels).
    std::function<void(size_t done, size_t total)> progress;
    /// Instead of every angle: every kAdaptiveStride-th angle first, then every angle between
    /// two neighbours of that coarse pass that differ in outcome, or of which one lost but came
    /// near a win (an object ball within kNearMiss of a free pocket's mouth). Guaranteed: every
    /// winning range and every gap at least kAdaptiveStride angles wide (0.5 degrees at the
    /// default step) comes out as in the full sweep, and no angle wins that the full sweep does
    /// not win. A narrower range between two coarse losses is found only when a neighbour came
    /// near; a win by a bare graze of a resting ball, or a narrow gap inside a win, can be missed.
    bool adaptive = false;
    /// Shots at one release time start from the table stepped to the frame before the strike
    /// (kept in a memory arena per worker) instead of a fresh engine each; the answers are the
    /// same either way. False: every shot in a fresh engine.
    bool reuse = true;
    /// Keep every shot's whole answer in SweepResult::shotResults.
    bool keepShots = false;
    /// Above 0: the sweep of a level ends as soon as it has proven a winning range at least
    /// this wide (consecutive angles that each win at some release time, counted as WidestRange
    /// counts them: angles times the step). The angles not played by then stay Undecided and
    /// SweepResult::stoppedEarly is set; a level without such a range plays every shot.
    float stopAtRange = 0;
    /// A full sweep of only the angles from `first` to `second` degrees (0 <= first <= second
    /// < 360, both included); the others stay Undecided. Ignored by an adaptive sweep.
    std::optional<std::pair<float, float>> within;
};

inline constexpr size_t kAdaptiveStride = 5;
inline constexpr float kNearMiss = 0.4f;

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
    /// The level's share of the sweep's time: what its shots took on every worker, over the
    /// workers (for a sweep of one level, about its time from start to end).
    double seconds = 0;
    double shotsPerSecond = 0;
    size_t shots = 0;  ///< shots simulated (fewer than angles x releases when adaptive)
    size_t reusedShots = 0;  ///< of those, shots that started from a kept table
    bool stoppedEarly = false;  ///< SweepOptions::stopAtRange was reached
    /// [release][angle], with SweepOptions::keepShots (a shot not played stays Undecided).
    std::vector<std::vector<ShotResult>> shotResults;

    /// Does `angle` win at any release time (angle snapped to the sweep's grid)?
    bool Wins(float angle) const;
    /// The widest of `ranges` (the first of equals), or null when nothing won.
    const WinRange* Widest() const;
};

/// The motion period of the level's moving parts, if any (seconds).
std::optional<double> MotionPeriod(const levels::LevelData& level);

SweepResult Sweep(const levels::LevelData& level, const SweepOptions& options);
/// Sweeps every level on one set of workers, with the same answers as a Sweep of each.
std::vector<SweepResult> SweepLevels(std::span<const levels::LevelData> levels, const SweepOptions& options);

/// A robust angle to suggest: a winning angle whose neighbours 0.2 degrees either side win too,
/// the centre of the widest such stretch.
std::optional<float> RobustAngle(const SweepResult& result);

}  // namespace lumen::solver
