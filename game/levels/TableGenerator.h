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
    ThreeBalls,      ///< three golden balls in one shot
};
inline constexpr int kTableIdeaCount = 12;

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

/// The cloth and rails a table is laid on.
struct TableStyle {
    Vec2 size{7.0f, 11.0f};  ///< the playing area, world units
    /// Rails with a shape of their own: corners without a pocket cut off at 45 degrees, and a
    /// short cushion jutting from a long rail where it is clear of the balls' roads.
    bool shapedRails = false;
};

/// A style from the seed: one of a few table sizes that fit the screen (the standard 7 x 11
/// among them), with shaped rails on about half of them.
TableStyle VariedStyle(uint64_t seed);

/// A table around `idea` at `difficulty` (0 forgiving .. 1 tight) on `style`. Tries layouts from
/// the seed until one passes the level file's own checks; empty only if none does (never in
/// practice). No ball is laid within a pocket's reach.
std::optional<GeneratedTable> GenerateTable(uint64_t seed, TableIdea idea, float difficulty, const TableStyle& style = {});

/// The idea of table `index` of an endless run: early tables use the plain ideas, later ones
/// all of them (every idea turns up within the run's first thirty tables).
TableIdea RunIdea(uint64_t seed, int index);
/// Difficulty of table `index` of an endless run: rises by steps every five tables, toward 1.
float RunDifficulty(int index);
/// The share of winning shots the run aims for at table `index`: falls by steps every five
/// tables, from about 7 % to a floor near the tightest shipped levels.
double RunTargetFraction(int index);
/// The style of table `index` of an endless run: the standard table at first, then varied.
TableStyle RunStyle(uint64_t seed, int index);

/// The first tip of a table around `idea`, in the player's words.
std::string IdeaTip(TableIdea idea);

}  // namespace lumen::levels
