#pragma once
// One simulated shot as it runs: the engine with the level built, the command that fires the
// shot, and the watch on how near the object balls come to a free pocket. Frame by frame, so
// that a run can be stopped before the strike and put back there (see ReleaseReplay).
#include <memory>
#include <optional>

#include "sim/shot_simulation.h"
#include "game/levels/LevelData.h"

namespace lumen::solver {

class ShotRun {
public:
    ShotRun(const levels::LevelData& level, float degrees, std::optional<double> release, double maxSeconds);
    ~ShotRun();
    ShotRun(const ShotRun&) = delete;
    ShotRun& operator=(const ShotRun&) = delete;

    /// Runs one frame; false once the outcome is decided or the time is up.
    bool Step();
    /// Until the stick strikes, the angle may still be changed.
    void Aim(float degrees);
    /// The frame in which the stick struck the cue ball (1 = the first frame), or 0 before.
    long StruckAt() const;
    ShotResult Result() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

}  // namespace lumen::solver
