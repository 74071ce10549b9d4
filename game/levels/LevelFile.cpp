// Level files: strict reading. Every refusal names the file, the field and the reason.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/levels/LevelData.h"
#include "platform/printable.h"

namespace lumen::levels {

namespace {

using json = nlohmann::json;

// Thrown to give up on a level at the first fault and caught only in ParseLevel. It does not
// derive from std::exception, so ParseLevel needs a handler of its own for it.
struct Refused {
    std::string field, reason;
};

// Limits that keep one file from taking the game down: a table holds a handful of each, and
// every count below is far above what a level needs.
constexpr size_t kMaxFileBytes = 1 << 20;
// Applies to each ball list on its own: up to 16 object balls and, besides them, up to 16
// supporting ones.
constexpr size_t kMaxBalls = 16;
constexpr size_t kMaxPockets = 16;
constexpr size_t kMaxWalls = 32;
constexpr size_t kMaxObstacles = 32;
constexpr size_t kMaxGaps = 16;
constexpr size_t kMaxTips = 10;
constexpr size_t kMaxStars = 3;
// Counted in bytes as std::string stores them, so text with multi-byte characters reaches the
// limit with fewer characters. It bounds the name and each tip.
constexpr size_t kMaxTextBytes = 400;
constexpr float kMaxTurn = 360.0f;      // degrees either way
constexpr float kMaxStarTime = 600.0f;  // seconds
constexpr size_t kMaxMessageBytes = 300;


// Called before a list's elements are read, so an oversized list is refused without building
// anything from it. Exactly `most` entries still pass.
void CheckCount(const std::string& field, size_t count, size_t most, const char* what) {
    if (count > most)
        throw Refused{field, std::to_string(count) + " " + what + "; a level has at most " + std::to_string(most)};
}

// Words for the "expected ..., found ..." messages. The integer, unsigned and floating types all
// fall to the default.
std::string Kind(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "a number";
    }
}

/// A JSON number as the float the game keeps; one that a float cannot hold is refused here,
/// before the conversion (which would not be defined), never later by the physics.
float ToFloat(const json& v, const std::string& field) {
    // Integers in the file are converted too, so 7 and 7.0 give the same float.
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw Refused{field, "not a finite number"};
    // A double reaches far beyond a float: 1e39 is a finite double but exceeds the largest float,
    // about 3.4e38, and is refused here.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw Refused{field, "too large a number"};
    return static_cast<float>(d);
}

/// Walks one JSON object, remembering which members were read so unknown ones are refused.
class Reader {
public:
    // Keeps a reference to the JSON, not a copy, so the parsed document must outlive the Reader.
    // An empty path marks the top level, whose fields are then named without a leading dot.
    Reader(const json& j, std::string path) : m_J(j), m_Path(std::move(path)) {
        if (!j.is_object()) throw Refused{m_Path.empty() ? "(top level)" : m_Path, "expected an object, found " + Kind(j)};
    }
    std::string Field(const std::string& key) const { return m_Path.empty() ? key : m_Path + "." + key; }
    bool Has(const std::string& key) const { return m_J.contains(key); }

    const json* Get(const std::string& key) {
        // Marked as seen even when the key is absent. That does no harm, because Done walks the
        // members the file has, not this set.
        m_Seen.insert(key);
        auto it = m_J.find(key);
        return it == m_J.end() ? nullptr : &*it;
    }
    // A default covers only an absent key. A key that is present but null, or a string, is
    // refused, so a mistake in the file never turns silently into the default.
    float Number(const std::string& key, std::optional<float> def = std::nullopt) {
        const json* v = Get(key);
        if (!v) {
            if (def) return *def;
            throw Refused{Field(key), "missing"};
        }
        if (!v->is_number()) throw Refused{Field(key), "expected a number, found " + Kind(*v)};
        return ToFloat(*v, Field(key));
    }
    std::string String(const std::string& key, std::optional<std::string> def = std::nullopt) {
        const json* v = Get(key);
        if (!v) {
            if (def) return *def;
            throw Refused{Field(key), "missing"};
        }
        if (!v->is_string()) throw Refused{Field(key), "expected a string, found " + Kind(*v)};
        return v->get<std::string>();
    }
    const json& List(const std::string& key, bool required) {
        // Static because the function returns a reference: an absent optional list has no element
        // in the document to refer to, and a local array would be gone by the time the caller
        // loops over it.
        static const json empty = json::array();
        const json* v = Get(key);
        if (!v) {
            if (required) throw Refused{Field(key), "missing"};
            return empty;
        }
        if (!v->is_array()) throw Refused{Field(key), "expected a list, found " + Kind(*v)};
        return *v;
    }
    // The child Reader tracks its own members under the longer path, so "width" inside "table" is
    // reported as "table.width". This object's Done does not look inside the child; the caller
    // must call Done on the child as well.
    Reader Object(const std::string& key) {
        const json* v = Get(key);
        if (!v) throw Refused{Field(key), "missing"};
        return Reader(*v, Field(key));
    }
    // Call it after the last read of the object, since a field not yet asked for counts as
    // unknown. It is what catches a misspelt optional field: without it, "amplitud" would be
    // ignored and the amplitude would quietly stay at 2.
    void Done() const {
        for (auto it = m_J.begin(); it != m_J.end(); ++it)
            if (!m_Seen.count(it.key())) throw Refused{Field(PrintableText(it.key())), "unknown field"};
    }

private:
    const json& m_J;
    std::string m_Path;
    std::set<std::string> m_Seen;
};

// An absent motion means NONE. The names are matched exactly, including case, and must keep the
// spelling of the enumeration.
Motion ReadMotion(Reader& r) {
    static const std::map<std::string, Motion> kMotions{
        {"NONE", Motion::NONE}, {"HORIZONTAL", Motion::HORIZONTAL}, {"VIRTICAL", Motion::VIRTICAL}, {"CIRLCE", Motion::CIRLCE}};
    const std::string m = r.String("motion", "NONE");
    auto it = kMotions.find(m);
    if (it == kMotions.end()) throw Refused{r.Field("motion"), "unknown motion \"" + PrintableText(m) + "\" (NONE, HORIZONTAL, VIRTICAL or CIRLCE)"};
    return it->second;
}

// Braces evaluate left to right, so when both coordinates are missing the message names x.
Vec2 ReadXY(Reader& r) { return {r.Number("x"), r.Number("y")}; }

// Shrinks the table by margin on every side and tests the point against that; the edge itself is
// allowed. For a table 7 wide and a ball's margin of 0.25, x may run from -3.25 to 3.25. Needs
// l.tableSize to be set already.
void CheckInside(const LevelData& l, Vec2 p, float margin, const std::string& field, const char* what) {
    const float hx = l.tableSize.x * 0.5f - margin, hy = l.tableSize.y * 0.5f - margin;
    if (std::abs(p.x) > hx || std::abs(p.y) > hy) {
        std::ostringstream why;
        why << what << " lies outside the table (" << p.x << ", " << p.y << "; the table spans ±" << hx << " by ±" << hy
            << " for it)";
        throw Refused{field, why.str()};
    }
}

std::string Num(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

/// A number in [lo, hi] (or its default when absent and there is one).
float NumberIn(Reader& r, const std::string& key, std::optional<float> def, float lo, float hi) {
    // The limits are floats and so is the value, so a file's 0.05 meets a limit of 0.05f exactly
    // and passes. A default goes through the same test and must therefore lie in the range.
    const float v = r.Number(key, def);
    if (v < lo || v > hi) throw Refused{r.Field(key), "must be between " + Num(lo) + " and " + Num(hi)};
    return v;
}

// An empty width or height makes that field mandatory, as for walls; slides and springs pass
// defaults. Both sides share one range, and the rotation may be left out.
void ReadBox(Reader& r, ObstacleDef& d, std::optional<float> width, std::optional<float> height, float lo, float hi) {
    d.size = {NumberIn(r, "width", width, lo, hi), NumberIn(r, "height", height, lo, hi)};
    d.rotation = NumberIn(r, "rotation", 0.0f, -kMaxTurn, kMaxTurn);
}

// The obstacle kinds the game knows; each reads its own parameters (position and motion are
// common to all and read before).
using ObstacleReader = std::function<void(Reader&, ObstacleDef&, const LevelData&)>;
// The map is built once and stays put, so the find and end calls in Read, made through separate
// calls, yield iterators of the same map. To add a kind, add an entry that reads all its own
// fields: the ones it leaves unread are refused by Done.
const std::map<std::string, ObstacleReader>& ObstacleKinds() {
    static const std::map<std::string, ObstacleReader> kinds{
        {"wall", [](Reader& r, ObstacleDef& d, const LevelData&) { ReadBox(r, d, std::nullopt, std::nullopt, 0.05f, 14.0f); }},
        {"slide",
         [](Reader& r, ObstacleDef& d, const LevelData&) {
             ReadBox(r, d, 0.8f, 1.8f, 0.3f, 6.0f);
             // No default here, unlike the slide's size: a slide must state its multiplier. 0 is
             // allowed.
             d.speedMultiplier = NumberIn(r, "speedMultiplier", std::nullopt, 0.0f, 5.0f);
         }},
        {"spring",
         [](Reader& r, ObstacleDef& d, const LevelData&) {
             // Each shape reads only its own fields, so a radius on a STRIGHT spring or a width on
             // a ROUND one stays unread and is refused as unknown by Done.
             const std::string type = r.String("type", "STRIGHT");
             if (type == "STRIGHT") {
                 d.springType = SpringType::STRIGHT;
                 ReadBox(r, d, 1.2f, 0.4f, 0.1f, 6.0f);
             } else if (type == "ROUND") {
                 // Round: a bumper; width, height and rotation are no field of it.
                 d.springType = SpringType::ROUND;
                 d.radius = NumberIn(r, "radius", 0.4f, 0.1f, 1.5f);
                 d.duration = NumberIn(r, "duration", 0.2f, 0.01f, 2.0f);
             } else {
                 throw Refused{r.Field("type"), "unknown spring type \"" + PrintableText(type) + "\" (STRIGHT or ROUND)"};
             }
             d.speedMultiplier = NumberIn(r, "speedMultiplier", std::nullopt, 0.0f, 5.0f);
         }},
        {"teleport",
         [](Reader& r, ObstacleDef& d, const LevelData& l) {
             // The pad must be wider than a ball: the ball is swallowed when it reaches the rim.
             d.radius = NumberIn(r, "radius", 0.4f, kBallRadius + 0.05f, 1.0f);
             d.interval = NumberIn(r, "interval", 0.3f, 0.05f, 3.0f);
             Reader e = r.Object("exit");
             d.exit = ReadXY(e);
             // The exit is an object of its own, so the obstacle's Done would not notice a stray
             // member in it.
             e.Done();
             CheckInside(l, d.exit, kBallRadius, r.Field("exit"), "the teleporter's exit");
             // A ball let out on the pad (anywhere on its swing) would be swallowed again at once.
             const float swing = d.motion == Motion::HORIZONTAL || d.motion == Motion::VIRTICAL ? d.amplitude : 0.0f;
             // The swing is added as a plain distance in every direction, not just along the
             // motion. With radius 0.4 a still pad needs its exit at least 0.4 + 0.25 = 0.65 from
             // the centre; with a horizontal amplitude of 2 it needs 2.65, even straight above.
             if ((d.exit - d.position).Length() < d.radius + kBallRadius + swing)
                 throw Refused{r.Field("exit"), "lies on the teleporter's own pad; a ball let out there is swallowed again"};
         }},
    };
    return kinds;
}

// The aim's cast starts one unit from the cue ball's centre in every direction, a ball's radius
// wide: nothing it could hit may lie inside that ring, or the path would start inside a collider
// (a contact marker on the rail's wood). Swinging obstacles are checked along their swing.
constexpr float kAimStart = 1.0f;

// Turns the point back by the box's angle, so the box lies square to the axes, then measures how
// far the point overshoots each half side. A point inside gives 0. For a 2 x 1 box at the origin
// and the point (2, 0) the distance is 1; with the box turned by 90 degrees the point becomes (0,
// -2) and the distance 1.5.
float DistanceToBox(Vec2 p, Vec2 centre, Vec2 size, float degrees) {
    const float a = -degrees * kDeg2Rad;
    const Vec2 d = p - centre;
    const Vec2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    const float ox = std::max(0.0f, std::abs(local.x) - size.x * 0.5f), oy = std::max(0.0f, std::abs(local.y) - size.y * 0.5f);
    return std::sqrt(ox * ox + oy * oy);
}

// Compares the cue ball's centre with the surface of everything around it; each must be at least 1
// + 0.25 = 1.25 away. It runs once the whole level is read, and the first thing found too near
// ends the reading.
void CheckAimClearance(const LevelData& l) {
    const float clear = kAimStart + kBallRadius;
    const Vec2 c = l.cue.position;
    auto refuse = [&](const std::string& what, float distance) {
        throw Refused{"cue", "the cue ball stands " + Num(distance) + " from " + what + "; the aim needs " + Num(clear) +
                                 " clear all round it"};
    };
    const float hx = l.tableSize.x * 0.5f, hy = l.tableSize.y * 0.5f;
    // Distances from the cue ball's centre to the four sides. On a table 7 wide, a cue ball at x =
    // 2.5 is 1.0 from the right rail and is refused. Gaps make no difference: each side counts
    // along its full length.
    const std::pair<float, const char*> rails[] = {
        {hx - c.x, "the right rail"}, {c.x + hx, "the left rail"}, {hy - c.y, "the top rail"}, {c.y + hy, "the bottom rail"}};
    for (auto [d, name] : rails)
        if (d < clear) refuse(name, d);
    auto checkBalls = [&](const std::vector<BallDef>& balls, const char* key) {
        for (size_t i = 0; i < balls.size(); ++i) {
            // Less the other ball's radius, to reach its surface: two centres must be at least 1.5
            // apart.
            const float d = (balls[i].position - c).Length() - kBallRadius;
            if (d < clear) refuse(std::string(key) + "[" + std::to_string(i) + "]", d);
        }
    };
    checkBalls(l.balls, "balls");
    checkBalls(l.supporting, "supporting");
    for (size_t i = 0; i < l.walls.size(); ++i) {
        const WallDef& w = l.walls[i];
        const float d = DistanceToBox(c, w.position, w.size, w.rotation);
        if (d < clear) refuse("walls[" + std::to_string(i) + "]", d);
    }
    for (size_t i = 0; i < l.obstacles.size(); ++i) {
        const ObstacleDef& o = l.obstacles[i];
        const Vec2 swing = o.motion == Motion::HORIZONTAL ? Vec2{o.amplitude, 0}
                           : o.motion == Motion::VIRTICAL ? Vec2{0, o.amplitude}
                                                          : Vec2{};
        float nearest = 1e9f;
        // Tries 17 places from one end of the swing to the other and keeps the nearest; an
        // amplitude of 2 puts them 0.25 apart. With no swing all 17 are the same place.
        for (int k = -8; k <= 8; ++k) {
            const Vec2 at = o.position + swing * (static_cast<float>(k) / 8.0f);
            const bool round = o.kind == "teleport" || (o.kind == "spring" && o.springType == SpringType::ROUND);
            nearest = std::min(nearest, round ? (c - at).Length() - o.radius : DistanceToBox(c, at, o.size, o.rotation));
        }
        // For round obstacles the distance turns negative when the cue ball's centre lies inside,
        // so the message shows 0 instead.
        if (nearest < clear) refuse("obstacles[" + std::to_string(i) + "] (" + o.kind + ")", std::max(0.0f, nearest));
    }
}

// A ball that stands on a pocket drops in at the first step, before any shot: a golden one wins
// the level untouched, a violet or the cue ball loses it. Each ball must stand clear of every
// pocket's hole (a ball's radius beyond the hole's rim), along the pocket's whole swing.
constexpr float kPocketClear = kPocketRadius + kBallRadius;

// Projects p onto the line through a and b and clamps the result to the segment. For p (3, 1) and
// a segment from (-2, 0) to (2, 0), t is 20 / 16 = 1.25, clamped to 1, so the distance is taken to
// the end (2, 0) and is about 1.41. When a and b coincide, t is 0, which avoids dividing by zero.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    float t = length2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).Length();
}

void CheckBallsOffPockets(const LevelData& l) {
    auto check = [&](Vec2 ball, const std::string& field, const char* what) {
        for (size_t i = 0; i < l.pockets.size(); ++i) {
            const PocketDef& p = l.pockets[i];
            const Vec2 swing = p.motion == Motion::HORIZONTAL ? Vec2{p.amplitude, 0}
                               : p.motion == Motion::VIRTICAL ? Vec2{0, p.amplitude}
                                                              : Vec2{};
            // Swing end to swing end, so every place the pocket's centre passes on a straight
            // swing is covered; a still pocket shrinks to a point. For a pocket at (0, 4) with a
            // horizontal amplitude of 2, a ball at (1.5, 3.5) is 0.5 away, less than the 0.67
            // needed, and is refused.
            const float d = DistanceToSegment(ball, p.position - swing, p.position + swing);
            if (d < kPocketClear)
                throw Refused{field, std::string(what) + " lies " + Num(d) + " from the centre of pockets[" + std::to_string(i) + "]" +
                                         (swing.Length() > 0 ? " on its swing" : "") + "; it needs " + Num(kPocketClear) +
                                         " or it drops in before any shot"};
        }
    };
    check(l.cue.position, "cue", "the cue ball");
    for (size_t i = 0; i < l.balls.size(); ++i) check(l.balls[i].position, "balls[" + std::to_string(i) + "]", "the ball");
    for (size_t i = 0; i < l.supporting.size(); ++i)
        check(l.supporting[i].position, "supporting[" + std::to_string(i) + "]", "the supporting ball");
}

// Reads the whole level or throws Refused at the first fault; a half-read level never leaves the
// function. The order matters: the table size comes first because positions and gaps are measured
// against it, and the balls come before the pockets, whose number depends on them.
LevelData Read(const json& root, const std::string& file) {
    LevelData l;
    l.file = file;
    Reader r(root, "");
    l.name = r.String("name", "");
    if (l.name.size() > kMaxTextBytes) throw Refused{"name", "longer than " + std::to_string(kMaxTextBytes) + " bytes"};
    {
        Reader t = r.Object("table");
        l.tableSize = {t.Number("width"), t.Number("height")};
        if (l.tableSize.x < 2 || l.tableSize.y < 2 || l.tableSize.x > 8.5f || l.tableSize.y > 14.0f)
            throw Refused{"table", "size must be between 2 x 2 and 8.5 x 14 world units"};
        const json& gaps = t.List("gaps", false);
        CheckCount(t.Field("gaps"), gaps.size(), kMaxGaps, "gaps");
        static const std::map<std::string, GapDef::Side> kSides{
            {"top", GapDef::Side::Top}, {"bottom", GapDef::Side::Bottom}, {"left", GapDef::Side::Left}, {"right", GapDef::Side::Right}};
        for (size_t i = 0; i < gaps.size(); ++i) {
            Reader g(gaps[i], t.Field("gaps[" + std::to_string(i) + "]"));
            GapDef d;
            const std::string side = g.String("side");
            auto it = kSides.find(side);
            if (it == kSides.end()) throw Refused{g.Field("side"), "unknown side \"" + PrintableText(side) + "\" (top, bottom, left or right)"};
            d.side = it->second;
            // Along the side: x for top and bottom, y for left and right.
            const bool alongX = d.side == GapDef::Side::Top || d.side == GapDef::Side::Bottom;
            // Gap ends are measured from the middle of the side: on the top of a table 7 wide they
            // run from -3.5 to 3.5.
            const float half = (alongX ? l.tableSize.x : l.tableSize.y) * 0.5f;
            d.from = NumberIn(g, "from", std::nullopt, -half, half);
            d.to = NumberIn(g, "to", std::nullopt, -half, half);
            // Equal ends are refused too, so a stored gap has a positive length and its ends are
            // in rising order.
            if (d.to <= d.from) throw Refused{g.Field("to"), "must be greater than from"};
            g.Done();
            l.gaps.push_back(d);
        }
        t.Done();
    }
    l.shootForce = r.Number("shootForce", 14.0f);
    if (l.shootForce <= 0 || l.shootForce > 60) throw Refused{"shootForce", "must be above 0 and at most 60 units per second"};

    const json& stars = r.List("stars", false);
    // Fewer than three pass here, and an absent list leaves starTimes empty. The times keep the
    // order of the file.
    CheckCount("stars", stars.size(), kMaxStars, "star times");
    for (size_t i = 0; i < stars.size(); ++i) {
        const std::string field = "stars[" + std::to_string(i) + "]";
        if (!stars[i].is_number()) throw Refused{field, "expected a number, found " + Kind(stars[i])};
        const float v = ToFloat(stars[i], field);
        // Tested again after the conversion to float, because a tiny positive double can become 0
        // as a float.
        if (!(v > 0) || v > kMaxStarTime)
            throw Refused{field, "must be a positive number of seconds, at most " + Num(kMaxStarTime)};
        l.starTimes.push_back(v);
    }
    const json& tips = r.List("tips", false);
    CheckCount("tips", tips.size(), kMaxTips, "tips");
    for (size_t i = 0; i < tips.size(); ++i) {
        const std::string field = "tips[" + std::to_string(i) + "]";
        if (!tips[i].is_string()) throw Refused{field, "expected a string, found " + Kind(tips[i])};
        // Looks at the string in place, so an overlong tip is refused before it is copied.
        if (tips[i].get_ref<const std::string&>().size() > kMaxTextBytes)
            throw Refused{field, "longer than " + std::to_string(kMaxTextBytes) + " bytes"};
        l.tips.push_back(tips[i].get<std::string>());
    }

    {
        Reader c = r.Object("cue");
        l.cue.position = ReadXY(c);
        c.Done();
        CheckInside(l, l.cue.position, kBallRadius, "cue", "the cue ball");
    }
    // One reader for both ball lists. Each ball must lie wholly on the table, hence the margin of
    // a ball's radius, and is reported by its index, such as "balls[2]".
    auto readBalls = [&](const std::string& key, std::vector<BallDef>& out, bool required, const char* what, const char* plural) {
        const json& list = r.List(key, required);
        CheckCount(key, list.size(), kMaxBalls, plural);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string field = key + "[" + std::to_string(i) + "]";
            Reader b(list[i], field);
            BallDef d{ReadXY(b)};
            b.Done();
            CheckInside(l, d.position, kBallRadius, field, what);
            out.push_back(d);
        }
    };
    readBalls("balls", l.balls, true, "the ball", "object balls");
    // Being required only proves that the list is there; an empty one gets past List and is
    // stopped here.
    if (l.balls.empty()) throw Refused{"balls", "a level needs at least one object ball"};
    readBalls("supporting", l.supporting, false, "the supporting ball", "supporting balls");

    const json& pockets = r.List("pockets", true);
    CheckCount("pockets", pockets.size(), kMaxPockets, "pockets");
    // Supporting balls do not count, as they must stay out of the pockets. Three object balls with
    // two pockets could never be finished.
    if (pockets.size() < l.balls.size())
        throw Refused{"pockets", "each pocket takes one ball: " + std::to_string(l.balls.size()) + " object balls need at least as many pockets"};
    for (size_t i = 0; i < pockets.size(); ++i) {
        const std::string field = "pockets[" + std::to_string(i) + "]";
        Reader p(pockets[i], field);
        PocketDef d;
        d.position = ReadXY(p);
        d.motion = ReadMotion(p);
        // Read even when the motion is NONE, so that a still pocket may carry these fields without
        // their being refused as unknown.
        d.amplitude = NumberIn(p, "amplitude", 2.0f, 0.0f, 8.0f);
        d.frequency = NumberIn(p, "frequency", 5.0f, 0.0f, 20.0f);
        p.Done();
        // No margin: only the centre has to be on the table, so a pocket on the very edge or in a
        // corner is accepted.
        CheckInside(l, d.position, 0.0f, field, "the pocket");
        l.pockets.push_back(d);
    }

    const json& walls = r.List("walls", false);
    CheckCount("walls", walls.size(), kMaxWalls, "walls");
    for (size_t i = 0; i < walls.size(); ++i) {
        const std::string field = "walls[" + std::to_string(i) + "]";
        Reader w(walls[i], field);
        WallDef d;
        d.position = ReadXY(w);
        CheckInside(l, d.position, 0.0f, field, "the wall");
        d.size = {w.Number("width"), w.Number("height")};
        if (d.size.x <= 0 || d.size.y <= 0) throw Refused{w.Field("width"), "a wall needs a positive width and height"};
        if (d.size.x > 14.0f) throw Refused{w.Field("width"), "must be at most 14 (the longest table)"};
        if (d.size.y > 14.0f) throw Refused{w.Field("height"), "must be at most 14 (the longest table)"};
        d.rotation = NumberIn(w, "rotation", 0.0f, -kMaxTurn, kMaxTurn);
        w.Done();
        l.walls.push_back(d);
    }

    const json& obstacles = r.List("obstacles", false);
    CheckCount("obstacles", obstacles.size(), kMaxObstacles, "obstacles");
    for (size_t i = 0; i < obstacles.size(); ++i) {
        Reader o(obstacles[i], "obstacles[" + std::to_string(i) + "]");
        ObstacleDef d;
        d.kind = o.String("kind");
        // The kind is looked up before anything else, since it decides which other fields are
        // valid.
        auto it = ObstacleKinds().find(d.kind);
        if (it == ObstacleKinds().end()) throw Refused{o.Field("kind"), "unknown obstacle kind \"" + PrintableText(d.kind) + "\""};
        d.position = ReadXY(o);
        CheckInside(l, d.position, 0.0f, o.Field("x"), "the obstacle");
        d.motion = ReadMotion(o);
        d.amplitude = NumberIn(o, "amplitude", 2.0f, 0.0f, 8.0f);
        d.frequency = NumberIn(o, "frequency", 5.0f, 0.0f, 20.0f);
        // A swing must keep the obstacle's centre on the table.
        const Vec2 swing = d.motion == Motion::HORIZONTAL ? Vec2{d.amplitude, 0}
                           : d.motion == Motion::VIRTICAL ? Vec2{0, d.amplitude}
                                                          : Vec2{};
        // Testing both ends is enough: the table is a rectangle, so a straight path between two
        // points on it stays on it. On a table 7 wide, an obstacle at x = 2 swinging by 2 would
        // reach 4, beyond 3.5, and is refused. With no swing both tests repeat the one for the
        // position.
        CheckInside(l, d.position + swing, 0.0f, o.Field("amplitude"), "the obstacle's swing");
        CheckInside(l, d.position - swing, 0.0f, o.Field("amplitude"), "the obstacle's swing");
        // Must run after the position, motion and amplitude are in d, because the teleporter
        // checks its exit against them, and before o.Done, because it marks the fields of its kind
        // as read.
        it->second(o, d, l);
        o.Done();
        l.obstacles.push_back(d);
    }
    r.Done();
    // These two compare parts with one another, so they come after all lists are filled.
    CheckAimClearance(l);
    CheckBallsOffPockets(l);
    return l;
}

// Where a file that is not valid JSON goes wrong: the byte, and the field being read there when
// the parser got that far (a number too large for a double is refused while it is read, so
// without this the message could not say which field holds it).
struct SyntaxError {
    std::string field, reason;
};

// Follows the parser through a broken text and keeps a stack with one frame for each open object
// or list. When parse_error comes, the stack spells out the path to the fault. Each callback but
// that one returns true, which tells the parser to go on.
class SyntaxLocator : public nlohmann::json_sax<json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        // Counts the object in its parent list before its own frame goes on the stack, so an open
        // container is already part of its parent's count; parse_error relies on this.
        Value();
        m_Frames.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& k) override {
        // Overwritten by each new key, so the frame holds the last key read in that object.
        if (!m_Frames.empty()) m_Frames.back().key = k;
        return true;
    }
    bool end_object() override { return Pop(); }
    bool start_array(std::size_t) override {
        Value();
        m_Frames.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override { return Pop(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
        // The value that failed was not counted yet: in a list it is the next element.
        std::string field;
        for (size_t i = 0; i < m_Frames.size() && field.size() <= 80; ++i) {
            const Frame& f = m_Frames[i];
            const bool last = i + 1 == m_Frames.size();
            // In the innermost list the failing value is not counted, so its index is the count:
            // in [1, 1e999] that is 1. In an outer list the open child is counted, so the index is
            // one less: for a bad x in the second ball, the balls list has count 2 and the path
            // becomes "balls[1].x".
            if (f.list) field += "[" + std::to_string(last ? f.count : f.count - 1) + "]";
            else if (!f.key.empty()) field += (field.empty() ? "" : ".") + PrintableText(f.key);
        }
        m_Error.field = PrintableText(field, 80);  // a path hundreds of lists deep stays short
        // 406 is the JSON library's id for a number that overflows; the text around it may be
        // perfectly valid, so it gets a message of its own.
        if (e.id == 406)
            m_Error.reason = "number too large (" + PrintableText(token, 24) + ")";
        else
            m_Error.reason = "not valid JSON at byte " + std::to_string(position);
        return false;
    }
    const SyntaxError& error() const { return m_Error; }

private:
    struct Frame {
        bool list;
        size_t count;
        std::string key;
    };
    bool Value() {
        if (!m_Frames.empty() && m_Frames.back().list) ++m_Frames.back().count;
        return true;
    }
    bool Pop() {
        if (!m_Frames.empty()) m_Frames.pop_back();
        return true;
    }
    std::vector<Frame> m_Frames;
    SyntaxError m_Error{{}, "not valid JSON"};
};

// Parses the text a second time, only after the normal parse has failed, so valid files do not pay
// for the bookkeeping. The parser's result is not needed: the locator holds the answer.
SyntaxError FindSyntaxError(const std::string& text) {
    SyntaxLocator locator;
    json::sax_parse(text, &locator);
    return locator.error();
}

}  // namespace

// The result holds either a level or an error, never both. Each failure passes through refuse,
// which clears the level and cuts the message to 300 bytes.
LevelParse ParseLevel(const std::string& text, const std::string& file) {
    LevelParse out;
    auto refuse = [&](const std::string& field, const std::string& reason) {
        out.level.reset();
        out.error = PrintableText(file + ": " + field + ": " + reason, kMaxMessageBytes);
    };
    // Checked before parsing, so an oversized text costs no JSON tree.
    if (text.size() > kMaxFileBytes) {
        refuse("(file)", "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB (a level file takes a few KiB)");
        return out;
    }
    try {
        // With exceptions off, bad JSON comes back as a discarded value, which leads to
        // FindSyntaxError for a message naming the field.
        json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (root.is_discarded()) {
            const SyntaxError e = FindSyntaxError(text);
            refuse(e.field.empty() ? "(file)" : e.field, e.reason);
            return out;
        }
        out.level = Read(root, file);
    } catch (const Refused& r) {
        refuse(r.field, r.reason);
    } catch (const std::exception& e) {
        // Takes what else the library or the reading may throw, such as running out of memory, so
        // that one level file cannot end the program.
        refuse("(file)", e.what());
    }
    return out;
}

LevelParse LoadLevelFile(const std::string& path) {
    // Binary, so line ends are not translated and the byte named in a syntax error is the byte in
    // the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, PrintableText(path + ": (file): cannot be read", kMaxMessageBytes)};
    // Read in small pieces until the end or just past the limit: enough to tell a file that is
    // too large without reading it all. (A buffer of the limit's size for every level, taken and
    // let go at start-up, made the C library keep all later mid-sized blocks on its heap: about
    // 2 MB more memory for the rest of the run.)
    std::string text;
    char piece[16 * 1024];
    // At exactly 1 MiB the loop reads once more; that is how a file of just the limit is told from
    // a longer one. The text therefore holds at most 1 MiB plus one 16 KiB piece, and ParseLevel
    // refuses it if it is over.
    while (in && text.size() <= kMaxFileBytes) {
        in.read(piece, static_cast<std::streamsize>(sizeof piece));
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // count; gcount tells how many there are. An empty file adds none and is refused later as
        // invalid JSON.
        text.append(piece, static_cast<size_t>(in.gcount()));
    }
    // Only bad means a real read error. The end of the file also stops the loop, but is the normal
    // way out.
    if (in.bad()) return {std::nullopt, PrintableText(path + ": (file): cannot be read", kMaxMessageBytes)};
    return ParseLevel(text, path);
}

}  // namespace lumen::levels
