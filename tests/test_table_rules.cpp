// Rules of a level, played on small tables built from level-file text: what wins, what loses and
// which outcome holds, one ball per pocket, the rest speed; then the aim marker's arc and the drag
// that turns the stick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
#include "game/table/AbstractPocket.h"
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
    explicit Table(const std::string& text) {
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
        levels::LevelParse parsed = levels::ParseLevel(text, "table.json");
        if (!parsed.level) throw std::runtime_error(parsed.error);
        m_Data = *parsed.level;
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
        EXPECT_LT(Table::At(c.ball).x, -3.5f) << "left the table";
        EXPECT_EQ(Table::Level().LevelFailed(), c.lost);
        EXPECT_EQ(t.losses, c.lost ? 1 : 0);
        EXPECT_EQ(Table::BallNamed(c.ball).IsMoving(), !c.stopsAtTheBorder);
    }
}

TEST(PocketTest, AFullPocketTakesNoSecondBall) {
    Table t(Level(R"("cue": {"x": 0, "y": -4}, "balls": [{"x": -2, "y": 1}, {"x": 2, "y": 1}],
                     "pockets": [{"x": -2, "y": 3}, {"x": 2, "y": -4}])"));
    Table::Send("Ball 1", "Pocket 1");
    t.Run(2.0);
    ASSERT_EQ(Table::Pocketed(), 1);
    // The held ball shields most of the hole; the second ball is set down over the far side of it
    // (where a teleporter could release one) and rolls on.
    const Vec2 pocket = Table::At("Pocket 1");
    AbstractBall& second = Table::BallNamed("Ball 2");
    FindObject("Pocket 1")->GetComponent<AbstractPocket>()->pocketTrigger->SetEnabled(true);  // MUTATION
    second.SetPosition({pocket + Vec2{0.3f, 0.2f}, 0});
    second.SetVelocity({3, 0, 0});
    t.Run(1.0);
    EXPECT_EQ(Table::Pocketed(), 1);
    EXPECT_FALSE(second.m_Set);
    EXPECT_FALSE(Table::Level().LevelComplete());
    EXPECT_GT((Table::At("Ball 2") - pocket).Length(), 1.0f) << "rolled across, not held";
}

TEST(BallRestTest, BelowATenthOfAUnitPerSecondABallStopsAtItsNextFrame) {
    struct Case {
        Vec2 velocity;
        bool rolls;
    } cases[] = {{{0.099f, 0}, false}, {{0.1f, 0}, true}, {{0, -0.099f}, false}, {{0, 0.1f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity.x + c.velocity.y);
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

TEST(ShotOutcomeTest, TheTableAtRestLosesOnceUnlessWon) {
    struct Case {
        const char* name;
        const char* level;
        float degrees;
        bool won;
    } cases[] = {
        {"a miss", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 2}], "pockets": [{"x": 0, "y": 4.5}])", 90, false},
        {"the cue ball pocketed", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 2}], "pockets": [{"x": -3, "y": -3}])", 90,
         false},
        {"the object ball pocketed", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 1}], "pockets": [{"x": 0, "y": 4}])", 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(Level(c.level));
        InputControler::Instance()->FireAt(c.degrees);
        t.Run(15.0);
        ASSERT_FALSE(Stick::Instance()->IsBallsMoving()) << "the table came to rest";
        EXPECT_EQ(Table::Level().LevelComplete(), c.won);
        EXPECT_EQ(t.wins, c.won ? 1 : 0);
        EXPECT_EQ(t.losses, c.won ? 0 : 1);
    }
}

TEST(ShotOutcomeTest, AMissIsLostOnlyOnceEveryBallHasStopped) {
    Table t(Level(R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 2}], "pockets": [{"x": 0, "y": 4.5}])"));
    InputControler::Instance()->FireAt(90);
    t.Run(15.0);
    EXPECT_EQ(t.losses, 1);
    EXPECT_FALSE(t.lossWhileRolling);
}

TEST(TableProbe, Probe) {
    for (float speed : {2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f}) {
        for (float d : {0.25f, 0.3f, 0.35f}) {
        Table t(Level(R"("cue": {"x": 0, "y": -4}, "balls": [{"x": -2, "y": 2}, {"x": 2, "y": 3}],
                     "pockets": [{"x": -2, "y": 3}, {"x": 2, "y": -4}])"));
        Table::Send("Ball 1", "Pocket 1", speed);
        t.Run(2.0);
        Vec2 off = Table::At("Ball 1") - Table::At("Pocket 1");
        FindObject("Pocket 1")->GetComponent<AbstractPocket>()->pocketTrigger->SetEnabled(true);  // MUTATION
        AbstractBall& second = Table::BallNamed("Ball 2");
        second.SetPosition({-3.2f, 3 + d, 0});
        second.SetVelocity({5, 0, 0});
        t.Run(2.0);
        std::printf("speed %.1f off %.3f %.3f  d %.2f count %d  b2 %.2f %.2f\n", speed, off.x, off.y, d, Table::Pocketed(), Table::At("Ball 2").x, Table::At("Ball 2").y);
        }
    }
}

}  // namespace
