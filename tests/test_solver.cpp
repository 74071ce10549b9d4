// The solver plays shots with the game's own code: outcomes repeat exactly, match the game run
// from the command line, and every shipped level has a winning angle.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "content/main_scene.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"
#include "tools/solver/sweep.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> ShippedLevels() {
    std::vector<fs::path> out;
    Engine engine;  // LevelScenePaths reads the engine's assets folder
    for (const std::string& p : content::LevelScenePaths()) out.push_back(fs::path(LUMEN_ASSETS_DIR) / p);
    return out;
}

levels::LevelData Load(const fs::path& file) {
    auto parsed = levels::LoadLevelFile(file.string());
    EXPECT_TRUE(parsed.level) << parsed.error;
    return parsed.level ? *parsed.level : levels::LevelData{};
}

// What `lumen-drift --headless --level N --shot DEG --trace` reports: "win", "loss" or "", with
// the game time of that line.
std::string GameOutcome(int level, float degrees, std::string* at = nullptr) {
    const fs::path data = fs::temp_directory_path() / ("lumen-solver-test-" + std::to_string(level) + "-" +
                                                       std::to_string(static_cast<int>(degrees * 10)));
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-drift --headless --seconds 20 --trace --level " +
                            std::to_string(level) + " --shot " + std::to_string(degrees) + " --data-dir " +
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

TEST(SolverTest, ShotsRepeatExactlyAndMatchTheGame) {
    levels::DefineLayers();
    const auto files = ShippedLevels();
    ASSERT_FALSE(files.empty());
    for (size_t i = 0; i < files.size(); ++i) {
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

TEST(SolverTest, EveryShippedLevelHasAWinningAngle) {
#ifdef LUMEN_SANITIZED_BUILD
    GTEST_SKIP() << "the full sweep runs in the optimised build";
#endif
    levels::DefineLayers();
    for (const fs::path& file : ShippedLevels()) {
        const levels::LevelData level = Load(file);
        // A coarse sweep first; a level whose winning window is narrower is swept finely.
        solver::SweepOptions options;
        options.step = 0.5f;
        auto result = solver::Sweep(level, options);
        if (result.ranges.empty()) {
            options.step = 0.1f;
            result = solver::Sweep(level, options);
        }
        EXPECT_FALSE(result.ranges.empty()) << file << " has no winning angle";
    }
}

TEST(SolverTest, RangesJoinAcrossTheSeamAndRobustAnglesNeedWinningNeighbours) {
    levels::DefineLayers();
    const levels::LevelData level = Load(fs::path(LUMEN_ASSETS_DIR) / "levels/level_01.json");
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

// The adaptive sweep against the full one on every shipped level: it never finds a win the full
// sweep lacks, finds every winning range its stride guarantees exactly, and plays at most a
// quarter of the shots.
TEST(SolverTest, AdaptiveSweepFindsTheFullSweepsWinsWithAQuarterOfTheShots) {
#ifdef LUMEN_SANITIZED_BUILD
    GTEST_SKIP() << "full sweeps run in the optimised build";
#endif
    levels::DefineLayers();
    for (const fs::path& file : ShippedLevels()) {
        const levels::LevelData level = Load(file);
        solver::SweepOptions options;
        const auto full = solver::Sweep(level, options);
        options.adaptive = true;
        const auto adaptive = solver::Sweep(level, options);
        ASSERT_EQ(adaptive.outcomes.size(), full.outcomes.size()) << file;
        EXPECT_LE(adaptive.shots * 4, full.shots) << file;
        for (size_t r = 0; r < full.outcomes.size(); ++r) {
            const auto& f = full.outcomes[r];
            const auto& a = adaptive.outcomes[r];
            const size_t n = f.size();
            for (size_t i = 0; i < n; ++i) {
                if (a[i] == solver::Outcome::Win) {
                    EXPECT_EQ(f[i], solver::Outcome::Win) << file << " angle index " << i;
                }
                // Inside a winning stretch of at least the stride, round the circle, it must match.
                size_t run = 0;
                while (run < solver::kAdaptiveStride && f[(i + run) % n] == solver::Outcome::Win) ++run;
                if (run < solver::kAdaptiveStride) continue;
                for (size_t k = 0; k < run; ++k) {
                    EXPECT_EQ(a[(i + k) % n], solver::Outcome::Win) << file << " angle index " << (i + k) % n;
                }
            }
        }
    }
}

}  // namespace
