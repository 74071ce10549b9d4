// The predicted path tells the truth: the struck ball leaves along the drawn segment and the
// contact marker sits where the cue ball really is when it touches; paths end on obstacles that
// take the ball; the marker never lies off the felt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "game/aim/InputControler.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelData.h"
#include "game/shot/Stick.h"
#include "game/table/AbstractBall.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/scenes.h"

using namespace lumen;

namespace {

levels::LevelData Parse(const std::string& text) {
    levels::LevelParse parsed = levels::ParseLevel(text, "prediction.json");
    if (!parsed.level) throw std::runtime_error(parsed.error);
    return *parsed.level;
}

/// A level built headless in an engine of its own, started and aimed.
class Aimed {
public:
    explicit Aimed(const levels::LevelData& data) : m_Data(data) {
        log::SetQuiet(true);
        scenes::RegisterScene("test/prediction", [this](Scene&) { levels::BuildLevel(m_Data, {}); });
        scenes::SetActiveScene(scenes::LoadSceneNow("test/prediction"));
        engine.Frame();
        engine.Frame();
    }
    ~Aimed() { log::SetQuiet(false); }
    Aimed(const Aimed&) = delete;
    Aimed& operator=(const Aimed&) = delete;

    /// Turns the stick to `degrees` and redraws the path.
    static void Aim(float degrees) {
        Stick::Instance()->SetRotation(Quat::Euler(0, 0, degrees));
        InputControler::Instance()->UpdateDashedLine();
    }
    static LineRenderer& Segment(size_t i) { return *InputControler::Instance()->line.at(i).get(); }
    static SceneObject& Marker() { return *InputControler::Instance()->ballReference.get(); }
    static AbstractBall& BallNamed(const std::string& name) {
        SceneObject* o = FindObject(name);
        if (!o || !o->GetComponent<AbstractBall>()) throw std::runtime_error("no ball " + name);
        return *o->GetComponent<AbstractBall>();
    }

    Engine engine;

private:
    levels::LevelData m_Data;
};

float DirectionDegrees(Vec2 v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265f; }

TEST(PredictionTest, StruckBallFollowsTheDrawnSegmentFromThinToFullCuts) {
    // The cue ball shoots straight up; the object ball sits off the line by 2r sin(cut).
    const float cuts[] = {0, 5, 15, 30, 45, 60, 70, -20, -55};
    for (float cut : cuts) {
        SCOPED_TRACE("cut " + std::to_string(cut));
        const float offset = 2 * levels::kBallRadius * std::sin(cut * 3.14159265f / 180.0f);
        Aimed t(Parse(R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3},
                         "balls": [{"x": )" + std::to_string(offset) + R"(, "y": 0}],
                         "pockets": [{"x": 3.4, "y": -5.4}]})"));
        Aimed::Aim(0);
        LineRenderer& struck = Aimed::Segment(1);
        ASSERT_TRUE(struck.enabled()) << "the cast found the ball";
        const Vec2 drawn = (struck.GetPosition(1) - struck.GetPosition(0)).xy();
        const Vec2 marker = Aimed::Marker().transform().position().xy();

        InputControler::Instance()->FireAt(0);
        AbstractBall& ball = Aimed::BallNamed("Ball 1");
        const Vec2 rest = ball.transform().position().xy();
        for (int frame = 0; frame < 120 && !ball.IsMoving(); ++frame) t.engine.Frame();
        ASSERT_TRUE(ball.IsMoving()) << "the cue ball reached the object ball";
        const Vec2 real = ball.BallVelocity().xy();

        float error = DirectionDegrees(real) - DirectionDegrees(drawn);
        error = std::remainder(error, 360.0f);
        EXPECT_LT(std::abs(error), 0.75f) << "drawn " << DirectionDegrees(drawn) << ", real " << DirectionDegrees(real);

        // Where the cue ball's path (x = 0) meets the line of centres the struck ball left on.
        if (std::abs(cut) >= 5) {
            const Vec2 n = real.Normalized();
            const Vec2 contact = rest - n * (rest.x / n.x);
            EXPECT_NEAR(marker.x, contact.x, 0.03f);
            EXPECT_NEAR(marker.y, contact.y, 0.03f);
        }
    }
}

TEST(PredictionTest, PathEndsWhereASlideOrTeleporterTakesTheBall) {
    struct Case {
        const char* name;
        const char* obstacle;
        float edge;  // y of the cue ball's centre when it first touches the obstacle
    } cases[] = {
        {"slide", R"({"kind": "slide", "x": 0, "y": 1, "width": 0.8, "height": 1.8, "rotation": -90, "speedMultiplier": 1})", 1 - 0.4f - 0.25f},
        {"teleporter", R"({"kind": "teleport", "x": 0, "y": 1, "radius": 0.5, "exit": {"x": 2.5, "y": -4}})", 1 - 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aimed t(Parse(R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3},
                         "balls": [{"x": 0, "y": 4}], "pockets": [{"x": 3.4, "y": 5.4}],
                         "obstacles": [)" + std::string(c.obstacle) + "]}"));
        Aimed::Aim(0);
        EXPECT_NEAR(Aimed::Marker().transform().position().y, c.edge, 0.03f) << "the marker stops at the obstacle";
        EXPECT_FALSE(Aimed::Segment(1).enabled()) << "no struck ball beyond it";
        EXPECT_FALSE(Aimed::Segment(2).enabled()) << "no bounce off it";
    }
}

TEST(PredictionTest, IdlePathFollowsASwingingWall) {
    // The wall swings across the aim straight up; nobody touches the screen.
    Aimed t(Parse(R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3}, "balls": [{"x": 3, "y": 4}],
                     "pockets": [{"x": 3.4, "y": 5.4}],
                     "obstacles": [{"kind": "wall", "x": 0, "y": 1, "width": 1, "height": 0.3, "motion": "HORIZONTAL",
                                    "amplitude": 2.5, "frequency": 2}]})"));
    float lowest = 100, highest = -100;
    for (int frame = 0; frame < 120; ++frame) {
        t.engine.Frame();
        const float y = Aimed::Marker().transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_LT(lowest, 1.0f) << "the path met the wall while it crossed";
    EXPECT_GT(highest, 5.0f) << "and ran on to the top rail while it was away";
}

TEST(PredictionTest, ACueBallTooCloseForTheAimIsRefused) {
    // The path starts one unit out from the cue ball: nothing may lie within 1.25 of it.
    struct Case {
        const char* what;
        const char* members;
        const char* names;
    } cases[] = {
        {"the bottom rail", R"("cue": {"x": 0, "y": -4.6}, "balls": [{"x": 0, "y": 2}])", "bottom rail"},
        {"a ball", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": -1.7}])", "balls[0]"},
        {"a wall", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 2}],
                      "walls": [{"x": 1.5, "y": -3, "width": 0.6, "height": 0.3}])", "walls[0]"},
        {"a swinging spring", R"("cue": {"x": 0, "y": -3}, "balls": [{"x": 0, "y": 2}],
                      "obstacles": [{"kind": "spring", "x": 0, "y": 0, "motion": "VIRTICAL", "amplitude": 2.0, "speedMultiplier": 1}])",
         "obstacles[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = levels::ParseLevel(R"({"table": {"width": 7, "height": 11}, "pockets": [{"x": 3, "y": 5}], )" +
                                              std::string(c.members) + "}",
                                          "close.json");
        EXPECT_FALSE(r.level);
        EXPECT_EQ(r.error.rfind("close.json: cue: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.names), std::string::npos) << r.error;
    }
    // Just clear of the rail is fine.
    EXPECT_TRUE(levels::ParseLevel(R"({"table": {"width": 7, "height": 11}, "pockets": [{"x": 3, "y": 5}],
                                       "cue": {"x": 0, "y": -4.25}, "balls": [{"x": 0, "y": 2}]})",
                                   "clear.json")
                    .level);
}

}  // namespace
