#include "game/levels/TableGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace lumen::levels {

namespace {

using ojson = nlohmann::ordered_json;

// The half-size of the table being laid out (set for each table by GenerateTable; one table is
// laid out at a time per thread; not engine state: set afresh for each table).
thread_local float gHalfW = 3.5f, gHalfH = 5.5f;
// A fast ball's contact lands a little short of touching: the line of centres of a real hit.
constexpr float kContact = 2 * kBallRadius - 0.015f;

struct IdeaText {
    TableIdea idea;
    const char* name;
    const char* tip;
};
constexpr std::array<IdeaText, kTableIdeaCount> kIdeas{{
    {TableIdea::Straight, "straight", "Roll the cue ball into the golden ball and knock it into a pocket."},
    {TableIdea::Cut, "cut", "Strike the golden ball off-centre and it leaves along the line between the two balls' centres."},
    {TableIdea::Bank, "bank", "The wall hides the golden ball: play the cue ball off a rail and let it come back."},
    {TableIdea::Slide, "slide", "A slide catches a rolling ball and sends it off along its arrows, faster."},
    {TableIdea::Spring, "spring", "A spring throws a ball back harder than it came in."},
    {TableIdea::Teleport, "teleport", "A ball that rolls onto the swirl comes out of the bright ring, going the same way."},
    {TableIdea::SwingingPocket, "swinging-pocket", "The pocket swings: pick your angle, then let go at the right moment."},
    {TableIdea::Supporting, "supporting", "Violet balls must stay on the table: sinking one loses the level."},
    {TableIdea::TwoBalls, "two-balls", "Both golden balls must drop in one shot: the cue ball glances off the first into the second."},
    {TableIdea::MovingWall, "moving-wall", "The wall swings across the way: let go when the path is clear."},
    {TableIdea::SlideAndSpring, "slide-and-spring", "The slide feeds the spring, and the spring turns the ball toward the pocket."},
    {TableIdea::ThreeBalls, "three-balls", "Three golden balls, one shot: the cue ball glances from one to the next, so strike each thinly."},
}};

float Deg(float radians) { return radians * 180.0f / kPi; }
Vec2 Dir(float degrees) { return {std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)}; }
Vec2 Rotate(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
ojson XY(Vec2 p) {
    // Two decimals: the file stays readable and reads back exactly as written.
    auto r = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
    return ojson{{"x", r(p.x)}, {"y", r(p.y)}};
}
double Tenths(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }
double Hundredths(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }
bool Inside(Vec2 p, float margin) { return std::abs(p.x) <= gHalfW - margin && std::abs(p.y) <= gHalfH - margin; }

// Where pockets may stand: the corners, the middle of the short rails and three places on each
// long rail.
std::vector<Vec2> PocketSlots() {
    const float cx = gHalfW - 0.35f, cy = gHalfH - 0.35f, sx = gHalfW - 0.3f, sy = gHalfH - 0.3f, side = gHalfH * 0.44f;
    return {{-cx, cy}, {cx, cy}, {-cx, -cy}, {cx, -cy}, {0, sy},     {0, -sy},
            {-sx, side}, {sx, side}, {-sx, 0}, {sx, 0}, {-sx, -side}, {sx, -side}};
}

/// A layout in progress: the parts of the level file, with the geometry the checks need.
struct Layout {
    Vec2 cue;
    std::vector<Vec2> balls, supporting;
    std::vector<ojson> pockets, obstacles;
    // Plain positions of the entries in `pockets`, for distance checks. Whoever adds a pocket must
    // add to both lists, as Pocket() does, or AddPockets may put another one on top of it.
    std::vector<Vec2> pocketAt;

    void Pocket(Vec2 p) {
        pockets.push_back(XY(p));
        pocketAt.push_back(p);
    }
    // Looks at the cue ball and the balls placed so far, not at pockets or obstacles, so the cue
    // and the golden balls must be set before it is asked.
    bool Clear(Vec2 p, float distance) const {
        auto far = [&](Vec2 q) { return (q - p).Length() >= distance; };
        if (!far(cue)) return false;
        for (Vec2 b : balls)
            if (!far(b)) return false;
        for (Vec2 b : supporting)
            if (!far(b)) return false;
        return true;
    }
};

/// A pocket slot `P`, the object ball `B` placed `reach` from it into the table, and the cue
/// ball placed to strike it toward the pocket with a cut of `cut` degrees from `distance` away.
struct Shot {
    // `travel` is the unit direction in which the cue ball rolls up to the contact, before it
    // glances off.
    Vec2 pocket, ball, cue, travel;
};
std::optional<Shot> CutShot(TableRandom& rng, Vec2 pocket, float reach, float cut, float distance) {
    const Vec2 inward = (Vec2{0, 0} - pocket).Normalized();
    // The ball sits within 35 degrees of the line from the pocket to the table's centre, which
    // keeps the way in from running along a rail.
    const Vec2 out = Rotate(inward, rng.Range(-35.0f, 35.0f));
    Shot s;
    s.pocket = pocket;
    s.ball = pocket + out * reach;
    const Vec2 toPocket = (pocket - s.ball).Normalized();
    // Where the cue ball's centre must be at the moment of impact: behind the ball, on the line
    // through the pocket. The object ball leaves along the line of centres, so arriving here sends
    // it to the pocket whatever the cut.
    const Vec2 contact = s.ball - toPocket * kContact;
    s.travel = Rotate(toPocket, cut);
    // `distance` is counted from the contact point, not from the ball. With a cut of 0, the cue
    // ball, the object ball and the pocket are in one line.
    s.cue = contact - s.travel * distance;
    // The cue ball gets the wider margin: it must start within 2.2 of the centre in x and 4.2 in
    // y.
    if (!Inside(s.ball, 0.6f) || !Inside(s.cue, 1.3f)) return std::nullopt;
    return s;
}

/// The cue ball placed to drive the ball at `ball` along `direction`, with a cut.
Vec2 CueFor(Vec2 ball, Vec2 direction, float cut, float distance) {
    const Vec2 contact = ball - direction * kContact;
    return contact - Rotate(direction, cut) * distance;
}

ojson Slide(Vec2 at, Vec2 towards, float multiplier) {
    const Vec2 d = (towards - at).Normalized();
    // A slide sends balls along its own up axis, and up at rotation 0 is 90 degrees, hence the
    // subtraction. A slide aimed straight right has an angle of 0 and gets rotation -90.
    return ojson{{"kind", "slide"}, {"x", XY(at)["x"]}, {"y", XY(at)["y"]}, {"rotation", std::round(Deg(std::atan2(d.y, d.x)) - 90.0f)},
                 {"speedMultiplier", Tenths(multiplier)}};
}

/// A straight spring `width` wide at `at`, facing so that a ball coming from `from` leaves
/// toward `towards`.
ojson Spring(Vec2 at, Vec2 from, Vec2 towards, float multiplier, float width) {
    const Vec2 in = (at - from).Normalized(), out = (towards - at).Normalized();
    const Vec2 n = (out - in).Normalized();
    return ojson{{"kind", "spring"}, {"x", XY(at)["x"]}, {"y", XY(at)["y"]},
                 {"rotation", std::round(Deg(std::atan2(n.y, n.x)) - 90.0f)}, {"width", Tenths(width)}, {"height", 0.35},
                 {"speedMultiplier", Tenths(multiplier)}};
}

/// Extra pockets from the free slots, away from the balls: more pockets forgive more.
void AddPockets(Layout& l, TableRandom& rng, int count) {
    std::vector<Vec2> slots = PocketSlots();
    // The tries are capped because the free slots may run out; the table then simply gets fewer
    // extra pockets than asked for.
    for (int tries = 0; tries < 40 && count > 0; ++tries) {
        const Vec2 p = slots[static_cast<size_t>(rng.Index(static_cast<int>(slots.size())))];
        bool ok = (p - l.cue).Length() > 1.8f;
        // This also rejects a slot that is already taken, as its distance to itself is 0.
        for (Vec2 q : l.pocketAt) ok = ok && (q - p).Length() > 1.0f;
        for (Vec2 b : l.supporting) ok = ok && (b - p).Length() > 1.0f;
        if (!ok) continue;
        l.Pocket(p);
        --count;
    }
}

Vec2 SlotFor(TableRandom& rng, bool upperHalf) {
    std::vector<Vec2> slots;
    // Five slots lie above y = 1, so the list is never empty and the index below stays valid.
    for (Vec2 p : PocketSlots())
        if (!upperHalf || p.y > 1.0f) slots.push_back(p);
    return slots[static_cast<size_t>(rng.Index(static_cast<int>(slots.size())))];
}

// One layout attempt; empty when the dice put something off the table.
std::optional<Layout> Attempt(TableRandom& rng, TableIdea idea, float d) {
    Layout l;
    const float cutMax = Lerp(8.0f, 50.0f, d);
    const float cut = rng.Range(-cutMax, cutMax);
    const float reach = Lerp(0.7f, 3.0f, d) * rng.Range(0.8f, 1.2f);
    const float distance = Lerp(1.6f, 4.5f, d) * rng.Range(0.8f, 1.2f);
    const int extraPockets = static_cast<int>(std::round(Lerp(4.0f, 0.0f, d) + rng.Range(0.0f, 1.0f)));

    switch (idea) {
        case TableIdea::Straight:
        case TableIdea::Cut:
        case TableIdea::Supporting:
        case TableIdea::SwingingPocket:
        case TableIdea::MovingWall:
        case TableIdea::Bank: {
            const bool swings = idea == TableIdea::SwingingPocket;
            Vec2 slot = SlotFor(rng, true);
            if (swings)
                slot = rng.Index(2) ? Vec2{rng.Range(-1.5f, 1.5f), gHalfH - 0.35f}
                                    : Vec2{rng.Index(2) ? gHalfW - 0.3f : 0.3f - gHalfW, rng.Range(-1.5f, 2.5f)};
            auto s = CutShot(rng, slot, idea == TableIdea::Straight ? rng.Range(0.6f, 1.2f) : reach,
                             idea == TableIdea::Straight ? rng.Range(-3.0f, 3.0f) : cut, distance);
            if (!s) return std::nullopt;
            l.cue = s->cue;
            l.balls.push_back(s->ball);
            if (swings) {
                const bool horizontal = std::abs(slot.y) > 5.0f;
                ojson p = XY(slot);
                p["motion"] = horizontal ? "HORIZONTAL" : "VIRTICAL";
                p["amplitude"] = Hundredths(Lerp(0.5f, 1.4f, d) * rng.Range(0.8f, 1.1f));
                p["frequency"] = Hundredths(rng.Range(1.2f, 2.4f));
                l.pockets.push_back(p);
                l.pocketAt.push_back(slot);
            } else {
                l.Pocket(slot);
            }
            if (idea == TableIdea::Bank || idea == TableIdea::MovingWall) {
                // A wall across the way from the cue ball to the golden ball.
                const Vec2 mid = (l.cue + s->ball) * 0.5f;
                const Vec2 along = (s->ball - l.cue).Normalized();
                ojson w{{"kind", "wall"}, {"x", XY(mid)["x"]}, {"y", XY(mid)["y"]}};
                if (idea == TableIdea::Bank) {
                    w["width"] = Tenths(Lerp(0.9f, 1.8f, d) * rng.Range(1.0f, 1.35f));
                    w["height"] = 0.3;
                    w["rotation"] = std::round(Deg(std::atan2(along.y, along.x)) - 90.0f);
                } else {
                    const bool horizontal = std::abs(along.y) > std::abs(along.x);
                    w["width"] = horizontal ? 1.4 : 0.3;
                    w["height"] = horizontal ? 0.3 : 1.4;
                    w["motion"] = horizontal ? "HORIZONTAL" : "VIRTICAL";
                    w["amplitude"] = Tenths(rng.Range(1.0f, 1.6f));
                    w["frequency"] = Tenths(rng.Range(1.2f, 2.2f));
                }
                l.obstacles.push_back(w);
            }
            if (idea == TableIdea::Supporting) {
                const int count = 1 + rng.Index(d > 0.5f ? 3 : 2);
                for (int k = 0, tries = 0; k < count && tries < 30; ++tries) {
                    // Near the golden ball's road or beside the pocket.
                    const float t = rng.Range(0.2f, 1.1f);
                    const Vec2 road = s->cue + (slot - s->cue) * t;
                    const Vec2 at = road + Rotate((slot - s->cue).Normalized(), 90.0f) * rng.Range(-1.2f, 1.2f);
                    if (!Inside(at, 0.4f) || !l.Clear(at, 0.75f) || (at - slot).Length() < 0.9f) continue;
                    l.supporting.push_back(at);
                    ++k;
                }
            }
            break;
        }
        case TableIdea::TwoBalls:
        case TableIdea::ThreeBalls: {
            // The cue ball cuts the first ball in and glances on, along the tangent, into the
            // next. With three, it cuts the second one too and glances on into the last, which
            // lies in line with a pocket on the rail ahead.
            const int count = idea == TableIdea::ThreeBalls ? 3 : 2;
            const float bigCut = (rng.Index(2) ? 1.0f : -1.0f) * rng.Range(25.0f, Lerp(40.0f, 55.0f, d));
            auto s = CutShot(rng, SlotFor(rng, true), Lerp(0.7f, 1.8f, d), bigCut, Lerp(1.6f, 3.0f, d));
            if (!s) return std::nullopt;
            l.cue = s->cue;
            l.balls = {s->ball};
            l.Pocket(s->pocket);
            Vec2 toPocket = (s->pocket - s->ball).Normalized();
            Vec2 contact = s->ball - toPocket * kContact;
            Vec2 travel = s->travel;
            for (int k = 1; k < count; ++k) {
                Vec2 tangent = travel - toPocket * (travel.x * toPocket.x + travel.y * toPocket.y);
                tangent = tangent.Normalized();
                const Vec2 next = contact + tangent * rng.Range(1.2f, 2.2f);
                // The last ball is struck full; one before it is cut on, so the cue ball goes on.
                const bool last = k == count - 1;
                const Vec2 drive = last ? tangent : Rotate(tangent, (rng.Index(2) ? 1.0f : -1.0f) * rng.Range(30.0f, 45.0f));
                const Vec2 ball = last ? next : next + drive * kContact;
                // Where the ball's road meets the rail, a pocket.
                float t = 100.0f;
                if (drive.x > 1e-3f) t = std::min(t, (gHalfW - 0.3f - ball.x) / drive.x);
                if (drive.x < -1e-3f) t = std::min(t, (0.3f - gHalfW - ball.x) / drive.x);
                if (drive.y > 1e-3f) t = std::min(t, (gHalfH - 0.3f - ball.y) / drive.y);
                if (drive.y < -1e-3f) t = std::min(t, (0.3f - gHalfH - ball.y) / drive.y);
                const Vec2 pocket = ball + drive * t;
                if (t > 4.0f || t < 0.6f || !Inside(ball, 0.5f) || !Inside(pocket, 0.0f)) return std::nullopt;
                for (Vec2 q : l.pocketAt)
                    if ((pocket - q).Length() < 1.2f) return std::nullopt;
                if (!l.Clear(ball, 0.8f)) return std::nullopt;
                l.balls.push_back(ball);
                l.Pocket(pocket);
                toPocket = drive;
                contact = next;
                travel = tangent;
            }
            break;
        }
        case TableIdea::Slide:
        case TableIdea::Teleport:
        case TableIdea::Spring:
        case TableIdea::SlideAndSpring: {
            const Vec2 pocket = SlotFor(rng, false);
            l.Pocket(pocket);
            // The obstacle that last turns the ball, and where the ball meets it from.
            // Forgiving tables put the device near the pocket; tight ones anywhere.
            Vec2 device{rng.Range(1.2f - gHalfW, gHalfW - 1.2f), rng.Range(2.0f - gHalfH, gHalfH - 2.0f)};
            if (d < 0.5f) device = pocket + (device - pocket).Normalized() * Lerp(2.0f, 4.5f, d * 2.0f) * rng.Range(0.9f, 1.2f);
            if ((device - pocket).Length() < 2.0f || !Inside(device, 1.0f)) return std::nullopt;
            const float mult = rng.Range(1.1f, 1.8f);
            Vec2 feed = device;  // where the golden ball must be driven
            if (idea == TableIdea::Slide) {
                l.obstacles.push_back(Slide(device, pocket, mult));
            } else if (idea == TableIdea::Spring || idea == TableIdea::SlideAndSpring) {
                Vec2 from = device + Dir(rng.Range(0.0f, 360.0f)) * Lerp(1.5f, 2.6f, d) * rng.Range(0.9f, 1.15f);
                if (!Inside(from, 0.8f)) return std::nullopt;
                l.obstacles.push_back(Spring(device, from, pocket, rng.Range(1.2f, 1.7f), Lerp(2.0f, 1.4f, d)));
                feed = from;
                if (idea == TableIdea::SlideAndSpring) {
                    // A slide at `from` that aims at the spring.
                    l.obstacles.push_back(Slide(from, device, 1.0f + rng.Range(0.0f, 0.6f)));
                }
            } else {  // Teleport: the pad here, the exit in line with the pocket
                const Vec2 toPocket = Dir(rng.Range(0.0f, 360.0f));
                const Vec2 exit = pocket - toPocket * rng.Range(1.6f, 3.0f);
                if (!Inside(exit, 0.6f) || (exit - device).Length() < 1.6f) return std::nullopt;
                l.obstacles.push_back(ojson{{"kind", "teleport"}, {"x", XY(device)["x"]}, {"y", XY(device)["y"]}, {"radius", 0.45},
                                            {"interval", 0.3}, {"exit", XY(exit)}});
                // The ball must reach the pad going the way it is to leave the exit.
                const Vec2 ball = device - toPocket * rng.Range(1.3f, 2.2f);
                l.balls.push_back(ball);
                l.cue = CueFor(ball, toPocket, cut * 0.6f, distance);
                break;
            }
            if (idea == TableIdea::Spring || idea == TableIdea::SlideAndSpring) {
                const Vec2 into = (device - feed).Normalized();
                if (idea == TableIdea::SlideAndSpring) {
                    // The golden ball rolls onto the slide from any side.
                    const Vec2 side = Dir(rng.Range(0.0f, 360.0f));
                    const Vec2 ball = feed + side * rng.Range(1.3f, 2.0f);
                    l.balls.push_back(ball);
                    l.cue = CueFor(ball, (feed - ball).Normalized(), cut * 0.5f, distance);
                } else {
                    const Vec2 ball = feed;
                    l.balls.push_back(ball);
                    l.cue = CueFor(ball, into, cut * 0.6f, distance);
                }
            } else {
                const Vec2 side = Dir(rng.Range(0.0f, 360.0f));
                const Vec2 ball = device + side * rng.Range(1.3f, 2.4f);
                l.balls.push_back(ball);
                l.cue = CueFor(ball, (device - ball).Normalized(), cut * 0.6f, distance);
            }
            break;
        }
    }
    for (Vec2 b : l.balls)
        if (!Inside(b, 0.45f)) return std::nullopt;
    AddPockets(l, rng, idea == TableIdea::TwoBalls || idea == TableIdea::ThreeBalls ? extraPockets / 2 : extraPockets);
    // No ball may start within a pocket's reach (nor a swinging pocket's sweep).
    auto nearPocket = [&](Vec2 b) {
        for (const ojson& p : l.pockets) {
            const Vec2 at{p["x"].get<float>(), p["y"].get<float>()};
            const bool swings = p.contains("motion");
            const float amplitude = swings ? p["amplitude"].get<float>() : 0.0f;
            const bool horizontal = swings && p["motion"] == "HORIZONTAL";
            for (int k = -4; k <= 4; ++k) {
                const float off = amplitude * static_cast<float>(k) / 4.0f;
                const Vec2 q = at + (horizontal ? Vec2{off, 0} : Vec2{0, off});
                if ((q - b).Length() < kPocketRadius + kBallRadius + 0.03f) return true;
            }
        }
        return false;
    };
    if (nearPocket(l.cue)) return std::nullopt;
    for (Vec2 b : l.balls)
        if (nearPocket(b)) return std::nullopt;
    for (Vec2 b : l.supporting)
        if (nearPocket(b)) return std::nullopt;
    return l;
}

// Distance from `p` to the segment a..b.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).Length();
}

// Shaped rails: solid cushions laid where they keep clear of every ball, every pocket and the
// roads between the cue ball and the balls (the straight lines the layout was built on).
void ShapeRails(Layout& l, TableRandom& rng, std::vector<ojson>& walls) {
    auto clear = [&](Vec2 centre, float halfLength, float rotation) {
        const Vec2 along = Dir(rotation) * halfLength;
        const Vec2 a = centre - along, b = centre + along;
        auto far = [&](Vec2 p, float d) { return SegmentDistance(p, a, b) >= d; };
        if (!far(l.cue, 1.45f)) return false;
        for (Vec2 p : l.balls)
            if (!far(p, 0.75f)) return false;
        for (Vec2 p : l.supporting)
            if (!far(p, 0.75f)) return false;
        for (const ojson& p : l.pockets) {
            // A swinging pocket all along its swing.
            const Vec2 at{p["x"].get<float>(), p["y"].get<float>()};
            const float amplitude = p.contains("motion") ? p["amplitude"].get<float>() : 0.0f;
            const Vec2 swing = p.contains("motion") && p["motion"] == "HORIZONTAL" ? Vec2{amplitude, 0} : Vec2{0, amplitude};
            for (int k = -4; k <= 4; ++k)
                if (!far(at + swing * (static_cast<float>(k) / 4.0f), 1.0f)) return false;
        }
        // The roads: a cushion across one would change the shot the table was built around.
        for (Vec2 p : l.balls)
            for (Vec2 q : {a, b, centre})
                if (SegmentDistance(q, l.cue, p) < 0.6f) return false;
        return true;
    };
    auto add = [&](Vec2 centre, float length, float rotation) {
        walls.push_back(ojson{{"x", XY(centre)["x"]}, {"y", XY(centre)["y"]}, {"width", Tenths(length)}, {"height", 0.3},
                              {"rotation", std::round(rotation)}});
    };
    // The corners without a pocket, cut off at 45 degrees.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const float cut = rng.Range(0.5f, 0.8f);
            const Vec2 centre{sx * (gHalfW - cut), sy * (gHalfH - cut)};
            const float rotation = sx * sy > 0 ? 135.0f : 45.0f;
            if (clear(centre, 0.9f, rotation)) add(centre, 1.8f, rotation);
        }
    // One short cushion from a long rail, square to it.
    const float side = rng.Index(2) ? 1.0f : -1.0f;
    const float y = rng.Range(-gHalfH * 0.5f, gHalfH * 0.5f);
    const float depth = rng.Range(0.6f, 1.1f);
    const Vec2 jut{side * (gHalfW - depth * 0.5f), y};
    if (clear(jut, depth * 0.5f + 0.15f, 0.0f)) walls.push_back(ojson{{"x", XY(jut)["x"]}, {"y", XY(jut)["y"]}, {"width", Tenths(depth)}, {"height", 0.3}});
}

ojson ToJson(const Layout& l, TableIdea idea, const std::string& name, const std::vector<ojson>& walls) {
    ojson j;
    j["name"] = name;
    j["table"] = ojson{{"width", Tenths(2 * gHalfW)}, {"height", Tenths(2 * gHalfH)}};
    j["shootForce"] = 14;
    j["stars"] = ojson::array({5, 8, 12});
    j["tips"] = ojson::array({IdeaTip(idea)});
    j["cue"] = XY(l.cue);
    ojson balls = ojson::array(), supporting = ojson::array();
    for (Vec2 b : l.balls) balls.push_back(XY(b));
    for (Vec2 b : l.supporting) supporting.push_back(XY(b));
    j["balls"] = balls;
    if (!supporting.empty()) j["supporting"] = supporting;
    j["pockets"] = l.pockets;
    if (!walls.empty()) j["walls"] = walls;
    if (!l.obstacles.empty()) j["obstacles"] = l.obstacles;
    return j;
}

}  // namespace

uint64_t TableRandom::Next() {
    // splitmix64
    uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float TableRandom::Range(float lo, float hi) {
    // Keeps the top 24 bits, as many as a float holds exactly, and divides by 2^24, so `unit`
    // stays below 1.
    const float unit = static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
    return lo + (hi - lo) * unit;
}

// A count of zero or less returns 0 and draws nothing, leaving the sequence where it was.
int TableRandom::Index(int count) { return count <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(count)); }

std::string_view IdeaName(TableIdea idea) {
    for (const auto& t : kIdeas)
        if (t.idea == idea) return t.name;
    return "straight";
}

std::string IdeaTip(TableIdea idea) {
    for (const auto& t : kIdeas)
        if (t.idea == idea) return t.tip;
    return {};
}

TableStyle VariedStyle(uint64_t seed) {
    static constexpr Vec2 kSizes[] = {{7.0f, 11.0f}, {6.0f, 10.0f}, {8.0f, 12.0f}, {6.0f, 12.0f}, {7.5f, 10.0f}, {6.5f, 11.5f}};
    TableRandom rng(seed ^ 0x5EEDC0DEull);
    TableStyle style;
    style.size = kSizes[static_cast<size_t>(rng.Index(static_cast<int>(std::size(kSizes))))];
    style.shapedRails = rng.Index(2) == 1;
    return style;
}

std::optional<GeneratedTable> GenerateTable(uint64_t seed, TableIdea idea, float difficulty, const TableStyle& style) {
    TableRandom rng(seed);
    difficulty = std::clamp(difficulty, 0.0f, 1.0f);
    gHalfW = std::clamp(style.size.x, 5.0f, 8.0f) * 0.5f;
    gHalfH = std::clamp(style.size.y, 8.0f, 13.0f) * 0.5f;
    for (int attempt = 0; attempt < 400; ++attempt) {
        auto layout = Attempt(rng, idea, difficulty);
        if (!layout) continue;
        std::vector<ojson> walls;
        if (style.shapedRails) ShapeRails(*layout, rng, walls);
        const std::string text = ToJson(*layout, idea, "Table", walls).dump(2);
        LevelParse parsed = ParseLevel(text, "generated table");
        if (!parsed.level) continue;  // too close for the aim, off the table...
        return GeneratedTable{std::move(*parsed.level), text};
    }
    return std::nullopt;
}

TableIdea RunIdea(uint64_t seed, int index) {
    static constexpr TableIdea kEarly[] = {TableIdea::Straight, TableIdea::Cut, TableIdea::Cut, TableIdea::Slide,
                                           TableIdea::Spring, TableIdea::Teleport};
    TableRandom rng(seed ^ (0xA5A5A5A5ull + static_cast<uint64_t>(index) * 7919ull));
    if (index < 5) return kEarly[static_cast<size_t>(rng.Index(index == 0 ? 2 : 6))];
    // After the first five, every idea but the plain straight shot once in each stretch of
    // eleven tables, in an order shuffled from the seed.
    std::array<TableIdea, 11> deck{TableIdea::Cut,      TableIdea::Bank,           TableIdea::Slide,     TableIdea::Spring,
                                   TableIdea::Teleport, TableIdea::SwingingPocket, TableIdea::Supporting, TableIdea::TwoBalls,
                                   TableIdea::MovingWall, TableIdea::SlideAndSpring, TableIdea::ThreeBalls};
    const int cycle = (index - 5) / static_cast<int>(deck.size());
    TableRandom shuffle(seed ^ (0x3C3C3C3Cull + static_cast<uint64_t>(cycle) * 104729ull));
    for (size_t i = deck.size() - 1; i > 0; --i) std::swap(deck[i], deck[static_cast<size_t>(shuffle.Index(static_cast<int>(i) + 1))]);
    return deck[static_cast<size_t>(index - 5) % deck.size()];
}

float RunDifficulty(int index) {
    const int band = std::max(0, index) / 5;
    return std::min(0.95f, 1.0f - std::exp(-0.45f * static_cast<float>(band)));
}

double RunTargetFraction(int index) {
    const int band = std::max(0, index) / 5;
    return std::max(0.004, 0.07 * std::pow(0.62, band));
}

TableStyle RunStyle(uint64_t seed, int index) {
    if (index < 10) return {};
    return VariedStyle(seed * 31ull + static_cast<uint64_t>(index));
}

}  // namespace lumen::levels
