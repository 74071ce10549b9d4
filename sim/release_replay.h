#pragma once
// Shots at one release time that start from the same table: the table is stepped to the frame
// before the stick strikes once, in a memory arena, and put back there before every further
// shot, instead of building the level and replaying the idle frames (the swinging parts) and
// the stroke for each. Every outcome and frame count is the one a fresh engine gives: until the
// strike, nothing on the table depends on the shot's angle but the stick's direction, which is
// turned to each shot's angle.
#include <memory>
#include <optional>
#include <vector>

#include "sim/shot_simulation.h"
#include "game/levels/LevelData.h"

namespace lumen::solver {

class ReleaseReplay {
public:
    /// Whether tables can be put back on this thread: the physics library's memory follows the
    /// arena, and no engine runs on the thread (its state would be the arena's).
    static bool Available();

    explicit ReleaseReplay(const levels::LevelData& level, double maxSeconds = 30.0);
    /// Plays `level` from now on (a kept table of another level is let go).
    void Use(const levels::LevelData& level);
    ~ReleaseReplay();
    ReleaseReplay(const ReleaseReplay&) = delete;
    ReleaseReplay& operator=(const ReleaseReplay&) = delete;

    /// SimulateShot's answer. The first shot at a release time plays fresh and then steps a kept
    /// table to the frame before that shot's strike; later ones at the same time start from it.
    /// `struckAt`, when above 0, is the frame in which shots at this release time strike (another
    /// worker's StruckAt): the kept table is then made at once and the first shot starts from it.
    ShotResult Play(float degrees, std::optional<double> release, long struckAt = 0);
    /// The frame in which shots at the release time last played strike (0: not known, or never).
    long StruckAt() const { return m_StruckAt; }

    /// Puts the kept table back as it stood before the shot (what every later Play starts
    /// with); false when no table is kept.
    bool Rewind();
    /// The bytes a rewind copies back (0 when no table is kept).
    size_t KeptBytes() const;

    /// Shots that started from a kept table so far.
    long Reused() const { return m_Reused; }
    /// False once the arena ended with memory still in use (an error is logged then).
    bool Clean() const { return m_Clean; }

private:
    struct Kept;
    void Drop();
    bool Prepare(float degrees, std::optional<double> release, long struckAt);

    const levels::LevelData* m_Level;
    double m_MaxSeconds;
    std::unique_ptr<Kept> m_Kept;
    std::optional<std::optional<double>> m_Release;  ///< the release time kept (or tried)
    long m_StruckAt = 0;
    bool m_Ready = false;
    bool m_Clean = true;
    long m_Reused = 0;
};

}  // namespace lumen::solver
