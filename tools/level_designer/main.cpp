// lumen-design --out DIR [--levels N] [--threads N] [--seed S]
// Lays out the shipped levels: for each place in the plan it generates tables around that
// place's idea on that place's table, plays every angle with the solver until one lands at the
// widest winning range and share of winning shots the place wants, adds a tip that holds 0.2
// degrees either side (on moving tables also 0.1 s either side of the moment it names), and
// writes the set ordered from the widest range to the narrowest as level_01.json,
// level_02.json... An idea whose first table comes out narrower than its band's median is laid
// again until it is not.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/aim_tips.h"
#include "sim/shot_simulation.h"
#include "sim/sweep.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/TableGenerator.h"
#include "tools/command_line.h"

using namespace lumen;
using levels::TableIdea;

namespace {

const std::map<TableIdea, std::vector<const char*>> kNames{
    {TableIdea::Straight, {"First Light", "Straight Up", "Point Blank", "Opening Break"}},
    {TableIdea::Cut, {"Half Ball", "Thin Slice", "Quarter Cut", "Feather Touch", "Side Step", "Sliver", "Edge of Gold", "Fine Line", "Glancing Blow", "Whisker"}},
    {TableIdea::Bank, {"Off the Cushion", "Around the Wall", "Rail Runner", "Hidden Gold", "Blind Corner", "Second Angle", "Cushion Play"}},
    {TableIdea::Slide, {"Slipstream", "Fast Lane", "Conveyor", "Glide Path", "Express", "Tailwind"}},
    {TableIdea::Spring, {"Rebound", "Kickback", "Spring Loaded", "Bounce House", "Trampoline", "Coil"}},
    {TableIdea::Teleport, {"Wormhole", "Blink", "Other Side", "Shortcut", "Portal Run", "Far Door"}},
    {TableIdea::SwingingPocket, {"Pendulum", "Metronome", "Tick Tock", "Moving Target", "Sway", "Drift"}},
    {TableIdea::Supporting, {"Violet Guard", "Bystanders", "Crowded House", "Keep Clear", "Minefield", "Velvet Rope"}},
    {TableIdea::TwoBalls, {"Double Trouble", "Two for One", "Chain Reaction", "Pair Off", "Twin Drop", "Domino"}},
    {TableIdea::MovingWall, {"Gatekeeper", "Sliding Door", "Drawbridge", "Window", "Traffic", "Turnstile"}},
    {TableIdea::SlideAndSpring, {"Ricochet", "Relay", "Pinball", "Handoff", "Assembly Line", "Bank Shot Express"}},
    {TableIdea::ThreeBalls, {"Hat Trick", "Triple Play", "Three in a Row", "Clean Sweep", "Full House", "Treble"}},
};

/// One place of the set: the idea it teaches and the table it is laid on.
struct Place {
    TableIdea idea;
    levels::TableStyle style;
};

// The plan: which idea each place teaches, in teaching order (the set is sorted by the measured
// widest range afterwards). The first band teaches the plain shots on the standard table; the
// later bands mix every idea on tables of several sizes and rail shapes, with more of them
// asking for two or three golden balls.
std::vector<Place> Plan(int count) {
    using I = TableIdea;
    static const std::vector<I> kPlan{
        I::Straight, I::Straight, I::Cut, I::Cut, I::Cut, I::Supporting, I::SwingingPocket, I::Cut, I::Slide, I::Cut,
        I::Slide, I::Supporting, I::MovingWall, I::SwingingPocket, I::Cut, I::Teleport, I::Slide, I::Supporting, I::TwoBalls, I::Cut,
        I::Spring, I::Bank, I::Teleport, I::TwoBalls, I::MovingWall, I::Supporting, I::SwingingPocket, I::Spring, I::Slide, I::Bank,
        I::SlideAndSpring, I::TwoBalls, I::ThreeBalls, I::Teleport, I::Supporting, I::Spring, I::MovingWall, I::Bank, I::TwoBalls, I::Cut,
        I::TwoBalls, I::ThreeBalls, I::SlideAndSpring, I::Supporting, I::Bank, I::Teleport, I::Spring, I::MovingWall, I::TwoBalls, I::ThreeBalls};
    // Sizes that fit the screen, the standard one first.
    static constexpr Vec2 kSizes[] = {{7.0f, 11.0f}, {6.0f, 10.0f}, {8.0f, 12.0f}, {6.5f, 11.5f}, {7.5f, 10.0f}, {6.0f, 12.0f}};
    std::vector<Place> out;
    for (int i = 0; i < count; ++i) {
        Place p{kPlan[static_cast<size_t>(i) % kPlan.size()], {}};
        if (i >= 20) {
            p.style.size = kSizes[static_cast<size_t>(i * 7) % std::size(kSizes)];
            p.style.shapedRails = i % 3 != 0;
        } else if (i >= 14) {
            p.style.shapedRails = i % 2 == 0;
        }
        out.push_back(p);
    }
    return out;
}

struct Made {
    levels::GeneratedTable table;
    TableIdea idea;
    double fraction = 0;
    float widest = 0;
    solver::AimTip tip;
    size_t place = 0;
};

// Looks at the first entry of each row, the shot fired when the player taps without dragging. One
// winning row is enough, and an empty row counts as no win.
bool TapWins(const solver::SweepResult& r) {
    for (const auto& row : r.outcomes)
        if (!row.empty() && row[0] == solver::Outcome::Win) return true;
    return false;
}


// A tip a player can follow: on a still table the robust angle; on a moving one an angle that
// wins 0.2 degrees either side at the moment the tip names, and at that angle also when the
// player lets go up to 0.1 s early or late (and a whole swing later).
std::optional<solver::AimTip> PlayableTip(const levels::LevelData& level, const solver::SweepResult& f) {
    const auto period = solver::MotionPeriod(level);
    if (!period || f.outcomes.size() < 2) return solver::SuggestAimTip(level, f);
    struct Stretch {
        float centre;
        int row;
        size_t length;
    };
    std::vector<Stretch> stretches;
    for (int row : {2, 4, 6}) {
        if (static_cast<size_t>(row) >= f.outcomes.size()) continue;
        const auto& o = f.outcomes[static_cast<size_t>(row)];
        const size_t n = o.size();
        for (size_t i = 0; i < n; ++i) {
            if (o[i] != solver::Outcome::Win || o[(i + n - 1) % n] == solver::Outcome::Win) continue;
            size_t len = 0;
            while (len < n && o[(i + len) % n] == solver::Outcome::Win) ++len;
            const float centre = std::fmod((static_cast<float>(i) + static_cast<float>(len - 1) * 0.5f) * f.step, 360.0f);
            stretches.push_back({std::round(centre * 10.0f) / 10.0f, row, len});
        }
    }
    std::stable_sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.length > b.length; });
    for (const Stretch& s : stretches) {
        if (s.length < 5) break;
        const solver::AimTip tip{s.centre >= 360.0f ? s.centre - 360.0f : s.centre, s.row};
        if (!solver::TipHolds(f, tip)) continue;
        const double at = *period * s.row / 8.0;
        bool holds = true;
        for (double dt : {-0.1, -0.05, 0.05, 0.1, *period - 0.1, *period, *period + 0.1})
            holds = holds && solver::SimulateShot(level, tip.angle, at + dt).outcome == solver::Outcome::Win;
        if (holds) return tip;
    }
    return std::nullopt;
}

// Log-spaced from `first` at place 0 to `last` at place count - 1.
double Ramp(double first, double last, double t) { return first * std::pow(last / first, t); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) * 0.5;
}

/// Lays out place `i`: a table whose widest winning range lies within `tolerance` (a factor) of
/// `width` degrees (and under `cap`) and whose share of winning shots is near `fraction`.
std::optional<Made> MakePlace(size_t i, const Place& place, double width, double tolerance, double fraction, double t,
                              unsigned long long seed, int threads, int salt, double cap) {
    // When nothing lands inside the tolerance, the candidate nearest the wanted range.
    std::optional<Made> nearest;
    double nearestMiss = 1e9;
    for (int attempt = 0; attempt < 500; ++attempt) {
        const double widen = attempt < 80 ? 1.0 : attempt < 200 ? 1.3 : 1.7;
        const float difficulty = static_cast<float>(std::clamp(t + (attempt % 7 - 3) * 0.07, 0.0, 1.0));
        auto table = levels::GenerateTable(seed * 1000003ull + static_cast<unsigned long long>(i) * 4099ull +
                                               static_cast<unsigned long long>(salt) * 7777777ull + static_cast<unsigned long long>(attempt),
                                           place.idea, i == 0 ? 0.0f : difficulty, place.style);
        if (!table) continue;
        solver::SweepOptions coarse;
        coarse.step = 0.5f;
        coarse.threads = threads;
        const auto c = solver::Sweep(table->level, coarse);
        if (c.ranges.empty()) continue;
        const double cw = solver::WidestRange(c);
        if (c.winFraction < fraction / (2.5 * widen) || c.winFraction > fraction * 2.5 * widen) continue;
        // The coarse sweep sees a range to within a step either way.
        const bool near = cw + 0.5 >= width / (tolerance * widen) && cw - 0.5 <= width * tolerance * widen;
        const double coarseMiss = std::abs(std::log(std::max(cw, 0.5) / width));
        if (!near && (attempt < 250 || coarseMiss > nearestMiss)) continue;
        solver::SweepOptions fine;
        fine.step = 0.1f;
        fine.threads = threads;
        const auto f = solver::Sweep(table->level, fine);
        if (i > 0 && TapWins(f)) continue;  // a tap without dragging must not win
        if (i == 0 && f.winFraction < 0.08) continue;  // the first table forgives a wide miss
        const double fw = solver::WidestRange(f);
        if (fw < 0.6 || fw >= cap) continue;
        const bool inside = fw >= width / (tolerance * widen) && fw <= width * tolerance * widen;
        const double miss = std::abs(std::log(fw / width));
        if (!inside && miss >= nearestMiss) continue;
        const auto tip = PlayableTip(table->level, f);
        if (!tip) continue;
        if (!inside) {
            nearest = Made{std::move(*table), place.idea, f.winFraction, static_cast<float>(fw), *tip, i};
            nearestMiss = miss;
            continue;
        }
        std::fprintf(stderr, "place %2zu %-16s widest %5.1f (wanted %4.1f), fraction %.4f (wanted %.4f), %gx%g%s, attempt %d\n", i + 1,
                     std::string(levels::IdeaName(place.idea)).c_str(), fw, width, f.winFraction, fraction,
                     static_cast<double>(place.style.size.x), static_cast<double>(place.style.size.y),
                     place.style.shapedRails ? " shaped" : "", attempt);
        return Made{std::move(*table), place.idea, f.winFraction, static_cast<float>(fw), *tip, i};
    }
    if (nearest)
        std::fprintf(stderr, "place %2zu %-16s widest %5.1f (wanted %4.1f: the nearest found), fraction %.4f\n", i + 1,
                     std::string(levels::IdeaName(place.idea)).c_str(), static_cast<double>(nearest->widest), width, nearest->fraction);
    else
        std::fprintf(stderr, "place %2zu %s: nothing found for widest %.1f\n", i + 1, std::string(levels::IdeaName(place.idea)).c_str(), width);
    return nearest;
}

// The first place (the one that teaches the drag) first, then widest first; among equals, the
// more forgiving first.
void Order(std::vector<Made>& made) {
    std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
        if ((a.place == 0) != (b.place == 0)) return a.place == 0;
        if (std::abs(a.widest - b.widest) > 1e-3f) return a.widest > b.widest;
        return a.fraction > b.fraction;
    });
}

// Ideas whose first table in the order is narrower than its band's median, with that table's
// index and the band's median and widest.
struct Spike {
    size_t index;
    double median, widest;
};
std::vector<Spike> Spikes(const std::vector<Made>& made) {
    std::vector<Spike> out;
    std::map<TableIdea, bool> seen;
    for (size_t k = 0; k < made.size(); ++k) {
        if (seen[made[k].idea]) continue;
        seen[made[k].idea] = true;
        const size_t band = k / 10;
        std::vector<double> widths;
        for (size_t j = band * 10; j < std::min(made.size(), band * 10 + 10); ++j) widths.push_back(made[j].widest);
        const double median = Median(widths);
        if (made[k].widest + 1e-3 < median) out.push_back({k, median, *std::max_element(widths.begin(), widths.end())});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    int count = 50, threads = 0;
    unsigned long long seed = 1;
    CLI::App app("Lays out the shipped levels.", "lumen-design");
    app.add_option("--out", out, "folder the level files are written to")->required();
    app.add_option("--levels", count, "how many levels")->check(tools::WholeIn(1, 200, "a count of levels from 1 to 200"));
    app.add_option("--threads", threads, "worker threads (default: every core)")
        ->check(tools::WholeIn(1, 1024, "a count of threads from 1 to 1024"));
    app.add_option("--seed", seed, "generator seed")
        ->check(tools::WholeIn(0, std::numeric_limits<long long>::max(), "a whole number from 0"));
    if (const auto exit = tools::Parse(app, argc, argv)) return *exit;
    if (out.empty()) {
        std::fprintf(stderr, "lumen-design: --out: an empty folder name\n");
        return 2;
    }
    levels::DefineLayers();
    const std::vector<Place> plan = Plan(count);
    // The ramp a player feels: the widest winning range narrows evenly (log-spaced) from place
    // to place, and with it the share of winning shots. A place that brings in an idea for the
    // first time aims wider, at the range of a place a few steps earlier, so that the new idea
    // comes on a table at least as forgiving as the rest of its band.
    constexpr double kFirstWidth = 16.0, kLastWidth = 0.8;
    std::vector<Made> made;
    std::map<TableIdea, bool> introduced;
    for (int i = 0; i < count; ++i) {
        const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        const bool first = !introduced[plan[static_cast<size_t>(i)].idea];
        introduced[plan[static_cast<size_t>(i)].idea] = true;
        const double tw = first && i > 0 ? std::max(0.0, t - 3.0 / count) : t;
        const double width = i == 0 ? 20.0 : Ramp(kFirstWidth, kLastWidth, tw);
        const double fraction = i == 0 ? 0.12 : Ramp(0.045, 0.003, tw);
        // No table is wider than the first one.
        const double cap = made.empty() || made.front().place != 0 ? 1e9 : made.front().widest;
        if (auto m = MakePlace(static_cast<size_t>(i), plan[static_cast<size_t>(i)], width, i == 0 ? 3.0 : 1.3, fraction, t, seed,
                               threads, 0, cap))
            made.push_back(std::move(*m));
    }
    Order(made);
    // A new idea narrower than its band's median is laid again, between that median and the
    // band's widest, until none is (or a few rounds pass).
    for (int round = 1; round <= 4; ++round) {
        const auto spikes = Spikes(made);
        if (spikes.empty()) break;
        for (const Spike& s : spikes) {
            Made& m = made[s.index];
            const double width = (s.median + s.widest) * 0.5;
            std::fprintf(stderr, "place %2zu %s brings its idea in at %.1f under the band's median %.1f: laid again\n", m.place + 1,
                         std::string(levels::IdeaName(m.idea)).c_str(), static_cast<double>(m.widest), s.median);
            const double t = count > 1 ? static_cast<double>(m.place) / (count - 1) : 0.0;
            const double cap = made.front().place == 0 && m.place != 0 ? made.front().widest : 1e9;
            if (auto again = MakePlace(m.place, plan[m.place], width, 1.0 + (s.widest - s.median) / (2 * width) + 0.02,
                                       m.fraction * 1.3, t, seed, threads, round, cap))
                m = std::move(*again);
        }
        Order(made);
    }

    std::filesystem::create_directories(out);
    std::map<TableIdea, size_t> used;
    for (size_t k = 0; k < made.size(); ++k) {
        Made& m = made[k];
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(m.table.json);
        const auto& names = kNames.at(m.idea);
        j["name"] = names[used[m.idea]++ % names.size()];
        auto tips = nlohmann::ordered_json::array();
        if (k == 0) tips.push_back("Press anywhere on the table and drag around the cue ball to turn the stick; let go to shoot.");
        tips.push_back(levels::IdeaTip(m.idea));
        tips.push_back(solver::FormatAimTip(m.table.level, m.tip));
        j["tips"] = tips;
        char name[32];
        std::snprintf(name, sizeof name, "level_%02zu.json", k + 1);
        std::ofstream(std::filesystem::path(out) / name) << j.dump(2) << "\n";
        std::printf("%s  %-18s %-16s widest %5.1f  %.4f\n", name, j["name"].get<std::string>().c_str(),
                    std::string(levels::IdeaName(m.idea)).c_str(), static_cast<double>(m.widest), m.fraction);
    }
    for (const Spike& s : Spikes(made))
        std::fprintf(stderr, "level %zu brings in %s at %.1f, under its band's median %.1f\n", s.index + 1,
                     std::string(levels::IdeaName(made[s.index].idea)).c_str(), static_cast<double>(made[s.index].widest), s.median);
    return made.size() == static_cast<size_t>(count) ? 0 : 1;
}
