// The aim's arithmetic: the readout, the tenth-of-a-degree snap, the prediction's collision model.
#include <gtest/gtest.h>

#include <cmath>

#include "game/aim/InputControler.h"
#include "game/aim/ShootReference.h"

using namespace lumen;

// Angles above 180 have 360 taken off, so 270 reads -90.0 and 180.1 reads -179.9, while 180 itself
// stays positive. The whole part is padded to two digits, also behind a minus sign, and a full
// turn reads 00.0.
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

// 0.25 is 2.5 tenths and goes to the even 2; 0.35 is 3.5 tenths and goes to 4. 359.96 becomes 360
// and is not wrapped to 0, so code that uses the result must accept 360.
TEST(AimReadoutTest, SnapsToTenthsWithHalvesToEven) {
    struct Case {
        float in, out;
    } cases[] = {{12.34f, 12.3f}, {12.36f, 12.4f}, {359.96f, 360.0f}, {0.04f, 0.0f}, {0.25f, 0.2f}, {0.35f, 0.4f}};
    for (auto c : cases) EXPECT_NEAR(InputControler::SnapAngle(c.in), c.out, 1e-4f) << c.in;
}

// The struck ball takes (1 + e) * mCue / (mCue + mStruck) of the speed along the line of centres.
// With e 0.92 and equal masses that is 0.96, so 10 becomes 9.6 and 0.4 stays. Against double mass,
// 9 gives 6 and the cue ball returns at -3. Coincident centres give no direction, so nothing is
// exchanged.
TEST(PredictionModelTest, MomentumExchangeAlongTheLineOfCentresWithTheBallsRestitutionAndMasses) {
    struct Case {
        const char* name;
        Vec3 v, hit, ball;
        float e, mCue, mStruck;
        Vec3 cue, struck;
    } cases[] = {
        {"head-on, elastic", {0, 10, 0}, {0, 0, 0}, {0, 0.5f, 0}, 1, 1, 1, {0, 0, 0}, {0, 10, 0}},
        {"glancing 45, elastic", {0, 10, 0}, {0, 0, 0}, {0.3535534f, 0.3535534f, 0}, 1, 1, 1, {-5, 5, 0}, {5, 5, 0}},
        {"coincident centres", {3, 4, 0}, {1, 1, 0}, {1, 1, 0}, 1, 1, 1, {3, 4, 0}, {0, 0, 0}},
        // The balls' 0.92: the cue ball follows on with 4 % of the normal part.
        {"head-on, e 0.92", {0, 10, 0}, {0, 0, 0}, {0, 0.5f, 0}, 0.92f, 1, 1, {0, 0.4f, 0}, {0, 9.6f, 0}},
        {"glancing 45, e 0.92", {0, 10, 0}, {0, 0, 0}, {0.3535534f, 0.3535534f, 0}, 0.92f, 1, 1, {-4.8f, 5.2f, 0}, {4.8f, 4.8f, 0}},
        {"head-on into a ball twice as heavy", {0, 9, 0}, {0, 0, 0}, {0, 0.5f, 0}, 1, 1, 2, {0, -3, 0}, {0, 6, 0}},
    };
    for (const auto& c : cases) {
        Vec3 cue, struck;
        InputControler::CalculatePostCollisionVelocities(c.v, c.hit, c.ball, cue, struck, c.e, c.mCue, c.mStruck);
        EXPECT_NEAR(cue.x, c.cue.x, 1e-4f) << c.name;
        EXPECT_NEAR(cue.y, c.cue.y, 1e-4f) << c.name;
        EXPECT_NEAR(struck.x, c.struck.x, 1e-4f) << c.name;
        EXPECT_NEAR(struck.y, c.struck.y, 1e-4f) << c.name;
        // Momentum is conserved.
        EXPECT_NEAR(c.mCue * cue.x + c.mStruck * struck.x, c.mCue * c.v.x, 1e-4f) << c.name;
        // Catches an error in the mass weighting even if the expected velocities in the table were
        // wrong too.
        EXPECT_NEAR(c.mCue * cue.y + c.mStruck * struck.y, c.mCue * c.v.y, 1e-4f) << c.name;
    }
}

TEST(PredictionModelTest, ReboundOffASurfaceAsThePhysicsBouncesIt) {
    struct Case {
        const char* name;
        Vec2 v, n;
        float e, threshold, friction;
        Vec2 out;
    } cases[] = {
        {"mirror when elastic", {3, -4}, {0, 1}, 1, 0.05f, 0, {3, 4}},
        {"the normal part scaled by e", {3, -4}, {0, 1}, 0.92f, 0.05f, 0, {3, 3.68f}},
        {"no bounce under the threshold", {3, -0.04f}, {0, 1}, 0.92f, 0.05f, 0, {3, 0}},
        {"friction slows the part along", {3, -4}, {0, 1}, 0.5f, 0.05f, 0.1f, {2.4f, 2}},
        {"moving away: untouched", {3, 4}, {0, 1}, 0.92f, 0.05f, 0, {3, 4}},
    };
    for (const auto& c : cases) {
        const Vec2 out = InputControler::Rebound(c.v, c.n, c.e, c.threshold, c.friction);
        EXPECT_NEAR(out.x, c.out.x, 1e-4f) << c.name;
        EXPECT_NEAR(out.y, c.out.y, 1e-4f) << c.name;
    }
}
