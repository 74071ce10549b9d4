// The shipped levels as a set: every one solvable, the first forgiving and the last tight, each
// band of ten harder on average than the one before, every tip's shot winning 0.2 degrees either
// side at the moment it names (and 0.1 s either side of it on tables that move), and no level
// after the first won by a tap without dragging.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/main_scene.h"
#include "tests/support/shipped_levels.h"
#include "sim/aim_tips.h"
#include "sim/sweep.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

/// The release time of a sweep row (row 0: as early as the table allows).
std::optional<double> Release(const levels::LevelData& level, size_t row) {
    const auto period = solver::MotionPeriod(level);
    if (row == 0 || !period) return std::nullopt;
    return *period * static_cast<double>(row) / 8.0;
}

size_t Rows(const levels::LevelData& level) { return solver::MotionPeriod(level) ? 8 : 1; }

TEST(ShippedLevelsTest, EveryTipWinsWithRoomAndNoTapWinsAfterTheFirst) {
    levels::DefineLayers();
    const auto set = support::ShippedLevels();
    ASSERT_GE(set.size(), 50u);
    for (size_t i = 0; i < set.size(); ++i) {
        const levels::LevelData& level = set[i];
        SCOPED_TRACE(level.file);
        EXPECT_FALSE(level.name.empty());
        const auto tip = solver::ParseAimTip(level, level.tips);
        ASSERT_TRUE(tip) << "no tip names the winning angle";
        if (Rows(level) > 1) {
            EXPECT_TRUE(tip->phase) << "a table with motion: the tip must say when to let go";
        }
        const auto release = Release(level, tip->phase.value_or(0));
        for (float offset : {-0.2f, 0.0f, 0.2f})
            EXPECT_EQ(solver::SimulateShot(level, tip->angle + offset, release).outcome, solver::Outcome::Win)
                << "tip angle " << tip->angle << " " << offset;
        if (Rows(level) > 1) {
            // The moment named is one a player can hit: letting go a tenth of a second early or
            // late, or a whole swing later, still wins (a tip naming the swing's start is timed
            // from the swing after it: the table is not ready at once).
            const double period = *solver::MotionPeriod(level);
            std::vector<double> lates{period - 0.1, period, period + 0.1};
            if (release) lates.insert(lates.end(), {-0.1, 0.1});
            for (double late : lates)
                EXPECT_EQ(solver::SimulateShot(level, tip->angle, release.value_or(0.0) + late).outcome, solver::Outcome::Win)
                    << "tip angle " << tip->angle << " let go " << late << " s after the moment named";
        }
        if (i == 0) continue;
        // A tap fires the stick as it stands, straight up, whenever the player lets go.
        for (size_t row = 0; row < Rows(level); ++row)
            EXPECT_NE(solver::SimulateShot(level, 0.0f, Release(level, row)).outcome, solver::Outcome::Win)
                << "a tap wins at release row " << row;
    }
}

TEST(ShippedLevelsTest, AllSolvableAndTheyRampUpByBandsOfTen) {
#ifdef LUMEN_SANITIZED_BUILD
    GTEST_SKIP() << "the sweeps run in the optimised build";
#endif
    levels::DefineLayers();
    const auto set = support::ShippedLevels();
    ASSERT_GE(set.size(), 50u);
    std::vector<double> fraction;
    for (const auto& level : set) {
        solver::SweepOptions options;
        options.step = 0.5f;  // coarse: the fractions of the bands, not of single angles
        auto r = solver::Sweep(level, options);
        if (r.ranges.empty()) {
            // A window narrower than the coarse step is looked for finely.
            options.step = 0.1f;
            r = solver::Sweep(level, options);
        }
        EXPECT_FALSE(r.ranges.empty()) << level.file << " has no winning angle";
        fraction.push_back(r.winFraction);
    }
    EXPECT_GE(fraction.front(), 0.08) << "the first level forgives a wide miss";
    std::vector<double> bands;
    for (size_t b = 0; b * 10 < fraction.size(); ++b) {
        double sum = 0;
        size_t n = 0;
        for (size_t i = b * 10; i < std::min(fraction.size(), b * 10 + 10); ++i, ++n) sum += fraction[i];
        bands.push_back(sum / static_cast<double>(n));
    }
    for (size_t b = 1; b < bands.size(); ++b)
        EXPECT_LT(bands[b], bands[b - 1]) << "levels " << b * 10 + 1 << "-" << b * 10 + 10 << " are no harder than the band before";
    EXPECT_LT(bands.back(), 0.005) << "the last levels are tight";
}

}  // namespace
