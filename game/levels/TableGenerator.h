#pragma once
// Tables made from a seed: each one built around one idea (a cut, a bank, a slide...), laid out
// so that a shot exists by construction and then checked by playing it. The same seed, idea
// and difficulty always give the same table. Used by the endless run and by the level designer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/levels/LevelData.h"

namespace lumen::levels {

/// What a table teaches.
enum class TableIdea {
    Straight,        ///< the golden ball in front of a pocket
    Cut,             ///< strike it off-centre to send it sideways
    Bank,            ///< a wall hides it: play the cue ball off a rail
    Slide,           ///< a slide carries it on
    Spring,          ///< a spring throws it back, faster
    Teleport,        ///< a teleporter moves it across the table
    SwingingPocket,  ///< the pocket moves: time the release
    Supporting,      ///< violet balls in the way must stay on the table
    TwoBalls,        ///< two golden balls in one shot
    MovingWall,      ///< a wall swings across the path
    SlideAndSpring,  ///< a slide feeds a spring
};
inline constexpr int kTableIdeaCount = 11;

std::string_view IdeaName(TableIdea idea);

/// A deterministic random source (the same numbers on every platform and library).
class TableRandom {
public:
    /// Neighbouring seeds give unrelated sequences.
    explicit TableRandom(uint64_t seed) : m_State(seed) { m_State = Next(); }
    uint64_t Next();
    /// Uniform in [lo, hi).
    float Range(float lo, float hi);
    /// Uniform in [0, count).
    int Index(int count);

private:
    uint64_t m_State;
};

struct GeneratedTable {
    LevelData level;
    std::string json;  ///< the level file that reads back as `level`
};

/// A table around `idea` at `difficulty` (0 forgiving .. 1 tight). Tries layouts from the seed
/// until one passes the level file's own checks; empty only if none does (never in practice).
std::optional<GeneratedTable> GenerateTable(uint64_t seed, TableIdea idea, float difficulty);

/// The idea of table `index` of an endless run: early tables use the plain ideas, later ones
/// all of them.
TableIdea RunIdea(uint64_t seed, int index);
/// Difficulty of table `index` of an endless run: rises with the run, toward 1.
float RunDifficulty(int index);

/// The first tip of a table around `idea`, in the player's words.
std::string IdeaTip(TableIdea idea);

}  // namespace lumen::levels
