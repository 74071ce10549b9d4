// Aiming by hand: pointer events through the game's input turn the stick, which reaches the
// finger's angle; far from the ball every pixel of drag turns it finely enough that no tenth of a
// degree is skipped; the shot goes where the finger said, however it got there, and the trace
// says which angle was played.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/aim/InputControler.h"
#include "game/aim/ShootReference.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelData.h"
#include "game/shot/Stick.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/scenes.h"

using namespace lumen;
using A = Input::PointerAction;

namespace {

/// A plain table with the cue ball low on it, built headless and started; the trace is on and
/// every "shot" line is kept.
class Table {
public:
    Table() {
        log::SetQuiet(true);
        log::SetTraceEnabled(true);
        log::SetSink([this](log::Level, std::string_view line) {
            const size_t at = line.find("] shot ");
            if (at != std::string_view::npos) shots.emplace_back(line.substr(at + 7));
        });
        levels::LevelParse parsed = levels::ParseLevel(R"({"table": {"width": 7, "height": 11}, "cue": {"x": 0, "y": -3},
                         "balls": [{"x": 2.5, "y": 4}], "pockets": [{"x": 3.4, "y": 5.4}]})",
                                                       "aim.json");
        if (!parsed.level) throw std::runtime_error(parsed.error);
        m_Data = *parsed.level;
        scenes::RegisterScene("test/aim", [this](Scene&) { levels::BuildLevel(m_Data, {}); });
        scenes::SetActiveScene(scenes::LoadSceneNow("test/aim"));
        engine.Frame();
        engine.Frame();
    }
    ~Table() {
        log::SetSink({});
        log::SetTraceEnabled(false);
        log::SetQuiet(false);
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    /// The cue ball on screen, in reference pixels.
    static Vec2 BallOnScreen() { return Camera::Main()->WorldToScreenPoint(Stick::Instance()->Position()); }
    /// The readout's angle: what the stick shows.
    static float Shown() { return InputControler::Instance()->shootReference.get()->Angle(); }

    void Step(A action, Vec2 at, int frames = 1) {
        Input::InjectPointer(action, at, 1);
        for (int i = 0; i < frames; ++i) engine.Frame();
    }
    /// Frames until the stick has caught up with the finger (or two seconds).
    void Settle() {
        for (int i = 0; i < 120 && Shown() != InputControler::Instance()->TargetAngle(); ++i) engine.Frame();
    }

    Engine engine;
    std::vector<std::string> shots;

private:
    levels::LevelData m_Data;
};

/// Tenths of a degree between two readout angles, the short way round.
int TenthsBetween(float from, float to) { return static_cast<int>(std::lround(std::remainder(to - from, 360.0f) * 10)); }

TEST(AimDragTest, OnePixelStepsFarFromTheBallReachEveryTenthAndTheStickCatchesUp) {
    // The finger starts well out in the fine ring above the ball and creeps sideways a pixel at a
    // time; after each pixel the stick is left to settle and its readout read.
    Table t;
    const Vec2 ball = Table::BallOnScreen();
    const Vec2 press = ball + Vec2{0, -520};  // 4.3 units: turned directly, a pixel would be 0.11 degrees
    t.Step(A::Down, press, 2);
    EXPECT_TRUE(InputControler::Instance()->FineAim());
    EXPECT_TRUE(InputControler::Instance()->shootReference.get()->Fine()) << "the readout shows fine aim";
    std::vector<float> shown{Table::Shown()};
    for (int px = 1; px <= 40; ++px) {
        t.Step(A::Move, press + Vec2{-static_cast<float>(px), 0});
        t.Settle();
        ASSERT_EQ(Table::Shown(), InputControler::Instance()->TargetAngle()) << "the stick reaches the finger at " << px << " px";
        shown.push_back(Table::Shown());
    }
    int sinceChange = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
        const int step = TenthsBetween(shown[i - 1], shown[i]);
        EXPECT_GE(step, 0) << "dragging left turns the stick anticlockwise only, at " << i << " px";
        EXPECT_LE(step, 1) << "a tenth skipped between " << i - 1 << " and " << i << " px";
        sinceChange = step == 0 ? sinceChange + 1 : 0;
        EXPECT_LT(sinceChange, 3) << "more than 3 px without a new tenth at " << i << " px";
    }
    EXPECT_GE(TenthsBetween(shown.front(), shown.back()), 12) << "40 px turned the stick by at least 1.2 degrees";
}

TEST(AimDragTest, TheSameFingerPointFiresTheSameAngleHoweverItWasReached) {
    // Each way ends on the same point and lets go at once, before the stick has caught up; the
    // fired angle is the one the trace names and the stick points along it.
    const Vec2 offsets[] = {{-120, -760}, {60, -300}};  // in the fine ring; near the ball
    for (const Vec2 end : offsets) {
        SCOPED_TRACE("end at " + std::to_string(end.x) + ", " + std::to_string(end.y));
        struct Way {
            const char* name;
            std::vector<Vec2> points;  // after the press, straight above the ball at the end's distance
        };
        const float dist = end.Length();
        const Vec2 start{0, -dist};
        const Vec2 beyond = end * 1.0f + Vec2{end.x - start.x, 0} * 0.8f;  // farther on the same side
        const std::vector<Way> ways = {
            {"directly", {end}},
            {"in small steps", {start + (end - start) * 0.25f, start + (end - start) * 0.5f, start + (end - start) * 0.75f, end}},
            {"overshooting and coming back", {beyond, end}},
            {"the other way first", {start - (end - start), start, end}},
        };
        std::vector<std::string> fired;
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            Table t;
            const Vec2 ball = Table::BallOnScreen();
            t.Step(A::Down, ball + start, 2);
            for (Vec2 p : way.points) t.Step(A::Move, ball + p);
            t.Step(A::Up, ball + end, 2);
            ASSERT_EQ(t.shots.size(), 1u);
            fired.push_back(t.shots[0]);
            const float up = Stick::Instance()->transform().eulerAngles().z;
            EXPECT_EQ(ShootReference::FormatAngle(InputControler::SnapAngle(up)), t.shots[0] + "\u00B0") << "the stick points along the shot";
        }
        for (size_t i = 1; i < fired.size(); ++i) EXPECT_EQ(fired[i], fired[0]) << ways[i].name;
    }
}

}  // namespace
