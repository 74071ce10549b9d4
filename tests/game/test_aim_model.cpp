// The aim's arithmetic: the readout, the tenth-of-a-degree snap, the prediction's collision model.
#include <gtest/gtest.h>

#include <cmath>

#include "game/aim/InputControler.h"
#include "game/aim/ShootReference.h"

using namespace lumen;

TEST(AimReadoutTest, ShowsSignedDegreesFromMinus179_9To180) {
    struct Case {
        float angle;
        const char* text;
    } cases[] = {
        {0.0f, "00.0\u00B0"},    {90.0f, "90.0\u00B0"},    {270.0f, "-90.0\u00B0"}, {180.0f, "180.0\u00B0"},
        {180.1f, "-179.9\u00B0"}, {5.5f, "05.5\u00B0"},     {359.9f, "-00.1\u00B0"}, {360.0f, "00.0\u00B0"},
        {12.3f, "12.3\u00B0"},
    };
    for (auto c : cases) EXPECT_EQ(ShootReference::FormatAngle(c.angle), c.text) << c.angle;
}

TEST(AimReadoutTest, SnapsToTenthsWithHalvesToEven) {
    struct Case {
        float in, out;
    } cases[] = {{12.34f, 12.3f}, {12.36f, 12.4f}, {359.96f, 360.0f}, {0.04f, 0.0f}, {0.25f, 0.2f}, {0.35f, 0.4f}};
    for (auto c : cases) EXPECT_NEAR(InputControler::SnapAngle(c.in), c.out, 1e-4f) << c.in;
}

TEST(PredictionModelTest, EqualMassExchangeAlongTheLineOfCentres) {
    struct Case {
        const char* name;
        Vec3 v, hit, ball;
        Vec3 cue, struck;
    } cases[] = {
        {"head-on", {0, 10, 0}, {0, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}, {0, 10, 0}},
        {"glancing 45", {0, 10, 0}, {0, 0, 0}, {0.3535534f, 0.3535534f, 0}, {-5, 5, 0}, {5, 5, 0}},
        {"coincident centres", {3, 4, 0}, {1, 1, 0}, {1, 1, 0}, {3, 4, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vec3 cue, struck;
        InputControler::CalculatePostCollisionVelocities(c.v, c.hit, c.ball, cue, struck);
        EXPECT_NEAR(cue.x, c.cue.x, 1e-4f) << c.name;
        EXPECT_NEAR(cue.y, c.cue.y, 1e-4f) << c.name;
        EXPECT_NEAR(struck.x, c.struck.x, 1e-4f) << c.name;
        EXPECT_NEAR(struck.y, c.struck.y, 1e-4f) << c.name;
        // Momentum is conserved: the two outputs add up to the input.
        EXPECT_NEAR(cue.x + struck.x, c.v.x, 1e-4f) << c.name;
        EXPECT_NEAR(cue.y + struck.y, c.v.y, 1e-4f) << c.name;
    }
}
