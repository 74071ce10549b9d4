// The solver plays shots with the game's own code: outcomes repeat exactly and match the game run
// from the command line; its reports give what a designer reads.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "content/main_scene.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"
#include "sim/aim_tips.h"
#include "sim/release_replay.h"
#include "sim/sweep.h"
#include "platform/arena/arena.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_levels.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

levels::LevelData Load(const fs::path& file) {
    auto parsed = levels::LoadLevelFile(file.string());
    EXPECT_TRUE(parsed.level) << parsed.error;
    return parsed.level ? *parsed.level : levels::LevelData{};
}

// What `lumen-drift --headless --level N --shot DEG --trace` reports: "win", "loss" or "", with
// the game time of that line.
std::string GameOutcome(int level, float degrees, std::string* at = nullptr, std::optional<double> release = {}) {
    const fs::path data = fs::temp_directory_path() / ("lumen-solver-test-" + std::to_string(::getpid()) + "-" + std::to_string(level) + "-" +
                                                       std::to_string(static_cast<int>(degrees * 10)) + "-" +
                                                       std::to_string(static_cast<int>(release.value_or(-1) * 1000)));
    char releaseArg[64] = "";
    if (release) std::snprintf(releaseArg, sizeof releaseArg, " --release %.17g", *release);
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-drift --headless --seconds 40 --trace --level " +
                            std::to_string(level) + " --shot " + std::to_string(degrees) + releaseArg + " --data-dir " +
                            data.string() + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    fs::remove_all(data);
    for (const char* result : {"win", "loss"}) {
        const size_t p = out.find(std::string("] ") + result + " level");
        if (p == std::string::npos) continue;
        const size_t open = out.rfind('[', p);
        if (at && open != std::string::npos) *at = out.substr(open + 1, p - open - 1);
        return result;
    }
    return "";
}

// The shipped level files in order, listed without an engine (test suites are made before main).
std::vector<fs::path> ShippedLevelFiles() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(LUMEN_ASSETS_DIR) / "levels", ec))
        if (entry.path().extension() == ".json" && entry.path().filename().string().starts_with("level_"))
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<size_t> ShippedLevelIndices() {
    std::vector<size_t> out(ShippedLevelFiles().size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = i;
    return out;
}

// One case per shipped level, so that ctest spreads the levels over the cores.
struct ShippedLevelTest : ::testing::TestWithParam<size_t> {};

TEST(SolverTest, TheLevelListWithoutAnEngineIsTheGamesOwn) {
    EXPECT_EQ(ShippedLevelFiles(), support::ShippedLevelPaths());
}

TEST_P(ShippedLevelTest, ShotsRepeatExactlyAndMatchTheGame) {
    levels::DefineLayers();
    const auto files = ShippedLevelFiles();
    const size_t i = GetParam();
    ASSERT_LT(i, files.size());
    {
        const levels::LevelData level = Load(files[i]);
        // One angle that should win (the level's widest range) and two that usually lose; the
        // sanitizer build, many times slower, checks the fixed angles only.
        std::vector<float> angles{90.0f, 225.0f};
#ifndef LUMEN_SANITIZED_BUILD
        solver::SweepOptions coarse;
        coarse.step = 1.0f;
        if (const auto sweep = solver::Sweep(level, coarse); sweep.bestAngle) angles.push_back(*sweep.bestAngle);
#endif
        for (float a : angles) {
            const auto first = solver::SimulateShot(level, a, std::nullopt);
            const auto second = solver::SimulateShot(level, a, std::nullopt);
            EXPECT_EQ(first.outcome, second.outcome) << files[i] << " at " << a;
            EXPECT_EQ(first.frames, second.frames) << files[i] << " at " << a;
            const std::string expected = first.outcome == solver::Outcome::Win    ? "win"
                                         : first.outcome == solver::Outcome::Loss ? "loss"
                                                                                  : "";
            std::string at;
            EXPECT_EQ(GameOutcome(static_cast<int>(i), a, &at), expected) << files[i] << " at " << a;
            if (first.outcome != solver::Outcome::Undecided) {
                // The same frame: the game's trace time is the solver's decision time.
                char solverAt[32];
                std::snprintf(solverAt, sizeof solverAt, "%.3f", first.decidedAt);
                EXPECT_EQ(at, solverAt) << files[i] << " at " << a;
            }
        }
    }
}

// On a table that moves, the solver skips what only the eye needs while it waits for a late
// release (the predicted path following the swing); the game draws it. Both must still decide
// the same outcome on the same frame.
TEST(SolverTest, LateReleasesOnAMovingTableMatchTheGame) {
    levels::DefineLayers();
    const auto files = support::ShippedLevelPaths();
    int index = -1;
    std::optional<double> period;
    for (size_t i = 0; i < files.size() && index < 0; ++i)
        if ((period = solver::MotionPeriod(Load(files[i])))) index = static_cast<int>(i);
    ASSERT_GE(index, 0) << "no shipped level moves";
    const levels::LevelData level = Load(files[static_cast<size_t>(index)]);
    for (const double release : {*period / 8.0, *period * 5.0 / 8.0})
        for (const float a : {0.0f, 135.0f, 270.0f}) {
            const auto shot = solver::SimulateShot(level, a, release);
            const std::string expected = shot.outcome == solver::Outcome::Win    ? "win"
                                         : shot.outcome == solver::Outcome::Loss ? "loss"
                                                                                 : "";
            std::string at;
            EXPECT_EQ(GameOutcome(index, a, &at, release), expected) << files[static_cast<size_t>(index)] << " at " << a
                                                                     << " released at " << release;
            if (shot.outcome == solver::Outcome::Undecided) continue;
            char solverAt[32];
            std::snprintf(solverAt, sizeof solverAt, "%.3f", shot.decidedAt);
            EXPECT_EQ(at, solverAt) << " at " << a << " released at " << release;
        }
}

// Every shipped level's solvability is checked with the level set (test_levels.cpp).

// The golden ball straight up from the cue ball, the pocket straight beyond it: won from a little
// either side of 0 degrees.
constexpr const char* kStraightShot = R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3},
                                          "balls": [{"x": 0, "y": 1}], "pockets": [{"x": 0, "y": 4.9}]})";

TEST(SolverTest, RangesJoinAcrossTheSeamAndRobustAnglesNeedWinningNeighbours) {
    levels::DefineLayers();
    const auto parsed = levels::ParseLevel(kStraightShot, "straight.json");
    ASSERT_TRUE(parsed.level) << parsed.error;
    const levels::LevelData& level = *parsed.level;
    solver::SweepOptions options;
    options.step = 0.1f;
    const auto r = solver::Sweep(level, options);
    ASSERT_EQ(r.ranges.size(), 1u) << "straight up wins on both sides of 0 degrees: one range";
    EXPECT_LT(r.ranges[0].from, 360.0f);
    EXPECT_GT(r.ranges[0].to, 360.0f);
    const auto robust = solver::RobustAngle(r);
    ASSERT_TRUE(robust);
    EXPECT_TRUE(r.Wins(*robust - 0.2f) && r.Wins(*robust + 0.2f));
}

// The adaptive sweep against the full one on every shipped level: every winning stretch and every
// gap at least its stride wide comes out as in the full sweep (compared on a 0.2 degree grid to
// keep the test short), and at the default grid it plays at most a quarter of the shots.
TEST_P(ShippedLevelTest, AdaptiveSweepKeepsTheFullSweepsWideRangesWithAQuarterOfTheShots) {
#ifdef LUMEN_SANITIZED_BUILD
    GTEST_SKIP() << "full sweeps run in the optimised build";
#endif
    levels::DefineLayers();
    const auto files = ShippedLevelFiles();
    ASSERT_LT(GetParam(), files.size());
    {
        const fs::path& file = files[GetParam()];
        const levels::LevelData level = Load(file);
        solver::SweepOptions options;
        options.step = 0.2f;  // the guarantee is in angles of the grid; a coarser one keeps the test short
        const auto full = solver::Sweep(level, options);
        options.adaptive = true;
        const auto adaptive = solver::Sweep(level, options);
        ASSERT_EQ(adaptive.outcomes.size(), full.outcomes.size()) << file;
        // The budget at the solver's own 0.1 degree grid.
        solver::SweepOptions fine;
        fine.adaptive = true;
        const auto atDefault = solver::Sweep(level, fine);
        EXPECT_LE(atDefault.shots * 4, atDefault.outcomes.size() * atDefault.outcomes.front().size()) << file;
        for (size_t r = 0; r < full.outcomes.size(); ++r) {
            const auto& f = full.outcomes[r];
            const auto& a = adaptive.outcomes[r];
            const size_t n = f.size();
            auto wins = [](solver::Outcome o) { return o == solver::Outcome::Win; };
            for (size_t i = 0; i < n; ++i) {
                // A stretch of at least the stride that wins throughout, or wins nowhere, round
                // the circle: the adaptive map must say the same over all of it.
                size_t run = 1;
                while (run < solver::kAdaptiveStride && wins(f[(i + run) % n]) == wins(f[i])) ++run;
                if (run < solver::kAdaptiveStride) continue;
                for (size_t k = 0; k < run; ++k)
                    EXPECT_EQ(wins(a[(i + k) % n]), wins(f[i])) << file << " release " << r << " angle index " << (i + k) % n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, ::testing::ValuesIn(ShippedLevelIndices()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return "level_" + std::to_string(info.param + 1);
                         });

// The output of `lumen-solve ARGS` on one small level written for the test.
std::string SolveOutput(const std::string& args) {
    const fs::path file = fs::temp_directory_path() / ("lumen-solver-report-" + std::to_string(::getpid()) + ".json");
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs(R"({"name": "Straight Shot", "table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3},
                      "balls": [{"x": 0, "y": 1}], "pockets": [{"x": 0, "y": 4.9}],
                      "tips": ["Aim at 00.0° on the readout."]})",
                   f);
        std::fclose(f);
    }
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-solve " + file.string() + " --step 1 --threads 2 " + args + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    fs::remove(file);
    return out;
}

// The tools refuse what they cannot use before any work: exit code 2 and one line naming the
// argument (with the accepted values) or the level file's field.
TEST(SolverTest, ToolsRefuseBadArgumentsAndLevelsInOneLine) {
    const fs::path dir = fs::temp_directory_path() / ("lumen-tool-args-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path onPocket = dir / "on_pocket.json";
    std::ofstream(onPocket) << R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3},
                                   "balls": [{"x": 0, "y": 4.7}], "pockets": [{"x": 0, "y": 4.9}]})";
    const std::string level = (fs::path(LUMEN_ASSETS_DIR) / "levels/level_01.json").string();
    struct Case {
        const char* tool;
        std::string args;
        std::vector<std::string> mentions;
    } cases[] = {
        {"lumen-solve", level + " --threads 100000", {"--threads", "from 1 to 1024"}},
        {"lumen-solve", level + " --threads 0", {"--threads", "from 1 to 1024"}},
        {"lumen-solve", level + " --step nan", {"--step", "0.01 to 90"}},
        {"lumen-solve", level + " --release -1", {"--release", "0 to 86400"}},
        {"lumen-solve", level + " --bogus", {"--bogus"}},
        {"lumen-solve", "", {"no level files given"}},
        {"lumen-solve", onPocket.string(), {"on_pocket.json: balls[0]: ", "drops in before any shot"}},
        {"lumen-design", "--out " + dir.string() + " --levels 0", {"--levels", "from 1 to 200"}},
        {"lumen-design", "--out " + dir.string() + " --threads many", {"--threads", "from 1 to 1024"}},
        {"lumen-design", "--levels 3", {"--out"}},
        {"lumen-endless", "--tables 2 --threads many", {"--threads", "from 1 to 1024"}},
        {"lumen-endless", "--tables 0", {"--tables", "from 1 to 500"}},
        {"lumen-endless", "--tables 2 --first 7x", {"--first"}},
        {"lumen-endless", "--tables 2 --only", {"--only"}},
        {"lumen-endless", "--out", {"unknown argument: --out"}},
    };
    for (const Case& c : cases) {
        const fs::path err = dir / "err.txt";
        const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/" + c.tool + " " + c.args + " >/dev/null 2>" + err.string();
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        const std::string errors{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << cmd << ": " << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << cmd << ": " << errors;
        for (const std::string& m : c.mentions) EXPECT_NE(errors.find(m), std::string::npos) << cmd << ": " << errors;
    }
    fs::remove_all(dir);
}

TEST(SolverTest, JsonAndReportGiveFractionWidestRangeAndWhetherTheTipHolds) {
    const auto j = nlohmann::json::parse(SolveOutput("--json"), nullptr, false);
    ASSERT_TRUE(j.is_array() && j.size() == 1u) << "one record per level";
    EXPECT_EQ(j[0]["name"], "Straight Shot");
    EXPECT_GT(j[0]["winFraction"].get<double>(), 0.0);
    // Straight up wins either side of 0 degrees: the widest range spans the seam.
    EXPECT_GE(j[0]["widestRange"].get<double>(), 1.0);
    EXPECT_EQ(j[0]["tipRobust"], true);

    const std::string report = SolveOutput("--report");
    EXPECT_NE(report.find("tip robust"), std::string::npos) << report;
    EXPECT_NE(report.find("Straight Shot"), std::string::npos) << report;
    EXPECT_NE(report.find("yes"), std::string::npos) << report;
}

// File names come from the command line in whatever bytes the file system holds; the JSON report
// still comes out (bytes that are not UTF-8 as U+FFFD) instead of aborting after the sweep.
TEST(SolverTest, TheJsonReportSurvivesAFileNameThatIsNotUtf8) {
    const fs::path dir = fs::temp_directory_path() / ("lumen-solver-names-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path odd = dir / "level\xff\xfe.json";
    fs::copy_file(fs::path(LUMEN_ASSETS_DIR) / "levels/level_01.json", odd, fs::copy_options::overwrite_existing);
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-solve --json --step 30 --threads 1 '" + odd.string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    const int status = pclose(pipe.release());
    fs::remove_all(dir);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << out;
    const auto report = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << out;
    EXPECT_NE(report.at(0).at("level").get<std::string>().find("\uFFFD"), std::string::npos);
}

}  // namespace

// A small table with a swinging pocket and a wall sliding across the golden ball's path.
constexpr const char* kMovingTable =
    R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3}, "balls": [{"x": 0.4, "y": 0}],
        "pockets": [{"x": 3.2, "y": 0, "motion": "VIRTICAL", "amplitude": 0.8, "frequency": 2.1},
                    {"x": -3.2, "y": 5.1}],
        "obstacles": [{"kind": "wall", "x": 0, "y": 2.5, "width": 1.2, "height": 0.3,
                       "motion": "HORIZONTAL", "amplitude": 1.5, "frequency": 1.6}]})";

// A sweep whose shots start from a table kept at each release time against one that plays every
// shot in a fresh engine, on a small table with a swinging pocket and an obstacle sliding across
// the golden ball's path: every shot's outcome, frame count, decision time and near miss agree
// to the bit, and the kept tables were really used.
TEST(SolverTest, ShotsFromAKeptTableMatchFreshEnginesOnAMovingTable) {
    levels::DefineLayers();
    const auto parsed = levels::ParseLevel(
        kMovingTable, "moving.json");
    ASSERT_TRUE(parsed.level) << parsed.error;
    ASSERT_TRUE(solver::MotionPeriod(*parsed.level));
    solver::SweepOptions options;
    options.step = 24.0f;
    options.threads = 2;
    options.keepShots = true;
    options.reuse = false;
    const auto fresh = solver::Sweep(*parsed.level, options);
    options.reuse = true;
    const auto kept = solver::Sweep(*parsed.level, options);
    ASSERT_EQ(kept.shotResults.size(), 8u);
    EXPECT_EQ(fresh.reusedShots, 0u);
    // Two workers each play the first shot of a release time fresh at most.
    EXPECT_GE(kept.reusedShots, kept.shots - 2 * kept.releases.size());
    int decided = 0;
    for (size_t r = 0; r < kept.shotResults.size(); ++r)
        for (size_t a = 0; a < kept.shotResults[r].size(); ++a) {
            const auto& f = fresh.shotResults[r][a];
            const auto& k = kept.shotResults[r][a];
            const std::string where = "release " + std::to_string(kept.releases[r]) + " angle " + std::to_string(a);
            EXPECT_EQ(k.outcome, f.outcome) << where;
            EXPECT_EQ(k.frames, f.frames) << where;
            EXPECT_EQ(std::memcmp(&k.decidedAt, &f.decidedAt, sizeof f.decidedAt), 0) << where;
            EXPECT_EQ(std::memcmp(&k.nearMiss, &f.nearMiss, sizeof f.nearMiss), 0) << where;
            decided += f.outcome != solver::Outcome::Undecided;
        }
    EXPECT_GT(decided, 0);
}

// Several levels swept on one set of workers that keep their tables from level to level (a
// moving table, a still one, the moving one again): every shot's answer is the one a fresh engine
// gives for that level alone, in the full sweep and in the adaptive one, nothing of a kept table
// is left behind when the workers move on, and the kept tables were used.
TEST(SolverTest, ASweepOfSeveralLevelsOnOneSetOfWorkersAnswersAsEachLevelAlone) {
    levels::DefineLayers();
    const auto moving = levels::ParseLevel(
        kMovingTable, "moving.json");
    const auto still = levels::ParseLevel(R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3},
                                              "balls": [{"x": 0, "y": 1}, {"x": 1.5, "y": 2}],
                                              "pockets": [{"x": 0, "y": 4.9}, {"x": 3.2, "y": 4.9}]})",
                                          "still.json");
    ASSERT_TRUE(moving.level) << moving.error;
    ASSERT_TRUE(still.level) << still.error;
    const std::vector<levels::LevelData> levelsSwept{*moving.level, *still.level, *moving.level};
    for (const bool adaptive : {false, true}) {
        solver::SweepOptions options;
        options.step = 6.0f;
        options.threads = 3;
        options.keepShots = true;
        options.adaptive = adaptive;
        std::vector<solver::SweepResult> alone;
        options.reuse = false;
        for (const auto& level : levelsSwept) alone.push_back(solver::Sweep(level, options));
        options.reuse = true;
        support::LogCapture log;
        const auto together = solver::SweepLevels(levelsSwept, options);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        ASSERT_EQ(together.size(), alone.size());
        size_t reused = 0;
        for (size_t l = 0; l < alone.size(); ++l) {
            const auto& f = alone[l];
            const auto& k = together[l];
            reused += k.reusedShots;
            EXPECT_EQ(k.shots, f.shots) << "level " << l;
            EXPECT_EQ(k.outcomes, f.outcomes) << "level " << l;
            EXPECT_EQ(k.winFraction, f.winFraction) << "level " << l;
            ASSERT_EQ(k.shotResults.size(), f.shotResults.size());
            for (size_t r = 0; r < f.shotResults.size(); ++r)
                for (size_t a = 0; a < f.shotResults[r].size(); ++a) {
                    const std::string where = "level " + std::to_string(l) + " release " + std::to_string(r) +
                                              " angle " + std::to_string(a) + (adaptive ? " adaptive" : "");
                    EXPECT_EQ(k.shotResults[r][a].outcome, f.shotResults[r][a].outcome) << where;
                    EXPECT_EQ(k.shotResults[r][a].frames, f.shotResults[r][a].frames) << where;
                    EXPECT_EQ(std::memcmp(&k.shotResults[r][a].decidedAt, &f.shotResults[r][a].decidedAt, sizeof(double)), 0) << where;
                    EXPECT_EQ(std::memcmp(&k.shotResults[r][a].nearMiss, &f.shotResults[r][a].nearMiss, sizeof(float)), 0) << where;
                }
        }
        EXPECT_GT(reused, 0u);
    }
}

// A sweep told to stop at a winning range of a given width stops once it has proven one: fewer
// shots, and the consecutive wins it found win in the full sweep too; where no range is that
// The straight-shot table swept whole every 0.5 degrees on three workers: the map that sweeps
// cut short or cut to a window are held against.
class StraightSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        levels::DefineLayers();
        parsed = levels::ParseLevel(kStraightShot, "straight.json");
        ASSERT_TRUE(parsed.level) << parsed.error;
        options.step = 0.5f;
        options.threads = 3;
        full = solver::Sweep(*parsed.level, options);
    }
    levels::LevelParse parsed;
    solver::SweepOptions options;
    solver::SweepResult full;
};

// wide, it plays every shot and maps the table as the full sweep does.
TEST_F(StraightSweepTest, ASweepStopsOnceAWideEnoughRangeIsProvenAndOnlyThen) {
    const float widest = solver::WidestRange(full);
    ASSERT_GE(widest, 1.5f);
    struct Case {
        const char* name;
        float stopAt;
        bool stops;
        bool surelyEarly;  // proven long before the last shot, whichever worker plays what
    };
    // The straight shot's range lies across 0 degrees: its first degree is proven by the first
    // worker's first shots; all of it only once the last angles before 360 are played, which on
    // a slow machine can be the sweep's very last shots.
    for (const Case& c : {Case{"a degree", 1.0f, true, true}, Case{"the widest range", widest, true, false},
                          Case{"wider than any range", widest + 0.5f, false, false}}) {
        SCOPED_TRACE(c.name);
        options.stopAtRange = c.stopAt;
        const auto r = solver::Sweep(*parsed.level, options);
        EXPECT_EQ(r.stoppedEarly, c.stops);
        if (!c.stops) {
            EXPECT_EQ(r.shots, full.shots);
            EXPECT_EQ(r.outcomes, full.outcomes);
            continue;
        }
        if (c.surelyEarly) {
            EXPECT_LT(r.shots, full.shots);
        }
        EXPECT_LE(r.shots, full.shots);
        // Its longest run of wins is as wide as asked, and each of them wins in the full sweep.
        const auto& row = r.outcomes.front();
        const size_t n = row.size();
        size_t longest = 0;
        for (size_t i = 0; i < n; ++i) {
            if (row[i] != solver::Outcome::Win) continue;
            EXPECT_EQ(full.outcomes.front()[i], solver::Outcome::Win) << "angle index " << i;
            size_t len = 0;
            while (len < n && row[(i + len) % n] == solver::Outcome::Win) ++len;
            longest = std::max(longest, len);
        }
        EXPECT_GE(static_cast<float>(longest) * options.step + 1e-3f, c.stopAt);
    }
}

// How near a lost shot's golden ball came to a free pocket is watched over the whole shot, not
// only where it started: a win says 0, and a shot that sends the ball just past the pocket came
// nearer than one that sends it well wide (which never brings it nearer than it stood).
TEST(SolverTest, ALostShotSaysHowNearItsBallCameToAPocket) {
    levels::DefineLayers();
    const auto parsed = levels::ParseLevel(kStraightShot, "straight.json");
    ASSERT_TRUE(parsed.level) << parsed.error;
    const auto win = solver::SimulateShot(*parsed.level, 0.0f, std::nullopt);
    const auto past = solver::SimulateShot(*parsed.level, 4.0f, std::nullopt);
    const auto wide = solver::SimulateShot(*parsed.level, 30.0f, std::nullopt);
    ASSERT_EQ(win.outcome, solver::Outcome::Win);
    ASSERT_EQ(past.outcome, solver::Outcome::Loss);
    ASSERT_EQ(wide.outcome, solver::Outcome::Loss);
    EXPECT_EQ(win.nearMiss, 0.0f);
    EXPECT_GT(past.nearMiss, 0.0f);
    EXPECT_LT(past.nearMiss, wide.nearMiss - 1.0f);
}

// A sweep within a window of angles plays those angles, both ends included, and no others: each
// answered as the full sweep answers it, the rest left Undecided.
TEST_F(StraightSweepTest, ASweepWithinAWindowPlaysItsAnglesAndNoOthers) {
    struct Case {
        float from, to;
        size_t first, last;  // angle indices played, inclusive
    };
    for (const Case& c : {Case{10.0f, 20.0f, 20, 40}, Case{0.0f, 1.0f, 0, 2}, Case{357.2f, 359.5f, 715, 719},
                          Case{45.0f, 45.0f, 90, 90}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        options.within = std::pair(c.from, c.to);
        const auto r = solver::Sweep(*parsed.level, options);
        EXPECT_EQ(r.shots, c.last - c.first + 1);
        const auto& row = r.outcomes.front();
        ASSERT_EQ(row.size(), full.outcomes.front().size());
        for (size_t i = 0; i < row.size(); ++i) {
            if (i >= c.first && i <= c.last) EXPECT_EQ(row[i], full.outcomes.front()[i]) << "angle index " << i;
            else EXPECT_EQ(row[i], solver::Outcome::Undecided) << "angle index " << i;
        }
    }
}

// With no arena to be had (every range of the run taken), a sweep asked to reuse tables plays
// every shot fresh and gives the same answers, instead of stopping the program.
TEST(SolverTest, ASweepWithNoArenaLeftPlaysEveryShotFresh) {
    levels::DefineLayers();
    const auto parsed = levels::ParseLevel(
        R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3}, "balls": [{"x": 0.4, "y": 0}],
            "pockets": [{"x": 3.2, "y": 0, "motion": "VIRTICAL", "amplitude": 0.8, "frequency": 2.1},
                        {"x": -3.2, "y": 5.1}]})",
        "moving.json");
    ASSERT_TRUE(parsed.level) << parsed.error;
    solver::SweepOptions options;
    options.step = 60.0f;
    options.threads = 1;
    options.keepShots = true;
    options.reuse = false;
    const auto fresh = solver::Sweep(*parsed.level, options);
    ASSERT_TRUE(solver::ReleaseReplay::Available());  // its probes take their ranges first
    std::vector<std::unique_ptr<arena::Arena>> taken;
    try {
        for (;;) taken.push_back(std::make_unique<arena::Arena>());  // the pooled ones too
    } catch (const std::bad_alloc&) {
    }
    ASSERT_FALSE(taken.empty());
    options.reuse = true;
    const auto kept = solver::Sweep(*parsed.level, options);
    EXPECT_EQ(kept.reusedShots, 0u);
    ASSERT_EQ(kept.shotResults.size(), fresh.shotResults.size());
    for (size_t r = 0; r < kept.shotResults.size(); ++r)
        for (size_t a = 0; a < kept.shotResults[r].size(); ++a) {
            EXPECT_EQ(kept.shotResults[r][a].outcome, fresh.shotResults[r][a].outcome);
            EXPECT_EQ(kept.shotResults[r][a].frames, fresh.shotResults[r][a].frames);
        }
}
