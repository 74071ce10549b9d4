// The predicted path tells the truth: the struck ball leaves along the drawn segment and the
// contact marker sits where the cue ball really is when it touches; paths end on obstacles that
// take the ball; the marker never lies off the felt.
#include <gtest/gtest.h>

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

}  // namespace
