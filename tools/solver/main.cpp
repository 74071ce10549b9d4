// lumen-solve LEVEL_FILE... [--step DEG] [--threads N] [--json] [--report] [--release T] [--suggest-tips]
//             [--adaptive]
// Fires one shot per angle on each level, with the game's own code, and reports which win.
// Exit: 0 every level has a winning angle, 1 some level has none, 2 bad arguments or files.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/aim/ShootReference.h"
#include "game/levels/LevelBuilder.h"
#include "sim/aim_tips.h"
#include "sim/sweep.h"
#include "tools/command_line.h"

using namespace lumen;

namespace {

// Far more threads than any machine has cores: each takes a thread's stack and a physics world.
constexpr int kMaxThreads = 1024;

// Filled by the command line parser in main. The initial values are what stays when an option is
// not given; threads 0 is passed on to the sweep as it is, and empty releases mean that no release
// time was asked for.
struct Args {
    std::vector<std::string> files;
    float step = 0.1f;
    int threads = 0;
    bool json = false;
    bool suggestTips = false;
    bool report = false;
    bool adaptive = false;
    std::vector<double> releases;
};

// Returns the exit code for bad input, so main can print the message and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "lumen-solve: %s\n", message.c_str());
    return 2;
}

// What stands on the table besides balls and pockets, for the report: "2 walls, slide".
std::string Furniture(const levels::LevelData& l) {
    // A vector searched in order, not a map, so the kinds print in the order they were first met:
    // walls, obstacles, pockets, then balls.
    std::vector<std::pair<std::string, int>> kinds;
    auto add = [&](const std::string& kind) {
        for (auto& k : kinds)
            if (k.first == kind) return void(++k.second);
        kinds.emplace_back(kind, 1);
    };
    for (size_t i = 0; i < l.walls.size(); ++i) add("wall");
    // Only motions other than NONE and CIRLCE earn the "moving" prefix, so one kind of obstacle
    // can appear under two entries, such as "2 kind, moving kind" with a plural s on the first.
    for (const auto& o : l.obstacles) add(o.motion == levels::Motion::NONE || o.motion == levels::Motion::CIRLCE ? o.kind : "moving " + o.kind);
    for (const auto& p : l.pockets)
        if (p.motion == levels::Motion::HORIZONTAL || p.motion == levels::Motion::VIRTICAL) add("moving pocket");
    if (!l.supporting.empty()) kinds.emplace_back("violet ball", static_cast<int>(l.supporting.size()));
    // A single ball is the normal table and is left out. With more, the count covers all of them:
    // two balls print as "2 golden balls".
    if (l.balls.size() > 1) kinds.emplace_back("golden ball", static_cast<int>(l.balls.size()));
    std::string out;
    for (const auto& [kind, n] : kinds) {
        if (!out.empty()) out += ", ";
        // A count of one prints the bare kind; larger counts get the number in front and an "s"
        // behind.
        out += n > 1 ? std::to_string(n) + " " + kind + "s" : kind;
    }
    return out.empty() ? "-" : out;
}

std::string Degrees(float a) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(a));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    CLI::App app("Fires one shot per angle on each level and reports which win.", "lumen-solve");
    app.add_option("LEVEL_FILE", args.files, "level files");
    app.add_option("--step", args.step, "degrees between shots")->check(tools::NumberIn(0.01, 90, "degrees, 0.01 to 90"));
    app.add_option("--threads", args.threads, "worker threads (default: every core)")
        ->check(tools::WholeIn(1, kMaxThreads, "a count of threads from 1 to " + std::to_string(kMaxThreads)));
    // allow_extra_args(false) makes each --release take exactly one value. Without it the vector
    // option would go on to take the arguments after it, such as a level file's name.
    app.add_option("--release", args.releases, "release time in seconds of game time (repeatable)")
        ->check(tools::NumberIn(0, 86400, "seconds of game time, 0 to 86400"))
        ->allow_extra_args(false);
    app.add_flag("--json", args.json, "per level results as JSON");
    app.add_flag("--report", args.report, "a table for designers");
    app.add_flag("--suggest-tips", args.suggestTips, "suggest a tip that wins 0.2 degrees either side");
    app.add_flag("--adaptive", args.adaptive, "a coarse pass refined where neighbours differ");
    // A value here means the run ends now with that exit code; an empty result means the arguments
    // are in args and work can go on.
    if (const auto exit = tools::Parse(app, argc, argv)) return *exit;
    if (args.files.empty()) return Fail("no level files given (usage: lumen-solve LEVEL_FILE... [--step DEG] [--threads N] [--json] [--report] [--adaptive])");

    std::vector<levels::LevelData> loaded;
    for (const auto& f : args.files) {
        levels::LevelParse parsed = levels::LoadLevelFile(f);
        if (!parsed.level) return Fail(parsed.error);
        // Moved out only after the check above, as a failed parse holds no level to take. One bad
        // file ends the run before any shot is fired.
        loaded.push_back(std::move(*parsed.level));
    }
    levels::DefineLayers();

    // The progress line redraws itself with a carriage return, which would clutter a redirected
    // log, so it is set up only when stderr is a terminal. Results go to stdout and do not mix
    // with it.
    const bool tty = isatty(STDERR_FILENO);
    // The ordered variant keeps keys in the order they are inserted below instead of sorting them
    // by name.
    nlohmann::ordered_json report = nlohmann::ordered_json::array();
    bool allSolvable = true;
    // One sweep over every level: its workers last the whole run.
    solver::SweepOptions opt;
    opt.step = args.step;
    opt.threads = args.threads;
    opt.releases = args.releases;
    opt.adaptive = args.adaptive;
    // The progress callback holds this string by reference, so it has to outlive the sweep.
    const std::string label = loaded.size() == 1 ? loaded.front().file : std::to_string(loaded.size()) + " levels";
    if (tty)
        opt.progress = [&label](size_t done, size_t total) {
            const int width = 30;
            // Bar cells to fill: 1800 of 3600 shots gives 30 * 1800 / 3600 = 15 marks and 15
            // spaces. An empty total counts as finished, which avoids dividing by zero. The width
            // must match the length of the string of marks printed below.
            const int filled = total ? static_cast<int>(width * done / total) : width;
            std::fprintf(stderr, "\r%-24.24s [%.*s%*s] %5.1f%%", label.c_str(), filled,
                         "##############################", width - filled, "",
                         total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0);
            if (done == total) std::fputc('\n', stderr);
            std::fflush(stderr);
        };
    const std::vector<solver::SweepResult> results = solver::SweepLevels(loaded, opt);
    for (const auto& level : loaded) {
        // The level's distance from the front of the vector is its index, and results are matched
        // to levels by that index. This works only while the loop variable is a reference into
        // loaded; a copy would have an unrelated address.
        const solver::SweepResult& r = results[static_cast<size_t>(&level - &loaded.front())];
        if (r.ranges.empty()) allSolvable = false;
        const auto robust = solver::RobustAngle(r);

        nlohmann::ordered_json j;
        j["level"] = level.file;
        j["solvable"] = !r.ranges.empty();
        j["releaseTimes"] = r.releases;
        auto ranges = nlohmann::ordered_json::array();
        for (const auto& w : r.ranges) ranges.push_back({{"from", w.from}, {"to", w.to}, {"releasesWon", w.releasesWon}});
        j["winRanges"] = ranges;
        j["name"] = level.name;
        j["winFraction"] = r.winFraction;
        j["widestRange"] = solver::WidestRange(r);
        const auto tip = solver::ParseAimTip(level, level.tips);
        // Three outcomes: true or false when the level's tips give an angle to test against this
        // sweep, null when they give none.
        j["tipRobust"] = tip ? nlohmann::ordered_json(solver::TipHolds(r, *tip)) : nlohmann::ordered_json(nullptr);
        j["bestAngle"] = r.bestAngle ? nlohmann::ordered_json(*r.bestAngle) : nlohmann::ordered_json(nullptr);
        j["seconds"] = r.seconds;
        j["shotsPerSecond"] = r.shotsPerSecond;
        j["shots"] = r.shots;
        // The key appears only when a suggestion was asked for and a robust angle exists, unlike
        // bestAngle, which is always present and may be null.
        if (args.suggestTips && robust)
            j["suggestedTip"] = "Aim at " + ShootReference::FormatAngle(*robust) + " on the readout.";
        // Filled whatever the output mode, because the band averages and the closing list of
        // unsolved levels read it back. Entry i belongs to loaded[i].
        report.push_back(j);

        // The table takes the place of the plain text, and --json alone silences both. With
        // --report and --json together, the table comes first and the JSON after it.
        if (args.report) {
            if (&level == &loaded.front())
                std::printf("%-5s  %-20s  %-30s  %9s  %8s  %s\n", "level", "name", "obstacles", "win %", "widest", "tip robust");
            const size_t index = static_cast<size_t>(&level - &loaded.front()) + 1;
            std::printf("%-5zu  %-20.20s  %-30.30s  %8.2f%%  %7.1f\u00B0  %s\n", index, level.name.c_str(), Furniture(level).c_str(),
                        100.0 * r.winFraction, static_cast<double>(solver::WidestRange(r)),
                        tip ? (solver::TipHolds(r, *tip) ? "yes" : "NO") : "no tip");
        } else if (!args.json) {
            std::printf("%s\n", level.file.c_str());
            if (r.ranges.empty()) std::printf("  NO WINNING ANGLE\n");
            // The plain degrees are printed as stored, while the readout pair is first brought
            // under a full turn: an end at 361.5 reads as 1.5. The release count is added only
            // when there were several to win at. The temporary strings behind the c_str() calls
            // live until the printf has returned.
            for (const auto& w : r.ranges)
                std::printf("  wins %s..%s deg (readout %s..%s)%s\n", Degrees(w.from).c_str(), Degrees(w.to).c_str(),
                            ShootReference::FormatAngle(std::fmod(w.from, 360.0f)).c_str(),
                            ShootReference::FormatAngle(std::fmod(w.to, 360.0f)).c_str(),
                            r.releases.size() > 1 ? (" at " + std::to_string(w.releasesWon) + "/" +
                                                     std::to_string(r.releases.size()) + " release times").c_str()
                                                  : "");
            std::printf("  win fraction %.4f", r.winFraction);
            if (r.bestAngle) std::printf(", best angle %s deg", Degrees(*r.bestAngle).c_str());
            std::printf("\n  %.2f s, %zu shots, %.0f shots/s\n", r.seconds, r.shots, r.shotsPerSecond);
            if (args.suggestTips) {
                if (robust) std::printf("  suggested tip: \"Aim at %s on the readout.\"\n", ShootReference::FormatAngle(*robust).c_str());
                else std::printf("  no angle is robust to +-0.2 deg: no tip suggested\n");
            }
        }
    }
    if (args.report) {
        // The ramp by bands of ten: each band should be tighter on average than the one before.
        for (size_t b = 0; b * 10 < loaded.size(); ++b) {
            // Averages one band and counts its levels in n, so a short last band divides by its
            // own size: 23 levels give 1-10, 11-20 and 21-23, the last over 3. The outer condition
            // ensures each band has at least one level.
            double sum = 0;
            size_t n = 0;
            for (size_t i = b * 10; i < std::min(loaded.size(), b * 10 + 10); ++i, ++n) sum += report[i]["winFraction"].get<double>();
            std::printf("levels %zu-%zu: mean win %.2f%%\n", b * 10 + 1, b * 10 + n, 100.0 * sum / static_cast<double>(n));
        }
    }
    // File names come from the command line and need not be UTF-8; JSON text must be, so
    // bytes that are not come out as U+FFFD instead of failing after the whole sweep.
    if (args.json)
        std::printf("%s\n", report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    // Goes to stderr in every mode, so JSON or a table piped from stdout stays intact.
    for (size_t i = 0; i < loaded.size(); ++i)
        if (!report[i]["solvable"].get<bool>()) std::fprintf(stderr, "lumen-solve: %s has no winning angle\n", loaded[i].file.c_str());
    return allSolvable ? 0 : 1;
}
