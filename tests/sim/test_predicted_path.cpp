// The predicted path against the shot it predicts, on every shipped level: the first thing the
// cue ball touches is the one the path shows, and the struck ball, the cue ball after a ball and
// the cue ball off a rail leave along the drawn lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/levels/LevelData.h"
#include "sim/path_check.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

std::vector<levels::LevelData> ShippedLevels() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(LUMEN_ASSETS_DIR) / "levels"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<levels::LevelData> out;
    for (const fs::path& f : files) {
        levels::LevelParse parsed = levels::LoadLevelFile(f.string());
        if (parsed.level) out.push_back(*parsed.level);
        else ADD_FAILURE() << parsed.error;
    }
    return out;
}

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

TEST(PredictedPathTest, ShownContactsAndLinesAreWhatTheShotDoesOnEveryShippedLevel) {
    // Every 1.3 degrees (so each level is met at many offsets from its balls' edges).
    const std::vector<levels::LevelData> shipped = ShippedLevels();
    ASSERT_GE(shipped.size(), 50u);
    long still = 0, agreed = 0;
    std::vector<float> struck, cueAfterBall, rail;
    size_t struckOver = 0, cueOver = 0;
    for (size_t i = 0; i < shipped.size(); ++i)
        for (float degrees = 0; degrees < 360; degrees += 1.3f) {
            const solver::PathCheck c = solver::CheckPath(shipped[i], degrees);
            if (c.tableMoves) continue;
            ++still;
            const bool same = c.shownContact == c.madeContact;
            agreed += same ? 1 : 0;
            if (!same || c.madeContact.empty() || c.madeTrigger) continue;
            if (c.shownBall) {
                struck.push_back(solver::DegreesBetween(c.shownStruck, c.madeStruck));
                cueAfterBall.push_back(solver::DegreesBetween(c.shownCue, c.madeCue));
                struckOver += struck.back() > 0.75f ? 1 : 0;
                cueOver += cueAfterBall.back() > 2.0f ? 1 : 0;
            } else if (c.shownContact == "Rails") {
                rail.push_back(solver::DegreesBetween(c.shownCue, c.madeCue));
            }
        }
    ASSERT_GT(still, 10000);
    EXPECT_GE(static_cast<double>(agreed) / static_cast<double>(still), 0.995) << agreed << " of " << still;
    ASSERT_GT(struck.size(), 200u);
    ASSERT_GT(rail.size(), 5000u);
    EXPECT_LE(Median(struck), 0.05f);
    EXPECT_LE(Median(cueAfterBall), 0.5f);
    EXPECT_LE(Median(rail), 0.5f);
    // Hair-thin cuts included; a ball resting against a rail or another ball is held by it as it
    // is struck, which the path does not draw: a handful may miss by more.
    EXPECT_LE(struckOver, struck.size() / 100) << "struck ball off by more than 0.75 degrees";
    EXPECT_LE(cueOver, cueAfterBall.size() / 100) << "cue ball off by more than 2 degrees after a ball";
}

}  // namespace
