// Rules of a level, played on small tables built from level-file text: what wins, what loses and
// which outcome holds, one ball per pocket, the rest speed; then the aim marker's arc and the drag
// that turns the stick.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/save/Inventory.h"
#include "game/aim/InputControler.h"
#include "game/aim/ShootReference.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelData.h"
#include "game/shot/Stick.h"
#include "game/table/AbstractBall.h"
#include "platform/engine.h"
#include "platform/input_system.h"
#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/scenes.h"

using namespace lumen;

namespace {

// A 7 x 11 table; `members` are the rest of the level file (cue, balls, pockets...).
std::string Level(const std::string& members, const std::string& gaps = "[]") {
    return R"({"table": {"width": 7, "height": 11, "gaps": )" + gaps + "}, " + members + "}";
}

// One level built from its file text and played headless in an engine of its own. Counts the
// outcome reports ("win level", "loss level") and notes any loss reported while a ball rolled.
class Table {
public:
    explicit Table(const std::string& text) : m_Data(Parse(text)) {
        log::SetQuiet(true);
        log::SetTraceEnabled(true);
        log::SetSink([this](log::Level level, std::string_view line) {
            if (level != log::Level::Trace) return;
            const std::string_view event = line.substr(line.find("] ") + 2);
            if (event.starts_with("win level")) ++wins;
            if (event.starts_with("loss level")) {
                ++losses;
                if (Stick* s = Stick::Instance(); s && s->IsBallsMoving()) lossWhileRolling = true;
            }
        });
        scenes::RegisterScene("test/table", [this](Scene&) { levels::BuildLevel(m_Data, {}); });
        scenes::SetActiveScene(scenes::LoadSceneNow("test/table"));
        // Played on its own a level starts over after its outcome; kept here, so a test sees what
        // the rest of the shot does.
        Level().m_ReloadScene = false;
        engine.Frame();  // start: the stick counts the object balls and hands the pockets the balls
    }
    ~Table() {
        log::SetSink({});
        log::SetTraceEnabled(false);
        log::SetQuiet(false);
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    static LevelManager& Level() { return *LevelManager::Instance(); }
    static int Pocketed() { return Inventory::Instance()->BallCount(); }
    static SceneObject& Named(const std::string& name) {
        SceneObject* o = FindObject(name);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    static AbstractBall& BallNamed(const std::string& name) {
        AbstractBall* ball = Named(name).GetComponent<AbstractBall>();
        if (!ball) throw std::runtime_error(name + " is not a ball");
        return *ball;
    }
    static Vec2 At(const std::string& name) { return Named(name).transform().position().xy(); }
    /// Sets the ball rolling toward the named object at `speed` units per second.
    static void Send(const std::string& ball, const std::string& target, float speed = 5.0f) {
        BallNamed(ball).SetVelocity(Vec3{(At(target) - At(ball)).Normalized() * speed, 0});
    }
    void Run(double seconds) { engine.RunFor(seconds); }

    Engine engine;
    int wins = 0, losses = 0;
    bool lossWhileRolling = false;

private:
    static levels::LevelData Parse(const std::string& text) {
        levels::LevelParse parsed = levels::ParseLevel(text, "table.json");
        if (!parsed.level) throw std::runtime_error(parsed.error);
        return *parsed.level;
    }

    levels::LevelData m_Data;
};

// Ball 1 sits below Pocket 1, the supporting ball below Pocket 2, the cue ball beside Pocket 3.
const std::string kThreePockets = Level(R"(
    "cue": {"x": 0, "y": -3}, "balls": [{"x": -2, "y": 1}], "supporting": [{"x": 2, "y": 1}],
    "pockets": [{"x": -2, "y": 3}, {"x": 2, "y": 3}, {"x": 2.5, "y": -3}])");

struct Roll {
    const char* ball;
    const char* pocket;
};

TEST(LevelOutcomeTest, WinNeedsEveryObjectBall) {
    Table t(Level(R"("cue": {"x": 0, "y": -4}, "balls": [{"x": -2, "y": 1}, {"x": 2, "y": 1}],
                     "pockets": [{"x": -2, "y": 3}, {"x": 2, "y": 3}])"));
    Table::Send("Ball 1", "Pocket 1");
    t.Run(1.5);
    EXPECT_EQ(Table::Pocketed(), 1);
    EXPECT_FALSE(Table::Level().LevelComplete()) << "one of two object balls in";
    EXPECT_FALSE(Table::Level().LevelFailed());
    EXPECT_EQ(t.wins, 0);

    Table::Send("Ball 2", "Pocket 2");
    t.Run(1.5);
    EXPECT_EQ(Table::Pocketed(), 2);
    EXPECT_TRUE(Table::Level().LevelComplete());
    EXPECT_EQ(t.wins, 1);
}

TEST(LevelOutcomeTest, FoulsLoseAndTheFirstDecidedOutcomeHolds) {
    struct Case {
        const char* name;
        std::vector<Roll> rolls;  // in turn, each given time to drop
        bool won, lost;
        int pocketed;
    } cases[] = {
        {"cue ball pocketed", {{"Cue Ball", "Pocket 3"}}, false, true, 0},
        {"supporting ball pocketed", {{"Supporting Ball 1", "Pocket 2"}}, false, true, 0},
        {"cue ball after the win", {{"Ball 1", "Pocket 1"}, {"Cue Ball", "Pocket 3"}}, true, false, 1},
        {"last object ball after a loss", {{"Supporting Ball 1", "Pocket 2"}, {"Ball 1", "Pocket 1"}}, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(kThreePockets);
        for (const Roll& r : c.rolls) {
            Table::Send(r.ball, r.pocket);
            t.Run(1.5);
            EXPECT_TRUE(Table::BallNamed(r.ball).m_Set) << r.ball << " did not drop into " << r.pocket;
        }
        EXPECT_EQ(Table::Level().LevelComplete(), c.won);
        EXPECT_EQ(Table::Level().LevelFailed(), c.lost);
        EXPECT_EQ(t.wins, c.won ? 1 : 0);
        EXPECT_EQ(t.losses, c.lost ? 1 : 0);
        EXPECT_EQ(Table::Pocketed(), c.pocketed);
    }
}

TEST(LevelOutcomeTest, OnlyAnObjectBallOverTheBorderLoses) {
    // A gap in the left rail; each ball in turn rolls out through it.
    struct Case {
        const char* ball;
        bool lost;
        bool stopsAtTheBorder;
    } cases[] = {{"Ball 1", true, false}, {"Cue Ball", false, true}, {"Supporting Ball 1", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ball);
        Table t(Level(R"("cue": {"x": -2, "y": 0}, "balls": [{"x": -2, "y": 2}], "supporting": [{"x": -2, "y": -2}],
                         "pockets": [{"x": 2, "y": 4}])",
                      R"([{"side": "left", "from": -3, "to": 3}])"));
        Table::BallNamed(c.ball).SetVelocity({-6, 0, 0});
        t.Run(1.0);
        EXPECT_LT(Table::At(c.ball).x, -3.25f) << "reached the border";
        EXPECT_EQ(Table::Level().LevelFailed(), c.lost);
        EXPECT_EQ(t.losses, c.lost ? 1 : 0);
        EXPECT_EQ(Table::BallNamed(c.ball).IsMoving(), !c.stopsAtTheBorder);
    }
}

TEST(PocketTest, APocketTakesOneBall) {
    // Two object balls either side of Pocket 1; Pocket 2 is far away.
    struct Case {
        const char* name;
        std::function<void(Table&)> play;
    } cases[] = {
        {"a second ball set down over the full pocket",
         [](Table& t) {
             Table::Send("Ball 1", "Pocket 1");
             t.Run(2.0);
             // The held ball shields most of the hole: the second one is set down over the far
             // side of it (as a teleporter could release it) and rolls on.
             Table::BallNamed("Ball 2").SetPosition({Table::At("Pocket 1") + Vec2{0.3f, 0.2f}, 0});
             Table::BallNamed("Ball 2").SetVelocity({3, 0, 0});
             t.Run(1.0);
         }},
        {"two balls reaching it in the same step",
         [](Table& t) {
             Table::Send("Ball 1", "Pocket 1");
             Table::Send("Ball 2", "Pocket 1");
             t.Run(2.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(Level(R"("cue": {"x": 0, "y": -4}, "balls": [{"x": -1.5, "y": 2}, {"x": 1.5, "y": 2}],
                         "pockets": [{"x": 0, "y": 2}, {"x": 2, "y": -4}])"));
        c.play(t);
        EXPECT_EQ(Table::Pocketed(), 1);
        EXPECT_FALSE(Table::Level().LevelComplete());
        const bool first = Table::BallNamed("Ball 1").m_Set, second = Table::BallNamed("Ball 2").m_Set;
        EXPECT_NE(first, second) << "exactly one ball dropped in";
        const char* other = first ? "Ball 2" : "Ball 1";
        EXPECT_GT((Table::At(other) - Table::At("Pocket 1")).Length(), 0.6f) << other << " is not held";
    }
}

TEST(BallRestTest, BelowATenthOfAUnitPerSecondABallStopsAtItsNextFrame) {
    struct Case {
        Vec2 velocity;
        bool rolls;
    } cases[] = {{{0.099f, 0}, false}, {{0.1f, 0}, true}, {{0, -0.099f}, false}, {{0, 0.1f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.velocity.x << ", " << c.velocity.y << ")");
        Table t(Level(R"("cue": {"x": 0, "y": -4}, "balls": [{"x": 0, "y": 0}], "pockets": [{"x": 3, "y": 5}])"));
        AbstractBall& ball = Table::BallNamed("Ball 1");
        ball.m_Rb->SetLinearDamping(0);  // no cloth: only the rest rule changes the speed
        ball.SetVelocity({c.velocity, 0});
        t.engine.Frame();
        EXPECT_EQ(ball.IsMoving(), c.rolls);
        for (int i = 0; i < 10; ++i) t.engine.Frame();
        EXPECT_EQ(ball.BallVelocity().Length(), c.rolls ? c.velocity.Length() : 0.0f);
    }
}

TEST(ShotOutcomeTest, TheTableAtRestLosesOnceUnlessDecidedBefore) {
    struct Case {
        const char* name;
        const char* level;
        float degrees;
        bool won;
        bool lostWhileRolling;  // decided by a foul before the table rests
    } cases[] = {
        {"a miss", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 2}], "pockets": [{"x": 0, "y": 4.5}])", 90, false,
         false},
        {"the cue ball pocketed", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 2}], "pockets": [{"x": -3, "y": -3}])", 90,
         false, true},
        {"the object ball pocketed", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 1}], "pockets": [{"x": 0, "y": 4}])", 0,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(Level(c.level));
        const Vec2 start = Table::At("Cue Ball");
        InputControler::Instance()->FireAt(c.degrees);
        t.Run(15.0);
        EXPECT_GT((Table::At("Cue Ball") - start).Length(), 1.0f) << "the shot was played";
        ASSERT_FALSE(Stick::Instance()->IsBallsMoving()) << "the table came to rest";
        EXPECT_EQ(Table::Level().LevelComplete(), c.won);
        EXPECT_EQ(t.wins, c.won ? 1 : 0);
        EXPECT_EQ(t.losses, c.won ? 0 : 1);
        EXPECT_EQ(t.lossWhileRolling, c.lostWhileRolling);
    }
}

TEST(AimMarkerTest, CrossingStraightUpMirrorsTheArcAndCrossingStraightDownDoesNot) {
    // The marker starts at 0 degrees with its arc unmirrored; the angles are set in turn.
    struct Case {
        const char* name;
        std::vector<float> angles;
        bool mirrored;
        float arc;  // "_Arc1" after the last angle
    } cases[] = {
        {"turning left", {5, 10, 45}, false, 315},
        {"across straight down", {170, 179.9f, 180, 180.1f, 190}, false, 170},
        {"across straight up to the right", {0.1f, 359.9f, 350}, true, 350},
        {"across straight up and back", {359.9f, 0.1f}, false, 359.9f},
        {"a full turn to the left", {90, 180, 270, 359.9f, 0.1f, 90}, true, 90},
        {"the same angle again", {30, 30}, false, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject& marker = CreateObject("Marker");
        SceneObject& arcObject = CreateObject("Arc", &marker.transform());
        arcObject.transform().SetLocalScale({1.3f, 1.3f, 1});
        auto& arc = arcObject.AddComponent<SpriteRenderer>();
        auto& ref = marker.AddComponent<ShootReference>();
        ref.m_Renderer = Ref<SpriteRenderer>(arc);
        for (float a : c.angles) ref.SetAngle(a);
        EXPECT_FLOAT_EQ(arcObject.transform().localScale().x, c.mirrored ? -1.3f : 1.3f);
        EXPECT_FLOAT_EQ(arcObject.transform().localScale().y, 1.3f);
        EXPECT_NEAR(arc.material().GetFloat("_Arc1"), c.arc, 1e-3f);
    }
}

// The level's camera shows 16 units of height on the 1080 x 1920 screen, centred on the table.
Vec2 Pixels(Vec2 world) { return {540 + 120 * world.x, 960 - 120 * world.y}; }

// Where the pointer is `degrees` (anticlockwise from +x) around `pivot`, 2 units out.
Vec2 Around(Vec2 pivot, float degrees) {
    const float r = degrees * kDeg2Rad;
    return Pixels(pivot + Vec2{std::cos(r), std::sin(r)} * 2.0f);
}

float StickAngle() { return Stick::Instance()->transform().eulerAngles().z; }

/// Presses `from` degrees around the pivot and sweeps `sweep` degrees in 5-degree moves, one a frame.
void Drag(Table& t, Vec2 pivot, float from, float sweep) {
    InputSystem& input = InputSystem::Get();
    input.Inject(Input::PointerAction::Down, Around(pivot, from), -1);
    t.engine.Frame();
    const int moves = static_cast<int>(std::abs(sweep) / 5);
    for (int i = 1; i <= moves; ++i) {
        input.Inject(Input::PointerAction::Move, Around(pivot, from + sweep * static_cast<float>(i) / moves), -1);
        t.engine.Frame();
    }
}

TEST(AimDragTest, HalfATurnAroundTheStickTurnsItHalfATurnAndTheReleaseEndsInput) {
    struct Case {
        float stickAtPress;  // the stick's angle when the finger goes down
        float pressAt;       // where the finger goes down, degrees around the cue ball
        float sweep;         // swept by the finger, anticlockwise positive
    } cases[] = {{0, 0, 180}, {90, 200, -180}, {300, 45, 180}, {10, 270, -180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stickAtPress << " pressed at " << c.pressAt << " swept " << c.sweep);
        Table t(Level(R"("cue": {"x": 0, "y": -3}, "balls": [{"x": -2, "y": 2}], "pockets": [{"x": 2, "y": 4}])"));
        const Vec2 pivot = Table::At("Cue Ball");
        Stick::Instance()->SetRotation(Quat::AngleZ(c.stickAtPress));
        Drag(t, pivot, c.pressAt, c.sweep);
        t.Run(2.5);  // the finger holds still while the stick catches up
        // All the way: the stick shows the swept angle to the tenth.
        EXPECT_NEAR(mathf::DeltaAngle(StickAngle(), c.stickAtPress + c.sweep), 0.0f, 0.051f) << StickAngle();
        InputControler& aim = *InputControler::Instance();
        EXPECT_TRUE(aim.shootReference->Activate()) << "the path shows while the finger is down";

        InputSystem::Get().Inject(Input::PointerAction::Up, Around(pivot, c.pressAt + c.sweep), -1);
        t.engine.Frame();
        EXPECT_TRUE(aim.isShotTriggered);
        const float released = StickAngle();
        // A second drag after the release is ignored: the stick stays, the path stays hidden.
        Drag(t, pivot, c.pressAt, 90);
        t.Run(1.0);
        EXPECT_EQ(StickAngle(), released);
        EXPECT_FALSE(aim.shootReference->Activate());
        EXPECT_FALSE(aim.line.at(0)->enabled());
        InputSystem::Get().Inject(Input::PointerAction::Up, Around(pivot, c.pressAt + 90), -1);
        t.Run(0.5);
        EXPECT_EQ(StickAngle(), released);
    }
}

}  // namespace
