// The predicted path against the shot it predicts, on every shipped level: the first thing the
// cue ball touches is the one the path shows, and the struck ball, the cue ball after a ball and
// the cue ball off a rail leave along the drawn lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/levels/LevelData.h"
#include "sim/path_check.h"
#include "tests/support/shipped_levels.h"

using namespace lumen;

namespace {

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

TEST(PredictedPathTest, ShownContactsAndLinesAreWhatTheShotDoesOnEveryShippedLevel) {
    // Every 1.3 degrees (so each level is met at many offsets from its balls' edges).
    const std::vector<levels::LevelData> shipped = support::ShippedLevels();
    ASSERT_GE(shipped.size(), 50u);
    long still = 0, agreed = 0;
    std::vector<float> struck, cueAfterBall, rail;
    size_t struckOver = 0, cueOver = 0;
    for (size_t i = 0; i < shipped.size(); ++i)
        for (float degrees = 0; degrees < 360; degrees += 1.3f) {
            const solver::PathCheck c = solver::CheckPath(shipped[i], degrees);
            if (c.tableMoves) continue;
            ++still;
            const bool same = c.ShownIsMade();
            agreed += same ? 1 : 0;
            if (c.shownContact != c.madeContact || c.madeContact.empty() || c.madeTrigger) continue;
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
    EXPECT_EQ(agreed, still) << "first contacts shown that the shot did not make first";
    ASSERT_GT(struck.size(), 200u);
    ASSERT_GT(rail.size(), 5000u);
    EXPECT_LE(Median(struck), 0.05f);
    EXPECT_LE(Median(cueAfterBall), 0.5f);
    EXPECT_LE(Median(rail), 0.5f);
    // Hair-thin cuts, balls resting against a rail and balls a cue ball squeezes between included.
    EXPECT_EQ(struckOver, 0u) << "struck ball off by more than 0.75 degrees";
    EXPECT_EQ(cueOver, 0u) << "cue ball off by more than 2 degrees after a ball";
}

// Contacts the two-ball exchange cannot draw, each on a small table of its own.
TEST(PredictedPathTest, CrowdedAndHairThinContactsAreDrawnAsTheShotGoes) {
    struct Case {
        const char* what;
        Vec2 cue;
        std::vector<Vec2> balls;  // the first is golden, the rest violet
        float degrees;
    } cases[] = {
        // Pressed into the rail as it is struck: both come off the rail, not along the exchange.
        {"a ball resting against a rail", {0.0f, 0.12f}, {{3.5f - levels::kBallRadius - 0.005f, 0.0f}}, 270.0f},
        // The gap between the two is narrower than the cue ball: it meets both in one step.
        {"a cue ball squeezed between two balls", {-2.0f, 2.06f}, {{1.0f, 2.4f}, {1.0f, 1.6f}}, 270.0f},
        // Meeting inside the contact skin, the cue ball passes with no exchange.
        {"a hair-thin cut", {0.497f, -3.0f}, {{0.0f, 1.0f}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        levels::LevelData level;
        level.cue.position = c.cue;
        level.balls.push_back({c.balls.front()});
        for (size_t i = 1; i < c.balls.size(); ++i) level.supporting.push_back({c.balls[i]});
        level.pockets.push_back({{-3.2f, -5.2f}});
        const solver::PathCheck check = solver::CheckPath(level, c.degrees);
        ASSERT_TRUE(check.shownBall) << check.shownContact;
        EXPECT_TRUE(check.ShownIsMade()) << "shown " << check.shownContact << ", made " << check.madeContact;
        EXPECT_LE(solver::DegreesBetween(check.shownCue, check.madeCue), 2.0f);
        EXPECT_LE(solver::DegreesBetween(check.shownStruck, check.madeStruck), 0.75f);
        // Drawn to the speed each leaves with, so a ball that stays is drawn as staying.
        EXPECT_NEAR(check.shownCue.Length(), check.madeCue.Length(), 0.05f * check.madeCue.Length() + 0.05f);
        EXPECT_NEAR(check.shownStruck.Length(), check.madeStruck.Length(), 0.05f * check.madeStruck.Length() + 0.05f);
    }
}

}  // namespace

// Shots at the edges of what lies in the way, on shipped tables: a graze the physics resolves
// is shown, one its steps pass by is cast through, and a pocket's mouth beside a rail or a wall
// takes the ball when the step that reaches it comes first.
TEST(PredictedPathTest, AtTheEdgesOfBallsWallsAndPocketMouthsTheShownContactIsMade) {
    const std::vector<levels::LevelData> shipped = support::ShippedLevels();
    ASSERT_GE(shipped.size(), 50u);
    struct Case {
        const char* what;
        size_t level;  // 1-based, as the files are numbered
        float degrees;
    } cases[] = {
        {"a ball grazed by, then the rails", 3, 235.9f},
        {"a ball grazed by, then a violet ball", 3, 259.7f},
        {"a ball grazed by, then a slide", 9, 6.5f},
        {"a wall's corner grazed by, then the rails", 21, 251.8f},
        {"a wall's corner grazed by, then another wall", 17, 189.4f},
        {"a wall's corner grazed by, then a pocket", 26, 6.6f},
        {"a spring's end grazed by", 21, 170.1f},
        {"an obstacle wall grazed by, then a pocket", 31, 317.7f},
        {"a pocket reached in the step before the rail", 2, 27.8f},
        {"a rail reached in the step before the pocket", 2, 28.0f},
        {"a pocket taken before a ball", 40, 317.4f},
        {"a pocket taken in the step that ends in a rail's skin", 1, 193.0f},
        {"the same, by a cut corner's rail", 31, 315.5f},
        {"a slide's corner passed a hair's breadth off, before the rails", 17, 142.0f},
        {"a teleporter passed a hair's breadth off, before the rails", 38, 7.4f},
        {"a pocket's jaw met at the very end of a step, after the pocket", 3, 200.9f},
        {"the same at another jaw", 21, 134.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.level, shipped.size());
        const solver::PathCheck check = solver::CheckPath(shipped[c.level - 1], c.degrees);
        EXPECT_TRUE(check.ShownIsMade()) << "level " << c.level << " at " << c.degrees << ": shown "
                                         << (check.shownContact.empty() ? "nothing" : check.shownContact) << ", made "
                                         << check.madeContact;
    }
}
