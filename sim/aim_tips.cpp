/*
 * Turns a sweep's results into a one-sentence aiming tip and reads such a sentence back.
 * SuggestAimTip collects the centres of winning stretches, drops those TipHolds refuses on the
 * sweep's grid, and on a moving table has TipHasSlack simulate shots around the named moment.
 * FormatAimTip and ParseAimTip share FirstMover and Moment, so the wording there is also the
 * format that is parsed.
 */
#include "sim/aim_tips.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "game/aim/ShootReference.h"
#include "sim/shot_simulation.h"

namespace lumen::solver {

namespace {

struct Mover {
    const char* what;
    bool horizontal;
};

// The first thing that swings names the moment (the sweep's period is the slowest swing; the
// generated tables move one thing only).
std::optional<Mover> FirstMover(const levels::LevelData& l) {
    using levels::Motion;
    for (const auto& p : l.pockets)
        if (p.motion == Motion::HORIZONTAL || p.motion == Motion::VIRTICAL) return Mover{"the pocket", p.motion == Motion::HORIZONTAL};
    for (const auto& o : l.obstacles)
        if (o.motion == Motion::HORIZONTAL || o.motion == Motion::VIRTICAL)
            return Mover{o.kind == "wall" ? "the wall" : o.kind == "slide" ? "the slide" : o.kind == "spring" ? "the spring" : "the swirl",
                         o.motion == Motion::HORIZONTAL};
    return std::nullopt;
}

std::string Moment(const Mover& m, int phase) {
    const char* plus = m.horizontal ? "right" : "up";
    const char* minus = m.horizontal ? "left" : "down";
    const char* plusEnd = m.horizontal ? "right" : "top";
    const char* minusEnd = m.horizontal ? "left" : "bottom";
    const std::string who = m.what;
    switch (phase) {
        case 0: return who + " crosses the middle moving " + plus;
        case 2: return who + " is at its " + plusEnd + " end";
        case 4: return who + " crosses the middle moving " + minus;
        default: return who + " is at its " + minusEnd + " end";
    }
}

// The angle is wrapped and looked up at the nearest grid index; a missing or empty row is no win.
// With a step of 0.5 and 720 angles, -0.2 becomes 359.8, then index 720, which the modulo turns
// into 0.
bool RowWins(const SweepResult& r, size_t row, float angle) {
    if (row >= r.outcomes.size() || r.outcomes[row].empty()) return false;
    const size_t n = r.outcomes[row].size();
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    return r.outcomes[row][static_cast<size_t>(std::lround(a / r.step)) % n] == Outcome::Win;
}

}  // namespace

std::string FormatAimTip(const levels::LevelData& level, const AimTip& tip) {
    std::string text = "Aim at " + ShootReference::FormatAngle(tip.angle) + " on the readout";
    if (tip.phase)
        if (auto m = FirstMover(level)) text += " and let go when " + Moment(*m, *tip.phase);
    return text + ".";
}

// The first tip that matches is used. Its phase is found by building the four phrases again and
// searching the text for them, and stays unset when nothing swings or no phrase is there.
std::optional<AimTip> ParseAimTip(const levels::LevelData& level, const std::vector<std::string>& tips) {
    static const std::regex kAim("Aim at (-?[0-9]+\\.[0-9])\u00B0");
    for (const std::string& t : tips) {
        std::smatch m;
        if (!std::regex_search(t, m, kAim)) continue;
        AimTip tip;
        const float readout = std::stof(m[1].str());
        // The readout may be negative: -12.5 becomes 347.5, which keeps the angle in the sweep's
        // range.
        tip.angle = readout < 0 ? readout + 360.0f : readout;
        if (auto mover = FirstMover(level))
            for (int phase : {0, 2, 4, 6})
                if (t.find(Moment(*mover, phase)) != std::string::npos) tip.phase = phase;
        return tip;
    }
    return std::nullopt;
}

bool TipHolds(const SweepResult& r, const AimTip& tip) {
    for (size_t row = 0; row < r.outcomes.size(); ++row) {
        if (tip.phase && row != static_cast<size_t>(*tip.phase)) continue;
        // All three angles must win in the same row. With a step of 0.1, a tip of 12.3 reads the
        // cells of 12.1, 12.3 and 12.5.
        if (RowWins(r, row, tip.angle) && RowWins(r, row, tip.angle - 0.2f) && RowWins(r, row, tip.angle + 0.2f)) return true;
    }
    return false;
}

bool TipHasSlack(const levels::LevelData& level, const SweepResult& r, const AimTip& tip, double slack) {
    if (!tip.phase || slack <= 0) return true;
    const size_t row = static_cast<size_t>(*tip.phase);
    // A negative release means as early as the table allows, which gives no time to shift, so such
    // a row fails.
    if (row >= r.releases.size() || r.releases[row] < 0) return false;
    for (double d : {-slack, -slack / 2, slack / 2, slack}) {
        const double at = r.releases[row] + d;
        if (at < 0 || SimulateShot(level, tip.angle, at).outcome != Outcome::Win) return false;
    }
    return true;
}

std::optional<AimTip> SuggestAimTip(const levels::LevelData& level, const SweepResult& r, double slack) {
    const bool moves = r.outcomes.size() > 1 && FirstMover(level).has_value();
    // Every stretch's centre that holds, the longest first.
    std::vector<std::pair<int, AimTip>> candidates;
    for (size_t row = 0; row < r.outcomes.size(); ++row) {
        if (moves && row % 2 != 0) continue;  // a moment a player can see: the middle or an end
        const auto& outcomes = r.outcomes[row];
        const size_t n = outcomes.size();
        // Stretches of wins in this row (joined across 0 degrees).
        for (size_t i = 0; i < n; ++i) {
            // Only a win whose left neighbour is no win opens a stretch, so one that crosses 0 is
            // counted once, from its part below 360.
            if (outcomes[i] != Outcome::Win || outcomes[(i + n - 1) % n] == Outcome::Win) continue;
            size_t len = 0;
            while (len < n && outcomes[(i + len) % n] == Outcome::Win) ++len;
            // With a step of 0.1, five wins from index 3598 have their middle at 3600, so the
            // centre is 360 and wraps to 0.
            const float centre = std::fmod((static_cast<float>(i) + static_cast<float>(len - 1) * 0.5f) * r.step, 360.0f);
            AimTip tip{std::round(centre * 10.0f) / 10.0f, moves ? std::optional<int>(static_cast<int>(row)) : std::nullopt};
            if (tip.angle >= 360.0f) tip.angle -= 360.0f;
            if (TipHolds(r, tip)) candidates.emplace_back(static_cast<int>(len), tip);
        }
    }
    // Equal lengths keep row and angle order, so the same sweep lists its candidates the same way.
    // The slack check comes last because it may simulate four shots for each candidate.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [len, tip] : candidates)
        if (!moves || TipHasSlack(level, r, tip, slack)) return tip;
    return std::nullopt;
}

float WidestRange(const SweepResult& r) {
    const WinRange* widest = r.Widest();
    return widest ? widest->Width() + r.step : 0.0f;
}

}  // namespace lumen::solver
