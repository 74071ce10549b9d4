#pragma once
// A level as authored in its JSON file: the table, balls, pockets, walls, obstacles, the shot
// speed, the star thresholds and the tips. World units; the table is centred on the origin,
// +y up the table.
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace lumen::levels {

inline constexpr float kBallRadius = 0.25f;
inline constexpr float kPocketRadius = 0.42f;

/// Motion of pockets and obstacles (same values as the game's MoveType enumerations).
enum class Motion { NONE = 0, HORIZONTAL = 1, VIRTICAL = 2, CIRLCE = 3 };

struct BallDef {
    Vec2 position;
};

struct PocketDef {
    Vec2 position;
    Motion motion = Motion::NONE;
    float amplitude = 2.0f;
    float frequency = 5.0f;
};

/// A solid wall: a box, optionally turned (degrees, anticlockwise).
struct WallDef {
    Vec2 position;
    Vec2 size{1.0f, 0.25f};
    float rotation = 0.0f;
};

/// An opening in a rail through which balls leave the table (into the border).
struct GapDef {
    enum class Side { Top, Bottom, Left, Right } side = Side::Top;
    float from = 0, to = 0;  // along the side, in table coordinates
};

/// How a spring is shaped and animated (same values as the game's spring types).
enum class SpringType { STRIGHT = 0, ROUND = 1 };

/// An obstacle: "wall", "slide", "spring" or "teleport" (LevelFile.cpp lists each kind's fields;
/// a file naming another kind is refused). Fields a kind does not read keep their defaults.
struct ObstacleDef {
    std::string kind;
    Vec2 position;
    Vec2 size{1.0f, 0.25f};  ///< walls, slides, straight springs: full width and height
    float rotation = 0.0f;   ///< degrees anticlockwise; slides send balls along their turned +y
    Motion motion = Motion::NONE;
    float amplitude = 2.0f;
    float frequency = 5.0f;
    float speedMultiplier = 1.0f;  ///< slides and springs
    SpringType springType = SpringType::STRIGHT;
    float radius = 0.4f;    ///< round springs and teleporter pads
    float duration = 0.2f;  ///< seconds a round spring takes to spring back
    Vec2 exit;              ///< teleporters: where the ball comes out
    float interval = 0.3f;  ///< teleporters: seconds of the swallow (the exit takes half)
};

struct LevelData {
    std::string file;  // where it came from (for messages)
    std::string name;
    Vec2 tableSize{7.0f, 11.0f};
    float shootForce = 14.0f;
    std::vector<float> starTimes;  // seconds; the star rule uses exactly three
    std::vector<std::string> tips;
    BallDef cue;
    std::vector<BallDef> balls;        // object balls: all must be pocketed
    std::vector<BallDef> supporting;   // must not be pocketed
    std::vector<PocketDef> pockets;
    std::vector<WallDef> walls;
    std::vector<GapDef> gaps;
    std::vector<ObstacleDef> obstacles;
};

struct LevelParse {
    std::optional<LevelData> level;
    std::string error;  // "<file>: <field>: <reason>" when refused
};

/// Reads and validates a level file. Never throws.
LevelParse LoadLevelFile(const std::string& path);
/// Same for text already in memory; `file` is used in messages.
LevelParse ParseLevel(const std::string& text, const std::string& file);

}  // namespace lumen::levels
