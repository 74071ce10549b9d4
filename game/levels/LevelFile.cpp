// Level files: strict reading. Every refusal names the file, the field and the reason.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/levels/LevelData.h"

namespace lumen::levels {

namespace {

using json = nlohmann::json;

struct Refused {
    std::string field, reason;
};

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

/// Walks one JSON object, remembering which members were read so unknown ones are refused.
class Reader {
public:
    Reader(const json& j, std::string path) : m_J(j), m_Path(std::move(path)) {
        if (!j.is_object()) throw Refused{m_Path.empty() ? "(top level)" : m_Path, "expected an object, found " + Kind(j)};
    }
    std::string Field(const std::string& key) const { return m_Path.empty() ? key : m_Path + "." + key; }
    bool Has(const std::string& key) const { return m_J.contains(key); }

    const json* Get(const std::string& key) {
        m_Seen.insert(key);
        auto it = m_J.find(key);
        return it == m_J.end() ? nullptr : &*it;
    }
    float Number(const std::string& key, std::optional<float> def = std::nullopt) {
        const json* v = Get(key);
        if (!v) {
            if (def) return *def;
            throw Refused{Field(key), "missing"};
        }
        if (!v->is_number()) throw Refused{Field(key), "expected a number, found " + Kind(*v)};
        const double d = v->get<double>();
        if (!std::isfinite(d)) throw Refused{Field(key), "not a finite number"};
        return static_cast<float>(d);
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
        static const json empty = json::array();
        const json* v = Get(key);
        if (!v) {
            if (required) throw Refused{Field(key), "missing"};
            return empty;
        }
        if (!v->is_array()) throw Refused{Field(key), "expected a list, found " + Kind(*v)};
        return *v;
    }
    Reader Object(const std::string& key) {
        const json* v = Get(key);
        if (!v) throw Refused{Field(key), "missing"};
        return Reader(*v, Field(key));
    }
    void Done() const {
        for (auto it = m_J.begin(); it != m_J.end(); ++it)
            if (!m_Seen.count(it.key())) throw Refused{Field(it.key()), "unknown field"};
    }

private:
    const json& m_J;
    std::string m_Path;
    std::set<std::string> m_Seen;
};

Motion ReadMotion(Reader& r) {
    static const std::map<std::string, Motion> kMotions{
        {"NONE", Motion::NONE}, {"HORIZONTAL", Motion::HORIZONTAL}, {"VIRTICAL", Motion::VIRTICAL}, {"CIRLCE", Motion::CIRLCE}};
    const std::string m = r.String("motion", "NONE");
    auto it = kMotions.find(m);
    if (it == kMotions.end()) throw Refused{r.Field("motion"), "unknown motion \"" + m + "\" (NONE, HORIZONTAL, VIRTICAL or CIRLCE)"};
    return it->second;
}

Vec2 ReadXY(Reader& r) { return {r.Number("x"), r.Number("y")}; }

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
    const float v = r.Number(key, def);
    if (v < lo || v > hi) throw Refused{r.Field(key), "must be between " + Num(lo) + " and " + Num(hi)};
    return v;
}

void ReadBox(Reader& r, ObstacleDef& d, std::optional<float> width, std::optional<float> height, float lo, float hi) {
    d.size = {NumberIn(r, "width", width, lo, hi), NumberIn(r, "height", height, lo, hi)};
    d.rotation = r.Number("rotation", 0.0f);
}

// The obstacle kinds the game knows; each reads its own parameters (position and motion are
// common to all and read before).
using ObstacleReader = std::function<void(Reader&, ObstacleDef&, const LevelData&)>;
const std::map<std::string, ObstacleReader>& ObstacleKinds() {
    static const std::map<std::string, ObstacleReader> kinds{
        {"wall", [](Reader& r, ObstacleDef& d, const LevelData&) { ReadBox(r, d, std::nullopt, std::nullopt, 0.05f, 14.0f); }},
        {"slide",
         [](Reader& r, ObstacleDef& d, const LevelData&) {
             ReadBox(r, d, 0.8f, 1.8f, 0.3f, 6.0f);
             d.speedMultiplier = NumberIn(r, "speedMultiplier", std::nullopt, 0.0f, 5.0f);
         }},
        {"spring",
         [](Reader& r, ObstacleDef& d, const LevelData&) {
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
                 throw Refused{r.Field("type"), "unknown spring type \"" + type + "\" (STRIGHT or ROUND)"};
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
             e.Done();
             CheckInside(l, d.exit, kBallRadius, r.Field("exit"), "the teleporter's exit");
             // A ball let out on the pad (anywhere on its swing) would be swallowed again at once.
             const float swing = d.motion == Motion::HORIZONTAL || d.motion == Motion::VIRTICAL ? d.amplitude : 0.0f;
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

float DistanceToBox(Vec2 p, Vec2 centre, Vec2 size, float degrees) {
    const float a = -degrees * kDeg2Rad;
    const Vec2 d = p - centre;
    const Vec2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    const float ox = std::max(0.0f, std::abs(local.x) - size.x * 0.5f), oy = std::max(0.0f, std::abs(local.y) - size.y * 0.5f);
    return std::sqrt(ox * ox + oy * oy);
}

void CheckAimClearance(const LevelData& l) {
    const float clear = kAimStart + kBallRadius;
    const Vec2 c = l.cue.position;
    auto refuse = [&](const std::string& what, float distance) {
        throw Refused{"cue", "the cue ball stands " + Num(distance) + " from " + what + "; the aim needs " + Num(clear) +
                                 " clear all round it"};
    };
    const float hx = l.tableSize.x * 0.5f, hy = l.tableSize.y * 0.5f;
    const std::pair<float, const char*> rails[] = {
        {hx - c.x, "the right rail"}, {c.x + hx, "the left rail"}, {hy - c.y, "the top rail"}, {c.y + hy, "the bottom rail"}};
    for (auto [d, name] : rails)
        if (d < clear) refuse(name, d);
    auto checkBalls = [&](const std::vector<BallDef>& balls, const char* key) {
        for (size_t i = 0; i < balls.size(); ++i) {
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
        for (int k = -8; k <= 8; ++k) {
            const Vec2 at = o.position + swing * (static_cast<float>(k) / 8.0f);
            const bool round = o.kind == "teleport" || (o.kind == "spring" && o.springType == SpringType::ROUND);
            nearest = std::min(nearest, round ? (c - at).Length() - o.radius : DistanceToBox(c, at, o.size, o.rotation));
        }
        if (nearest < clear) refuse("obstacles[" + std::to_string(i) + "] (" + o.kind + ")", std::max(0.0f, nearest));
    }
}

LevelData Read(const json& root, const std::string& file) {
    LevelData l;
    l.file = file;
    Reader r(root, "");
    l.name = r.String("name", "");
    {
        Reader t = r.Object("table");
        l.tableSize = {t.Number("width"), t.Number("height")};
        if (l.tableSize.x < 2 || l.tableSize.y < 2 || l.tableSize.x > 8.5f || l.tableSize.y > 14.0f)
            throw Refused{"table", "size must be between 2 x 2 and 8.5 x 14 world units"};
        const json& gaps = t.List("gaps", false);
        static const std::map<std::string, GapDef::Side> kSides{
            {"top", GapDef::Side::Top}, {"bottom", GapDef::Side::Bottom}, {"left", GapDef::Side::Left}, {"right", GapDef::Side::Right}};
        for (size_t i = 0; i < gaps.size(); ++i) {
            Reader g(gaps[i], t.Field("gaps[" + std::to_string(i) + "]"));
            GapDef d;
            const std::string side = g.String("side");
            auto it = kSides.find(side);
            if (it == kSides.end()) throw Refused{g.Field("side"), "unknown side \"" + side + "\" (top, bottom, left or right)"};
            d.side = it->second;
            d.from = g.Number("from");
            d.to = g.Number("to");
            if (d.to <= d.from) throw Refused{g.Field("to"), "must be greater than from"};
            g.Done();
            l.gaps.push_back(d);
        }
        t.Done();
    }
    l.shootForce = r.Number("shootForce", 14.0f);
    if (l.shootForce <= 0 || l.shootForce > 60) throw Refused{"shootForce", "must be above 0 and at most 60 units per second"};

    const json& stars = r.List("stars", false);
    for (size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i].is_number()) throw Refused{"stars[" + std::to_string(i) + "]", "expected a number, found " + Kind(stars[i])};
        const float v = stars[i].get<float>();
        if (!(v > 0)) throw Refused{"stars[" + std::to_string(i) + "]", "must be a positive number of seconds"};
        l.starTimes.push_back(v);
    }
    const json& tips = r.List("tips", false);
    for (size_t i = 0; i < tips.size(); ++i) {
        if (!tips[i].is_string()) throw Refused{"tips[" + std::to_string(i) + "]", "expected a string, found " + Kind(tips[i])};
        l.tips.push_back(tips[i].get<std::string>());
    }

    {
        Reader c = r.Object("cue");
        l.cue.position = ReadXY(c);
        c.Done();
        CheckInside(l, l.cue.position, kBallRadius, "cue", "the cue ball");
    }
    auto readBalls = [&](const std::string& key, std::vector<BallDef>& out, bool required, const char* what) {
        const json& list = r.List(key, required);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string field = key + "[" + std::to_string(i) + "]";
            Reader b(list[i], field);
            BallDef d{ReadXY(b)};
            b.Done();
            CheckInside(l, d.position, kBallRadius, field, what);
            out.push_back(d);
        }
    };
    readBalls("balls", l.balls, true, "the ball");
    if (l.balls.empty()) throw Refused{"balls", "a level needs at least one object ball"};
    readBalls("supporting", l.supporting, false, "the supporting ball");

    const json& pockets = r.List("pockets", true);
    if (pockets.size() < l.balls.size())
        throw Refused{"pockets", "each pocket takes one ball: " + std::to_string(l.balls.size()) + " object balls need at least as many pockets"};
    for (size_t i = 0; i < pockets.size(); ++i) {
        const std::string field = "pockets[" + std::to_string(i) + "]";
        Reader p(pockets[i], field);
        PocketDef d;
        d.position = ReadXY(p);
        d.motion = ReadMotion(p);
        d.amplitude = p.Number("amplitude", 2.0f);
        d.frequency = p.Number("frequency", 5.0f);
        p.Done();
        CheckInside(l, d.position, 0.0f, field, "the pocket");
        l.pockets.push_back(d);
    }

    const json& walls = r.List("walls", false);
    for (size_t i = 0; i < walls.size(); ++i) {
        Reader w(walls[i], "walls[" + std::to_string(i) + "]");
        WallDef d;
        d.position = ReadXY(w);
        d.size = {w.Number("width"), w.Number("height")};
        d.rotation = w.Number("rotation", 0.0f);
        if (d.size.x <= 0 || d.size.y <= 0) throw Refused{w.Field("width"), "a wall needs a positive width and height"};
        w.Done();
        l.walls.push_back(d);
    }

    const json& obstacles = r.List("obstacles", false);
    for (size_t i = 0; i < obstacles.size(); ++i) {
        Reader o(obstacles[i], "obstacles[" + std::to_string(i) + "]");
        ObstacleDef d;
        d.kind = o.String("kind");
        auto it = ObstacleKinds().find(d.kind);
        if (it == ObstacleKinds().end()) throw Refused{o.Field("kind"), "unknown obstacle kind \"" + d.kind + "\""};
        d.position = ReadXY(o);
        CheckInside(l, d.position, 0.0f, o.Field("x"), "the obstacle");
        d.motion = ReadMotion(o);
        d.amplitude = NumberIn(o, "amplitude", 2.0f, 0.0f, 8.0f);
        d.frequency = NumberIn(o, "frequency", 5.0f, 0.0f, 20.0f);
        // A swing must keep the obstacle's centre on the table.
        const Vec2 swing = d.motion == Motion::HORIZONTAL ? Vec2{d.amplitude, 0}
                           : d.motion == Motion::VIRTICAL ? Vec2{0, d.amplitude}
                                                          : Vec2{};
        CheckInside(l, d.position + swing, 0.0f, o.Field("amplitude"), "the obstacle's swing");
        CheckInside(l, d.position - swing, 0.0f, o.Field("amplitude"), "the obstacle's swing");
        it->second(o, d, l);
        o.Done();
        l.obstacles.push_back(d);
    }
    r.Done();
    CheckAimClearance(l);
    return l;
}

}  // namespace

LevelParse ParseLevel(const std::string& text, const std::string& file) {
    LevelParse out;
    try {
        const json root = json::parse(text);
        out.level = Read(root, file);
    } catch (const Refused& r) {
        out.error = file + ": " + r.field + ": " + r.reason;
    } catch (const json::parse_error& e) {
        out.error = file + ": (file): not valid JSON at byte " + std::to_string(e.byte);
    } catch (const std::exception& e) {
        out.error = file + ": (file): " + e.what();
    }
    return out;
}

LevelParse LoadLevelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, path + ": (file): cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLevel(text.str(), path);
}

}  // namespace lumen::levels
