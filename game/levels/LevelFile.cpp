// Level files: strict reading. Every refusal names the file, the field and the reason.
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

// The obstacle kinds the game knows; each reads its own parameters.
using ObstacleReader = std::function<void(Reader&, ObstacleDef&)>;
const std::map<std::string, ObstacleReader>& ObstacleKinds() {
    static const std::map<std::string, ObstacleReader> kinds{};
    return kinds;
}

void CheckInside(const LevelData& l, Vec2 p, float margin, const std::string& field, const char* what) {
    const float hx = l.tableSize.x * 0.5f - margin, hy = l.tableSize.y * 0.5f - margin;
    if (std::abs(p.x) > hx || std::abs(p.y) > hy) {
        std::ostringstream why;
        why << what << " lies outside the table (" << p.x << ", " << p.y << "; the table spans ±" << hx << " by ±" << hy
            << " for it)";
        throw Refused{field, why.str()};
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
        it->second(o, d);
        o.Done();
        l.obstacles.push_back(d);
    }
    r.Done();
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
