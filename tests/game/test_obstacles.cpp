// Obstacles on a real level scene: slides redirect from their centre along their axis, springs
// multiply the bounce, a teleported ball is still while in transit and comes out with its speed,
// motions that have no swing hold still, and bad obstacle fields in a level file are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelData.h"
#include "game/obstacles/Obstacle.h"
#include "game/obstacles/SlideObstacle.h"
#include "game/obstacles/SpeedObstalce.h"
#include "game/shot/Cue.h"
#include "game/shot/Stick.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"
#include "platform/scenes.h"
#include "platform/time.h"

using namespace lumen;

namespace {

// Drives obstacles through the engine one frame at a time and compares velocity, position and
// scale with values worked out by hand. A test fills the level's obstacle list, builds the scene
// from it, launches a ball with the cloth damping removed, and steps frames until its velocity
// changes. The spring comparison makes a new table per measurement, so two runs differ just in the
// multiplier. The last two tests need no scene: they pass level text to the parser and check the
// fields read or the error returned.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Returns a unit vector, so it can be scaled by a speed or a distance: 0 gives (0, 1), 90 gives
// (-1, 0), pointing left.
Vec2 Direction(float degrees) {  // 0 = up the table, anticlockwise
    return {-std::sin(degrees * kDegToRad), std::cos(degrees * kDegToRad)};
}

// Zero when the vectors are parallel, whether they point the same or opposite ways, so the checks
// below pair it with a dot product. With a unit b it is the sideways distance of a from the line
// along b.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// A big empty table with the cue ball and one object ball parked in corners, plus the
/// obstacles under test. Balls roll without cloth damping so speeds can be compared exactly.
struct ObstacleTable {
    Engine engine;
    levels::LevelData level;

    ObstacleTable() {
        log::SetQuiet(true);
        level.tableSize = {8.5f, 14.0f};
        level.cue.position = {-3.8f, -6.5f};
        level.balls.push_back({{3.8f, -6.5f}});
        level.pockets.push_back({{3.8f, 6.6f}});
    }
    ~ObstacleTable() { log::SetQuiet(false); }

    // Call after the test has filled in `level`: the scene callback reads it through `this` during
    // loading, so obstacles added later are not built. Layers are defined before the scene that is
    // built with them.
    void Build() {
        levels::DefineLayers();
        scenes::RegisterScene("test/obstacles", [this](Scene&) { levels::BuildLevel(level, {}); });
        scenes::SetActiveScene(scenes::LoadSceneNow("test/obstacles"));
        engine.Frame();  // starts run: rest positions, stick initialisation
        // Without this a ball would slow on its way, which RunUntilVelocityChanges would take for
        // a hit.
        for (AbstractBall* b : FindObjectsOfType<AbstractBall>()) b->m_Rb->SetLinearDamping(0);
    }
    Cue& CueBall() { return *FindObjectOfType<Cue>(); }
    Ball& ObjectBall() { return *FindObjectOfType<Ball>(); }
    static void Launch(AbstractBall& ball, Vec2 from, Vec2 velocity) {
        ball.SetPosition({from, 0});
        ball.SetVelocity({velocity, 0});
    }
    /// Frames until the ball's velocity is no longer `before` (at most `seconds`).
    bool RunUntilVelocityChanges(AbstractBall& ball, Vec2 before, float seconds = 2.0f) {
        // At 60 frames a second the default 2 seconds allows 120 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine.Frame();
            // Comparing vectors catches a turn at equal speed as well as a change of speed. A
            // slide of multiplier 1 lying along the ball's path would go unnoticed, so a case must
            // change direction or speed.
            if ((ball.BallVelocity().xy() - before).Length() > 1e-3f) return true;
        }
        return false;
    }
};

// GoogleTest constructs a new fixture for each test, so every TEST_F starts with its own engine
// and an unchanged level.
struct ObstacleTest : ObstacleTable, ::testing::Test {};

levels::ObstacleDef Slide(Vec2 at, float rotation, float multiplier) {
    levels::ObstacleDef d;
    d.kind = "slide";
    d.position = at;
    d.size = {0.8f, 1.8f};
    d.rotation = rotation;
    d.speedMultiplier = multiplier;
    return d;
}

TEST_F(ObstacleTest, SlideSendsTheBallFromItsCentreAlongItsAxisAtAnyIncomingAngle) {
    struct Case {
        float slideRotation, incoming, multiplier;
    } cases[] = {
        {0, 0, 1.5f},     {0, 90, 1.5f},   {0, 180, 1.5f},  {30, -45, 2.0f},
        {-75, 120, 1.0f}, {140, 10, 0.5f}, {90, 200, 3.0f},
    };
    const Vec2 centre{0.5f, 1.0f};
    // Rotation and multiplier here are placeholders: each case overwrites both on the live object,
    // so one scene serves all seven.
    level.obstacles.push_back(Slide(centre, 0, 1));
    Build();
    SlideObstacle* slide = FindObjectOfType<SlideObstacle>();
    ASSERT_TRUE(slide);
    Cue& ball = CueBall();
    for (const Case& c : cases) {
        SCOPED_TRACE("slide at " + std::to_string(c.slideRotation) + " deg, ball coming at " + std::to_string(c.incoming));
        slide->transform().SetEulerAngles({0, 0, c.slideRotation});
        slide->_SpeedMultiplier = c.multiplier;
        const Vec2 dir = Direction(c.incoming);
        const float speed = 6.0f;
        // Starts 2.4 units short of the centre, clear of the lane, whose half-diagonal is just
        // under 1. At 6 units per second the ball gets there in 0.4 s, well inside the 2 s limit.
        Launch(ball, centre - dir * 2.4f, dir * speed);
        ASSERT_TRUE(RunUntilVelocityChanges(ball, dir * speed));
        const Vec2 axis = Direction(c.slideRotation);
        const Vec2 v = ball.BallVelocity().xy();
        EXPECT_NEAR(v.Length(), speed * c.multiplier, 1e-3f);
        // Normalising first makes the tolerance one of angle, the same for a ball leaving at 3
        // units per second as for one at 18.
        EXPECT_NEAR(Cross(v.Normalized(), axis), 0.0f, 1e-4f);
        EXPECT_GT(Vec2::Dot(v, axis), 0.0f) << "leaves forward along the axis";
        // On the line through the slide's centre, ahead of it.
        const Vec2 off = ball.transform().position().xy() - centre;
        EXPECT_NEAR(Cross(off, axis), 0.0f, 1e-3f);
        // The small negative allowance accepts a ball still exactly on the centre in the frame
        // where its velocity changes.
        EXPECT_GE(Vec2::Dot(off, axis), -1e-4f);
        // Park it before the next case, away from the slide.
        Launch(ball, {-3.8f, -6.5f}, {});
        // Lets a few frames pass with the ball off the slide before the slide is turned and the
        // ball launched at it again.
        for (int i = 0; i < 3; ++i) engine.Frame();
    }
}

TEST_F(ObstacleTest, SlideWithMultiplierZeroStopsTheBallAtItsCentreAndShowsItsMultiplier) {
    const Vec2 centre{0.0f, 1.0f};
    level.obstacles.push_back(Slide(centre, 35, 0));
    Build();
    Cue& ball = CueBall();
    // The offset to the centre, (2.5, 0.5), and the velocity, (8, 1.6), have the same 5:1 slope,
    // so the path runs through the centre and reaches it after about 0.31 s.
    Launch(ball, centre + Vec2{-2.5f, -0.5f}, {8, 1.6f});
    ASSERT_TRUE(RunUntilVelocityChanges(ball, {8, 1.6f}));
    // Extra frames show that the ball stays put instead of stopping for a single frame.
    for (int i = 0; i < 10; ++i) engine.Frame();
    EXPECT_EQ(ball.BallVelocity().xy(), Vec2{});
    EXPECT_LT((ball.transform().position().xy() - centre).Length(), 1e-4f);
    const auto* text = FindObjectOfType<TextMesh>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "0X");
    // Whole multipliers print without a decimal part, and 0.1f prints without the digits of its
    // binary rounding error.
    EXPECT_EQ(SlideObstacle::MultiplierText(1.5f), "1.5X");
    EXPECT_EQ(SlideObstacle::MultiplierText(2.0f), "2X");
    EXPECT_EQ(SlideObstacle::MultiplierText(0.1f), "0.1X");
}

// The speed a ball dropped onto a spring leaves with, on a fresh table of its own.
float SpringBounceSpeed(levels::SpringType type, float multiplier, bool withBumperPart) {
    ObstacleTable table;
    levels::ObstacleDef d;
    d.kind = "spring";
    d.springType = type;
    d.position = {0, 0};
    d.size = {1.6f, 0.4f};
    d.speedMultiplier = multiplier;
    table.level.obstacles = {d};
    table.Build();
    SpeedObstalce* spring = FindObjectOfType<SpeedObstalce>();
    if (!spring) return -1;
    // Clears the spring's reference to its bumper, to show that the speed gain does not depend on
    // it.
    if (!withBumperPart) spring->m_Spring = nullptr;
    Cue& ball = table.CueBall();
    // Dropped 0.1 off centre, so a round spring may send it off at a slant; the result is
    // therefore the full length of the velocity, not its y part.
    ObstacleTable::Launch(ball, {0.1f, 3.0f}, {0, -7});
    if (!table.RunUntilVelocityChanges(ball, {0, -7})) return -1;
    const Vec2 v = ball.BallVelocity().xy();
    return v.y > 0 ? v.Length() : -1;  // bounced back up
}

TEST(SpringTest, SpringMultipliesTheSpeedTheBallBouncesOffWith) {
    struct Case {
        levels::SpringType type;
        bool withBumperPart;
        const char* name;
    } cases[] = {{levels::SpringType::STRIGHT, true, "STRIGHT"},
                 {levels::SpringType::ROUND, true, "ROUND"},
                 {levels::SpringType::ROUND, false, "ROUND without its bumper part"}};
    // Dividing the two speeds cancels whatever the bounce itself takes away, so the test needs no
    // knowledge of the restitution.
    for (const Case& c : cases) {
        // The same bounce off a 1x spring and off a 1.5x one: only the multiplier differs.
        const float plain = SpringBounceSpeed(c.type, 1.0f, c.withBumperPart);
        const float sprung = SpringBounceSpeed(c.type, 1.5f, c.withBumperPart);
        // Guards the division below: a failed plain run gives -1, which would make the ratio
        // meaningless.
        ASSERT_GT(plain, 0) << c.name;
        EXPECT_NEAR(sprung / plain, 1.5f, 1e-3f) << c.name;
    }
}

TEST_F(ObstacleTest, RoundSpringSquashesAndSpringsBackWhenHit) {
    levels::ObstacleDef d;
    d.kind = "spring";
    d.springType = levels::SpringType::ROUND;
    d.position = {0, 0};
    d.speedMultiplier = 1.5f;
    level.obstacles = {d};
    Build();
    SpeedObstalce* spring = FindObjectOfType<SpeedObstalce>();
    ASSERT_TRUE(spring && spring->m_Spring);
    // Read before the hit, while the bumper has its resting size.
    const Vec3 rest = spring->m_CurrentSize;
    Cue& ball = CueBall();
    Launch(ball, {0, 2.5f}, {0, -8});
    ASSERT_TRUE(RunUntilVelocityChanges(ball, {0, -8}));
    // One more frame after the velocity changes, so that the squash has had time to show in the
    // scale.
    engine.Frame();
    EXPECT_LT(spring->m_Spring->transform().localScale().x, rest.x * 0.95f) << "squashed at the hit";
    for (int i = 0; i < 30; ++i) engine.Frame();
    // Exact equality after 30 frames, half a second: the bumper must end on its resting size, not
    // merely near it.
    EXPECT_EQ(spring->m_Spring->transform().localScale(), rest);
}

TEST_F(ObstacleTest, TeleportedBallsAreStillInTransitAndComeOutWithTheirVelocity) {
    levels::ObstacleDef d;
    d.kind = "teleport";
    d.position = {0, 0};
    d.radius = 0.4f;
    d.exit = {0, 4};
    d.interval = 0.5f;
    level.obstacles = {d};
    Build();
    Stick* stick = Stick::Instance();
    ASSERT_TRUE(stick);
    // Two balls reach the pad about 0.45 s apart, so both are in transit at once; the second
    // arrives on the pad while the first still shrinks there.
    struct Traveller {
        AbstractBall* ball;
        Vec2 velocity;
        bool swallowed = false, out = false;
        Vec2 outVelocity, outPosition;
    } travellers[] = {{&CueBall(), {5, 0}, false, false, {}, {}}, {&ObjectBall(), {-3, 1}, false, false, {}, {}}};
    // From 1.5 units away at speed 5, the centre crosses the pad's 0.4 rim after 1.1 / 5 = 0.22 s.
    Launch(*travellers[0].ball, {-1.5f, 0}, travellers[0].velocity);
    const Vec2 dir = travellers[1].velocity.Normalized();
    // Placed back along its own path by the pad radius plus 0.67 s of travel, so it heads for the
    // pad's centre and crosses the rim at 0.67 s.
    Launch(*travellers[1].ball, dir * -(0.4f + travellers[1].velocity.Length() * 0.67f), travellers[1].velocity);
    bool bothInTransit = false;
    for (int frame = 0; frame < 150; ++frame) {
        engine.Frame();
        int inTransit = 0;
        for (Traveller& t : travellers) {
            // Both balls are launched moving and without damping, so the first still reading is
            // taken as the pad having caught the ball.
            const bool still = !t.ball->IsMoving();
            if (!t.swallowed && still) t.swallowed = true;
            if (t.swallowed && !t.out) {
                if (still) ++inTransit;
                else {
                    t.out = true;
                    // Recorded in the first moving frame after transit, since later frames would
                    // carry the ball away from the exit.
                    t.outVelocity = t.ball->BallVelocity().xy();
                    t.outPosition = t.ball->transform().position().xy();
                    EXPECT_EQ(t.ball->transform().localScale(), (Vec3{1, 1, 1}));
                }
            }
        }
        // Checked just while both are held, because one ball still rolling would rightly make the
        // stick report movement.
        if (inTransit == 2) {
            bothInTransit = true;
            EXPECT_FALSE(stick->IsBallsMoving()) << "balls in transit do not count as moving";
        }
    }
    // Proves that the stick check inside the loop ran at least once.
    EXPECT_TRUE(bothInTransit);
    for (const Traveller& t : travellers) {
        ASSERT_TRUE(t.out);
        EXPECT_EQ(t.outVelocity, t.velocity);
        // At speed 5 a single frame covers about 0.083 units, so this tolerance demands that the
        // ball is still on the exit when it first reports moving.
        EXPECT_LT((t.outPosition - d.exit).Length(), 1e-4f);
    }
}

TEST_F(ObstacleTest, OnlyHorizontalAndVerticalMotionsSwing) {
    const levels::Motion motions[] = {levels::Motion::NONE, levels::Motion::HORIZONTAL, levels::Motion::VIRTICAL,
                                      levels::Motion::CIRLCE};
    for (size_t i = 0; i < 4; ++i) {
        levels::ObstacleDef d;
        d.kind = "wall";
        // Rest positions are x = -2, -0.5, 1 and 2.5, so every wall has its own place to be
        // compared with.
        d.position = {-2.0f + 1.5f * static_cast<float>(i), 1.0f};
        d.size = {0.5f, 0.3f};
        d.motion = motions[i];
        d.amplitude = 1.2f;
        d.frequency = 3.0f;
        level.obstacles.push_back(d);
    }
    Build();
    const auto walls = FindObjectsOfType<Obstacle>();
    // Must hold before walls[i] is indexed below. The loop also relies on the walls being found in
    // the order of level.obstacles.
    ASSERT_EQ(walls.size(), 4u);
    for (int frame = 0; frame < 40; ++frame) {
        engine.Frame();
        // Read after the frame, to match the time the walls were just moved to. Forty frames at 3
        // radians per second cover about 2 radians, enough to pass the peak of 1.2 and start back.
        const float swing = 1.2f * std::sin(Time::GameTime() * 3.0f);
        for (size_t i = 0; i < 4; ++i) {
            const Vec2 rest = level.obstacles[i].position;
            const Vec2 expected = motions[i] == levels::Motion::HORIZONTAL ? rest + Vec2{swing, 0}
                                  : motions[i] == levels::Motion::VIRTICAL ? rest + Vec2{0, swing}
                                                                           : rest;
            const Vec2 at = walls[i]->transform().position().xy();
            EXPECT_NEAR(at.x, expected.x, 1e-4f) << "motion " << static_cast<int>(motions[i]);
            EXPECT_NEAR(at.y, expected.y, 1e-4f) << "motion " << static_cast<int>(motions[i]);
        }
    }
}

// Ends inside the open obstacles array, so a user appends the obstacles and then "]}". The table
// reaches 3.5 units either side of the centre and 5.5 up and down.
const char* kLevelHead = R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4}],"obstacles":[)";

TEST(ObstacleFileTest, EveryKindReadsBack) {
    const std::string text = std::string(kLevelHead) +
                             R"({"kind":"wall","x":1,"y":0,"width":2,"height":0.3,"rotation":15,"motion":"VIRTICAL","amplitude":1,"frequency":2},
        {"kind":"slide","x":-1,"y":0,"rotation":90,"speedMultiplier":1.5},
        {"kind":"spring","type":"ROUND","x":0,"y":2,"radius":0.5,"speedMultiplier":2,"duration":0.3},
        {"kind":"spring","x":0,"y":-1,"width":1.5,"speedMultiplier":1.25},
        {"kind":"teleport","x":2,"y":3,"exit":{"x":-2,"y":-4},"interval":0.4}]})";
    auto r = levels::ParseLevel(text, "level_21.json");
    // Stops here with the parser's message on failure, since the lines below dereference the
    // level.
    ASSERT_TRUE(r.level) << r.error;
    const auto& o = r.level->obstacles;
    ASSERT_EQ(o.size(), 5u);
    EXPECT_EQ(o[0].motion, levels::Motion::VIRTICAL);
    EXPECT_FLOAT_EQ(o[0].rotation, 15.0f);
    EXPECT_FLOAT_EQ(o[1].speedMultiplier, 1.5f);
    EXPECT_EQ(o[1].size, (Vec2{0.8f, 1.8f})) << "a slide's default lane";
    EXPECT_EQ(o[2].springType, levels::SpringType::ROUND);
    EXPECT_FLOAT_EQ(o[2].duration, 0.3f);
    // This spring gives neither type nor height, so it checks the defaults: a straight spring, 0.4
    // high.
    EXPECT_EQ(o[3].springType, levels::SpringType::STRIGHT);
    EXPECT_EQ(o[3].size, (Vec2{1.5f, 0.4f}));
    EXPECT_EQ(o[4].exit, (Vec2{-2, -4}));
    EXPECT_FLOAT_EQ(o[4].interval, 0.4f);
}

// Each entry is meant to break one rule, so the error can be tied to one field. Some depend on
// combined values: a wall at x = 2 with amplitude 2 swings to 4, past the edge at 3.5, and a pad
// swinging up to y = 1 comes within 0.2 of an exit at 1.2. An exit at 3.4 lies inside the edge yet
// is still too close to it.
TEST(ObstacleFileTest, BadObstacleFieldsNameTheFieldAndTheReason) {
    struct Case {
        const char* obstacle;
        const char* field;
        const char* reason;
    } cases[] = {
        {R"({"kind":"slide","x":0,"y":0})", "obstacles[0].speedMultiplier", "missing"},
        {R"({"kind":"slide","x":0,"y":0,"speedMultiplier":-1})", "obstacles[0].speedMultiplier", "must be between 0 and 5"},
        {R"({"kind":"wall","x":0,"y":0,"width":"2","height":0.3})", "obstacles[0].width", "expected a number, found a string"},
        {R"({"kind":"wall","x":0,"y":0,"width":2,"height":0.3,"colour":"red"})", "obstacles[0].colour", "unknown field"},
        {R"({"kind":"wall","x":5,"y":0,"width":2,"height":0.3})", "obstacles[0].x", "outside the table"},
        {R"({"kind":"wall","x":2,"y":0,"width":2,"height":0.3,"motion":"HORIZONTAL","amplitude":2})", "obstacles[0].amplitude",
         "swing lies outside the table"},
        {R"({"kind":"wall","x":0,"y":0,"width":2,"height":0.3,"motion":"ORBIT"})", "obstacles[0].motion", "unknown motion"},
        {R"({"kind":"spring","type":"OVAL","x":0,"y":0,"speedMultiplier":2})", "obstacles[0].type", "unknown spring type"},
        {R"({"kind":"spring","type":"ROUND","x":0,"y":0,"width":1,"speedMultiplier":2})", "obstacles[0].width", "unknown field"},
        {R"({"kind":"spring","x":0,"y":0,"duration":0.3,"speedMultiplier":2})", "obstacles[0].duration", "unknown field"},
        {R"({"kind":"teleport","x":0,"y":0})", "obstacles[0].exit", "missing"},
        {R"({"kind":"teleport","x":0,"y":0,"exit":{"x":3.4,"y":0}})", "obstacles[0].exit", "outside the table"},
        {R"({"kind":"teleport","x":0,"y":0,"exit":{"x":0.5,"y":0}})", "obstacles[0].exit", "own pad"},
        {R"({"kind":"teleport","x":0,"y":0,"motion":"VIRTICAL","amplitude":1,"exit":{"x":0,"y":1.2}})", "obstacles[0].exit",
         "own pad"},
        {R"({"kind":"teleport","x":0,"y":0,"radius":0.2,"exit":{"x":1,"y":0}})", "obstacles[0].radius", "must be between"},
        {R"({"kind":"teleport","x":0,"y":0,"interval":0,"exit":{"x":1,"y":0}})", "obstacles[0].interval", "must be between"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(kLevelHead) + c.obstacle + "]}";
        auto r = levels::ParseLevel(text, "level_21.json");
        EXPECT_FALSE(r.level) << c.obstacle;
        const std::string expectedStart = std::string("level_21.json: ") + c.field + ": ";
        // rfind with position 0 can match just at the start, so this is a prefix test: file name,
        // then field, then reason.
        EXPECT_EQ(r.error.rfind(expectedStart, 0), 0u) << r.error;
        // Looks for a fragment, so the message may say more around it, such as the permitted
        // range.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

}  // namespace
