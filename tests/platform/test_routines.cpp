// Frame routines: resume timing, clocks, stop rules, exceptions.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace lumen;

namespace {

// Adds nothing of its own: the tests only need a component on which StartRoutine and Invoke can be
// called.
class Host : public Component {};

// Members initialize in declaration order, so the engine exists before CreateObject runs and the
// object before its component is added. Keep that order.
struct RoutineTest : ::testing::Test {
    Engine engine;
    SceneObject& obj = CreateObject("host");
    Host& host = obj.AddComponent<Host>();
    // The time scale is set through a static call and outlives the fixture, so a test that leaves
    // it at 0 or 0.5 would slow the waits of the next one.
    ~RoutineTest() override { Time::SetTimeScale(1); }
};

// Counts once on starting and once per resume, n + 1 in all: with n = 2 the counter reads 1 after
// the start, then 2 and 3 after the next two frames. The counter must outlive the routine.
Routine CountFrames(int* counter, int n) {
    for (int i = 0; i < n; ++i) {
        ++*counter;
        co_await NextFrame{};
    }
    ++*counter;
}

Routine WaitUntilFlag(bool* flag) { co_await WaitUntil{[flag] { return *flag; }}; }

// The flag is written only after the wait, through a pointer kept in the suspended routine, so the
// caller's variable must live until the routine ends or stops.
Routine WaitThen(bool* flag, bool real, float seconds) {
    if (real) co_await WaitRealSeconds{seconds};
    else co_await WaitSeconds{seconds};
    *flag = true;
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndAZeroWaitResumesNextFrame) {
    bool done = false;
    host.StartRoutine(WaitThen(&done, false, 0.0f));
    EXPECT_FALSE(done) << "a wait of 0 still waits for the next frame";
    engine.Frame();
    EXPECT_TRUE(done);
    int count = 0;
    RoutineHandle h = host.StartRoutine(CountFrames(&count, 2));
    EXPECT_EQ(count, 1);
    engine.Frame();
    EXPECT_EQ(count, 2);
    engine.Frame();
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeWaitsDoNot) {
    struct Case {
        bool real;
        bool expectDone;
    } cases[] = {{false, false}, {true, true}};
    for (auto c : cases) {
        bool done = false;
        Time::SetTimeScale(0);
        host.StartRoutine(WaitThen(&done, c.real, 0.5f));
        // 40 frames of 1/60 s are about 0.67 s, enough for the 0.5 s wait if its clock runs.
        for (int i = 0; i < 40; ++i) engine.Frame();
        EXPECT_EQ(done, c.expectDone) << (c.real ? "real" : "game");
        Time::SetTimeScale(1);
        for (int i = 0; i < 40; ++i) engine.Frame();
        EXPECT_TRUE(done);
    }
}

TEST_F(RoutineTest, ATimedWaitEndsInTheFirstFrameAtOrPastItsTimeAlsoForSecondsAFloatCannotHold) {
    // 0.2f, 0.3f and 0.6f are a hair above what they say, 0.5f is exact; each must end in the
    // frame that reaches its time (12, 18, 36, 30 frames of 1/60 s), never one frame later, also
    // when the wait starts late in a long run, where the clock's float readings are coarse.
    struct Case {
        float seconds;
        int frames;
    } cases[] = {{0.1f, 6}, {0.2f, 12}, {0.3f, 18}, {0.5f, 30}, {0.6f, 36}, {1.1f, 66}, {2.0f, 120}};
    for (const bool real : {false, true})
        for (const long startAfter : {0L, 100000L}) {
            // 100000 frames are about 1667 s, where neighbouring floats lie about 0.00012 s apart.
            for (long i = 0; i < startAfter; ++i) engine.Frame();
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << (real ? "real " : "game ") << c.seconds << " s after "
                                                << startAfter << " frames");
                bool done = false;
                host.StartRoutine(WaitThen(&done, real, c.seconds));
                // Stops one frame short of the due one: for 0.1f, five frames must leave the wait
                // pending and the sixth must end it.
                for (int i = 0; i < c.frames - 1; ++i) engine.Frame();
                EXPECT_FALSE(done) << "ended early";
                engine.Frame();
                EXPECT_TRUE(done) << "a frame late";
                // A wait that ended late would otherwise write to done after it has left scope, so
                // it gets up to two more frames to finish.
                for (int i = 0; i < 2 && !done; ++i) engine.Frame();
            }
        }
}

TEST_F(RoutineTest, StopsForGoodWhenTheHostIsDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        SceneObject& o = CreateObject("h");
        Host& h = o.AddComponent<Host>();
        int count = 0;
        // 100 is far more than the frames run here, so IsDone can only come from the stop rule,
        // not from the loop running out.
        RoutineHandle r = h.StartRoutine(CountFrames(&count, 100));
        engine.Frame();
        EXPECT_EQ(count, 2);
        if (destroy) Destroy(o);
        else o.SetActive(false);
        engine.Frame();
        // Skipped after Destroy, since o must not be used from then on; the handle r is still
        // queried below.
        if (!destroy) o.SetActive(true);  // reactivation does not bring it back
        engine.Frame();
        EXPECT_EQ(count, 2);
        EXPECT_TRUE(r.IsDone());
    }
}

TEST_F(RoutineTest, GlobalRoutinesOutliveTheirStarter) {
    bool done = false;
    Destroy(obj);
    StartGlobalRoutine(WaitThen(&done, false, 0.1f));
    for (int i = 0; i < 10; ++i) engine.Frame();
    EXPECT_TRUE(done);
}

Routine GateThenJoin(bool* gate, RoutineHandle inner, bool* after) {
    co_await WaitUntil{[gate] { return *gate; }};
    co_await WaitRoutine{inner};
    *after = true;
}

TEST_F(RoutineTest, WaitUntilAndWaitRoutine) {
    bool gate = false, after = false;
    int count = 0;
    RoutineHandle inner = host.StartRoutine(CountFrames(&count, 3));
    host.StartRoutine(GateThenJoin(&gate, inner, &after));
    // The inner routine ends in the third frame, so the later join meets a routine that is already
    // done and must still go through.
    for (int i = 0; i < 5; ++i) engine.Frame();
    EXPECT_FALSE(after);
    gate = true;
    // One frame lets the gate be seen open, the second leaves room for the join to resume.
    engine.Frame();
    engine.Frame();
    EXPECT_TRUE(after);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
    std::string error;
    log::SetQuiet(true);
    // The sink holds a reference to the local error string, so it has to be removed before the
    // test returns.
    log::SetSink([&](log::Level l, std::string_view line) {
        if (l == log::Level::Error) error = line;
    });
    auto boom = []() -> Routine {
        // Waiting first makes the throw happen inside engine.Frame() rather than in StartRoutine.
        co_await NextFrame{};
        throw std::runtime_error("Button is not initialized");
    };
    int count = 0;
    host.StartRoutine(boom());
    // Started after the throwing routine on the same host; reaching 4, one at the start plus three
    // resumes, shows that it was left running.
    host.StartRoutine(CountFrames(&count, 3));
    for (int i = 0; i < 4; ++i) engine.Frame();
    log::SetSink(nullptr);
    log::SetQuiet(false);
    EXPECT_NE(error.find("Button is not initialized"), std::string::npos);
    EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, DelayedCallKeepsTheDelayAndStopRule) {
    int calls = 0;
    host.Invoke([&] { ++calls; }, 0.25f);
    // 0.25 s is 15 frames of 1/60 s, so the call is still due after 14.
    for (int i = 0; i < 14; ++i) engine.Frame();
    EXPECT_EQ(calls, 0);
    engine.Frame();
    EXPECT_EQ(calls, 1);
    host.Invoke([&] { ++calls; }, 0.1f);
    // The second call would be due after 6 frames; 20 pass with the object inactive and the count
    // stays at 1.
    obj.SetActive(false);
    for (int i = 0; i < 20; ++i) engine.Frame();
    EXPECT_EQ(calls, 1);
}


// How long the windowed loop may sleep: until the earliest timed wake, at once for a routine that
// waits a frame, the cap when only polled conditions wait.
TEST_F(RoutineTest, SecondsUntilWorkIsTheEarliestTimedWake) {
    EXPECT_DOUBLE_EQ(engine.SecondsUntilWork(0.1), 0.1) << "nothing waits";
    bool flag = false;
    host.StartRoutine(WaitUntilFlag(&flag));
    EXPECT_DOUBLE_EQ(engine.SecondsUntilWork(0.1), 0.1) << "a polled condition";
    bool a = false, b = false;
    host.StartRoutine(WaitThen(&a, false, 0.5f));
    host.StartRoutine(WaitThen(&b, true, 0.05f));
    EXPECT_NEAR(engine.SecondsUntilWork(1.0), 0.05, 1e-6) << "the real-time wait is first";
    // At half speed the 0.5 s game wait takes 1 s of real time, so the 0.05 s real wait stays
    // earliest and the 0.04 cap cuts it.
    Time::SetTimeScale(0.5f);
    EXPECT_NEAR(engine.SecondsUntilWork(0.04), 0.04, 1e-6) << "capped";
    int frames = 0;
    host.StartRoutine(CountFrames(&frames, 3));
    EXPECT_EQ(engine.SecondsUntilWork(1.0), 0.0) << "a routine waiting for the next frame";
}

}  // namespace
