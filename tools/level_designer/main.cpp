// lumen-design --out DIR [--levels N] [--threads N] [--seed S]
// Lays out the shipped levels: for each place in the plan it generates tables around that
// place's idea, plays every angle with the solver until one lands at the difficulty the place
// wants (its widest winning range, what a player feels, with the win fraction kept near its
// band's), adds a tip that holds 0.2 degrees either side (and, on tables that move, 100 ms
// either side of the moment it names), and writes the set ordered from the widest to the
// tightest as level_01.json, level_02.json... A place that brings in an idea for the first time
// asks for a wider table than its neighbours, so no idea starts with a spike.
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
};

// The plan: which idea each place teaches, in rough teaching order (the set is sorted by the
// measured difficulty afterwards).
std::vector<TableIdea> Plan(int count) {
    using I = TableIdea;
    static const std::vector<I> kPlan{
        I::Straight, I::Straight, I::Cut, I::Cut, I::Slide, I::Spring, I::Teleport, I::Bank, I::Cut, I::Slide,
        I::Cut, I::Supporting, I::SwingingPocket, I::Bank, I::Spring, I::Teleport, I::Slide, I::Supporting, I::Cut, I::MovingWall,
        I::TwoBalls, I::SwingingPocket, I::SlideAndSpring, I::Supporting, I::Bank, I::Teleport, I::Spring, I::Cut, I::MovingWall, I::Slide,
        I::TwoBalls, I::Supporting, I::SwingingPocket, I::SlideAndSpring, I::Bank, I::Teleport, I::Spring, I::MovingWall, I::Cut, I::Slide,
        I::TwoBalls, I::Supporting, I::SwingingPocket, I::SlideAndSpring, I::Bank, I::Teleport, I::Spring, I::MovingWall, I::TwoBalls, I::Cut};
    std::vector<I> out;
    for (int i = 0; i < count; ++i) out.push_back(kPlan[static_cast<size_t>(i) % kPlan.size()]);
    return out;
}

struct Made {
    levels::GeneratedTable table;
    TableIdea idea;
    double fraction = 0;
    float widest = 0;
    solver::AimTip tip;
};

// Seconds either side of a tip's named moment at which its angle must still win.
constexpr double kTipSlack = 0.1;

bool TapWins(const solver::SweepResult& r) {
    for (const auto& row : r.outcomes)
        if (!row.empty() && row[0] == solver::Outcome::Win) return true;
    return false;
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
    const std::vector<TableIdea> plan = Plan(count);
    std::vector<Made> made;
    std::map<TableIdea, int> introduced;
    for (int i = 0; i < count; ++i) {
        // From about 9 % of angles on the first table down to about 0.3 % on the last; the widest
        // range from about 20 degrees down to about 0.8.
        const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        const double target = i == 0 ? 0.12 : 0.045 * std::pow(0.003 / 0.045, t);
        const TableIdea idea = plan[static_cast<size_t>(i)];
        // An idea's first table is a gentle one: half as wide again as its place would have it.
        const bool first = introduced[idea]++ == 0 && i > 0;
        const double wide = (i == 0 ? 20.0 : 14.0 * std::pow(0.8 / 14.0, t)) * (first ? 1.5 : 1.0);
        bool found = false;
        for (int attempt = 0; attempt < 400 && !found; ++attempt) {
            const double widen = attempt < 60 ? 1.0 : attempt < 160 ? 1.6 : 2.5;
            const float difficulty = static_cast<float>(std::clamp((first ? t * 0.7 : t) + (attempt % 7 - 3) * 0.06, 0.0, 1.0));
            auto table = levels::GenerateTable(seed * 1000003ull + static_cast<unsigned long long>(i) * 4099ull + attempt, idea,
                                               i == 0 ? 0.0f : difficulty);
            if (!table) continue;
            solver::SweepOptions coarse;
            coarse.step = 0.5f;
            coarse.threads = threads;
            const auto c = solver::Sweep(table->level, coarse);
            const double lo = i == 0 ? 0.085 : target / (2.0 * widen), hi = i == 0 ? 1.0 : target * 2.0 * widen;
            if (c.ranges.empty() || c.winFraction < lo || c.winFraction > hi) continue;
            const double coarseWidest = solver::WidestRange(c);
            // Some ideas never come that wide (a bank, a spring): late attempts take the fraction alone.
            if (attempt < 300 && (coarseWidest < wide / (1.5 * widen) || coarseWidest > wide * 1.5 * widen)) continue;
            solver::SweepOptions fine;
            fine.step = 0.1f;
            fine.threads = threads;
            const auto f = solver::Sweep(table->level, fine);
            if (i > 0 && TapWins(f)) continue;  // a tap without dragging must not win
            const auto tip = solver::SuggestAimTip(table->level, f, kTipSlack);
            if (!tip || solver::WidestRange(f) < 0.5f) continue;
            if (i == 0 && f.winFraction < 0.08) continue;
            made.push_back({std::move(*table), idea, f.winFraction, solver::WidestRange(f), *tip});
            std::fprintf(stderr, "place %2d %-16s fraction %.4f (wanted %.4f) widest %.1f (wanted %.1f), attempt %d\n", i + 1,
                         std::string(levels::IdeaName(idea)).c_str(), f.winFraction, target, static_cast<double>(made.back().widest),
                         wide, attempt);
            found = true;
        }
        if (!found) std::fprintf(stderr, "place %2d %s: nothing found\n", i + 1, std::string(levels::IdeaName(idea)).c_str());
    }
    // Widest first: the ramp a player feels. The tables' fractions follow their places closely
    // enough that each band of ten stays harder than the one before.
    std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
        return a.widest != b.widest ? a.widest > b.widest : a.fraction > b.fraction;
    });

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
        std::printf("%s  %-18s %-16s %.4f %5.1f\n", name, j["name"].get<std::string>().c_str(),
                    std::string(levels::IdeaName(m.idea)).c_str(), m.fraction, static_cast<double>(m.widest));
    }
    return made.size() == static_cast<size_t>(count) ? 0 : 1;
}
