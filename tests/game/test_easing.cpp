// Easing equations and the three ease routines of both modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/ui/EaseObjectScript.h"
#include "CoreGameplay/ui/EasingScripts.h"
#include "game/ease/EaseObjectScript.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace lumen;

namespace {

using E = EasingScripts;
using Fn = float (*)(float, float, float, float);

// Fixes the fifth argument at compile time so that a five-argument equation fits the four-argument
// Fn type. A plain function pointer carries no state, so a lambda that captured the value could
// not go into the table; each distinct S gives its own function instead.
template <float (*F)(float, float, float, float, float), float S>
float WithS(float t, float b, float c, float d) {
    return F(t, b, c, d, S);
}
// Same adapter for equations with two extra arguments. Both are part of the template's identity,
// so a row with 0.5 and a row with 0 point at different functions.
template <float (*F)(float, float, float, float, float, float), float A, float P>
float WithAP(float t, float b, float c, float d) {
    return F(t, b, c, d, A, P);
}

// From b = 2 by c = 5 over d = 2. The expected values were worked out in double precision from
// the published equations (with this library's Expo offset), not from this code.
constexpr float kB = 2, kC = 5, kD = 2;

// One row of the table: the equation is called as fn(t, kB, kC, kD), so t runs from 0 to kD = 2,
// not from 0 to 1. expected stays in double so that the reference value adds no float rounding of
// its own.
struct EaseValue {
    const char* name;
    Fn fn;
    float t;
    double expected;
};

TEST(EasingScripts, MatchThePublishedEquationsAtChosenTimes) {
    // Times 0.5 and 1.5 lie on either side of the midpoint kD / 2 = 1, so an InOut equation runs
    // both of its halves. In and Out rows mirror each other, which helps to check a value:
    // Out(0.5) = 9 - In(1.5), for Quad 9 - 4.8125 = 4.1875. Expo also has rows at 0 and 2 where it
    // returns the exact start or end.
    const EaseValue cases[] = {
        {"LinearEaseIn", &E::LinearEaseIn, 0.7f, 3.75},
        {"LinearEaseOut", &E::LinearEaseOut, 0.7f, 3.75},
        {"LinearEaseInOut", &E::LinearEaseInOut, 0.7f, 3.75},
        {"LinearEaseNone", &E::LinearEaseNone, 0.7f, 3.75},
        {"QuadEaseIn", &E::QuadEaseIn, 0.5f, 2.3125},
        {"QuadEaseIn", &E::QuadEaseIn, 1.5f, 4.8125},
        {"QuadEaseOut", &E::QuadEaseOut, 0.5f, 4.1875},
        {"QuadEaseOut", &E::QuadEaseOut, 1.5f, 6.6875},
        {"QuadEaseInOut", &E::QuadEaseInOut, 0.5f, 2.625},
        {"QuadEaseInOut", &E::QuadEaseInOut, 1.5f, 6.375},
        {"CubicEaseIn", &E::CubicEaseIn, 0.5f, 2.078125},
        {"CubicEaseIn", &E::CubicEaseIn, 1.5f, 4.109375},
        {"CubicEaseOut", &E::CubicEaseOut, 0.5f, 4.890625},
        {"CubicEaseOut", &E::CubicEaseOut, 1.5f, 6.921875},
        {"CubicEaseInOut", &E::CubicEaseInOut, 0.5f, 2.3125},
        {"CubicEaseInOut", &E::CubicEaseInOut, 1.5f, 6.6875},
        {"QuartEaseIn", &E::QuartEaseIn, 0.5f, 2.01953125},
        {"QuartEaseIn", &E::QuartEaseIn, 1.5f, 3.58203125},
        {"QuartEaseOut", &E::QuartEaseOut, 0.5f, 5.41796875},
        {"QuartEaseOut", &E::QuartEaseOut, 1.5f, 6.98046875},
        {"QuartEaseInOut", &E::QuartEaseInOut, 0.5f, 2.15625},
        {"QuartEaseInOut", &E::QuartEaseInOut, 1.5f, 6.84375},
        {"QuintEaseIn", &E::QuintEaseIn, 0.5f, 2.00488281},
        {"QuintEaseIn", &E::QuintEaseIn, 1.5f, 3.18652344},
        {"QuintEaseOut", &E::QuintEaseOut, 0.5f, 5.81347656},
        {"QuintEaseOut", &E::QuintEaseOut, 1.5f, 6.99511719},
        {"QuintEaseInOut", &E::QuintEaseInOut, 0.5f, 2.078125},
        {"QuintEaseInOut", &E::QuintEaseInOut, 1.5f, 6.921875},
        {"StrongEaseIn", &E::StrongEaseIn, 0.5f, 2.00488281},
        {"StrongEaseIn", &E::StrongEaseIn, 1.5f, 3.18652344},
        {"StrongEaseOut", &E::StrongEaseOut, 0.5f, 5.81347656},
        {"StrongEaseOut", &E::StrongEaseOut, 1.5f, 6.99511719},
        {"StrongEaseInOut", &E::StrongEaseInOut, 0.5f, 2.078125},
        {"StrongEaseInOut", &E::StrongEaseInOut, 1.5f, 6.921875},
        {"SineEaseIn", &E::SineEaseIn, 0.5f, 2.38060234},
        {"SineEaseIn", &E::SineEaseIn, 1.5f, 5.08658284},
        {"SineEaseOut", &E::SineEaseOut, 0.5f, 3.91341716},
        {"SineEaseOut", &E::SineEaseOut, 1.5f, 6.61939766},
        {"SineEaseInOut", &E::SineEaseInOut, 0.5f, 2.73223305},
        {"SineEaseInOut", &E::SineEaseInOut, 1.5f, 6.26776695},
        {"CircleEaseIn", &E::CircleEaseIn, 0.5f, 2.15877082},
        {"CircleEaseIn", &E::CircleEaseIn, 1.5f, 3.69281086},
        {"CircleEaseOut", &E::CircleEaseOut, 0.5f, 5.30718914},
        {"CircleEaseOut", &E::CircleEaseOut, 1.5f, 6.84122918},
        {"CircleEaseInOut", &E::CircleEaseInOut, 0.5f, 2.33493649},
        {"CircleEaseInOut", &E::CircleEaseInOut, 1.5f, 6.66506351},
        {"BackEaseIn", &E::BackEaseIn, 0.5f, 1.67931719},
        {"BackEaseIn", &E::BackEaseIn, 1.5f, 2.91295156},
        {"BackEaseOut", &E::BackEaseOut, 0.5f, 6.08704844},
        {"BackEaseOut", &E::BackEaseOut, 1.5f, 7.32068281},
        {"BackEaseInOut", &E::BackEaseInOut, 0.5f, 1.50159078},
        {"BackEaseInOut", &E::BackEaseInOut, 1.5f, 7.49840922},
        {"ExpoEaseIn", &E::ExpoEaseIn, 0.0f, 2},
        {"ExpoEaseIn", &E::ExpoEaseIn, 0.5f, 2.02262136},
        {"ExpoEaseIn", &E::ExpoEaseIn, 1.5f, 2.87888348},
        {"ExpoEaseOut", &E::ExpoEaseOut, 0.5f, 6.11611652},
        {"ExpoEaseOut", &E::ExpoEaseOut, 1.5f, 6.97237864},
        {"ExpoEaseOut", &E::ExpoEaseOut, 2.0f, 7},
        {"ExpoEaseInOut", &E::ExpoEaseInOut, 0.0f, 2},
        {"ExpoEaseInOut", &E::ExpoEaseInOut, 0.5f, 2.078125},
        {"ExpoEaseInOut", &E::ExpoEaseInOut, 1.5f, 6.921875},
        {"ExpoEaseInOut", &E::ExpoEaseInOut, 2.0f, 7},
        {"BackEaseInFull s=2.5", &WithS<&E::BackEaseInFull, 2.5f>, 0.5f, 1.4921875},
        {"BackEaseInFull s=2.5", &WithS<&E::BackEaseInFull, 2.5f>, 1.5f, 2.3515625},
        {"BackEaseOutFull s=2.5", &WithS<&E::BackEaseOutFull, 2.5f>, 0.5f, 6.6484375},
        {"BackEaseOutFull s=2.5", &WithS<&E::BackEaseOutFull, 2.5f>, 1.5f, 7.5078125},
        {"BackEaseInOutFull s=2.5", &WithS<&E::BackEaseInOutFull, 2.5f>, 0.5f, 1.12109375},
        {"BackEaseInOutFull s=2.5", &WithS<&E::BackEaseInOutFull, 2.5f>, 1.5f, 7.87890625},
        // Just below each breakpoint (t / d = 0.35, 0.72, 0.89) and in the last bounce.
        {"BounceEaseOut", &E::BounceEaseOut, 0.7f, 6.63203125},
        {"BounceEaseOut", &E::BounceEaseOut, 1.44f, 6.902},
        {"BounceEaseOut", &E::BounceEaseOut, 1.78f, 6.88253125},
        {"BounceEaseOut", &E::BounceEaseOut, 1.9f, 6.92265625},
        {"BounceEaseIn", &E::BounceEaseIn, 0.1f, 2.07734375},
        {"BounceEaseIn", &E::BounceEaseIn, 0.4f, 2.3},
        {"BounceEaseIn", &E::BounceEaseIn, 1.0f, 3.171875},
        {"BounceEaseIn", &E::BounceEaseIn, 1.6f, 5.4875},
        {"BounceEaseInOut", &E::BounceEaseInOut, 0.3f, 2.1734375},
        {"BounceEaseInOut", &E::BounceEaseInOut, 1.7f, 6.8265625},
        {"ElasticEaseIn", &E::ElasticEaseIn, 0.7f, 2.02762136},
        {"ElasticEaseIn", &E::ElasticEaseIn, 1.3f, 2.22097087},
        {"ElasticEaseOut", &E::ElasticEaseOut, 0.7f, 6.77902913},
        {"ElasticEaseOut", &E::ElasticEaseOut, 1.3f, 6.97237864},
        {"ElasticEaseInOut", &E::ElasticEaseInOut, 0.7f, 1.84375},
        {"ElasticEaseInOut", &E::ElasticEaseInOut, 1.3f, 7.15625},
        {"ElasticEaseInFull a=8 p=0.5", &WithAP<&E::ElasticEaseInFull, 8.0f, 0.5f>, 0.7f,
         1.91475162},
        {"ElasticEaseInFull a=8 p=0.5", &WithAP<&E::ElasticEaseInFull, 8.0f, 0.5f>, 1.3f,
         1.9669103},
        {"ElasticEaseOutFull a=8 p=0.5", &WithAP<&E::ElasticEaseOutFull, 8.0f, 0.5f>, 0.7f,
         7.68198705},
        {"ElasticEaseOutFull a=8 p=0.5", &WithAP<&E::ElasticEaseOutFull, 8.0f, 0.5f>, 1.3f,
         7.00413621},
        {"ElasticEaseInOutFull a=8 p=0.5", &WithAP<&E::ElasticEaseInOutFull, 8.0f, 0.5f>, 0.7f,
         2.46777694},
        {"ElasticEaseInOutFull a=8 p=0.5", &WithAP<&E::ElasticEaseInOutFull, 8.0f, 0.5f>, 1.3f,
         7.27464132},
        {"ElasticEaseInFull a=8 p=0", &WithAP<&E::ElasticEaseInFull, 8.0f, 0.0f>, 0.7f, 2.08737549},
        {"ElasticEaseInFull a=8 p=0", &WithAP<&E::ElasticEaseInFull, 8.0f, 0.0f>, 1.3f, 2.69900395},
        {"ElasticEaseOutFull a=8 p=0", &WithAP<&E::ElasticEaseOutFull, 8.0f, 0.0f>, 0.7f,
         7.25706221},
        {"ElasticEaseOutFull a=8 p=0", &WithAP<&E::ElasticEaseOutFull, 8.0f, 0.0f>, 1.3f,
         7.03213278},
        {"ElasticEaseInOutFull a=8 p=0", &WithAP<&E::ElasticEaseInOutFull, 8.0f, 0.0f>, 0.7f,
         1.50572957},
        {"ElasticEaseInOutFull a=8 p=0", &WithAP<&E::ElasticEaseInOutFull, 8.0f, 0.0f>, 1.3f,
         6.81822957},
    };
    // The tolerance leaves room for float rounding in the powers and sines. The message needs both
    // name and time because one equation fills several rows.
    for (const EaseValue& c : cases)
        EXPECT_NEAR(c.fn(c.t, kB, kC, kD), c.expected, 2e-5) << c.name << " at t = " << c.t;
}

// The offset takes a thousandth of the change off ExpoEaseIn, so it stops short of the end, while
// the other two must land on it with no tolerance at all.
TEST(EasingScripts, ExpoEndsShortOnlyWhenEasingIn) {
    // With these numbers the result is 2 + 0.999 * 5 = 6.995 rather than 7.
    EXPECT_NEAR(E::ExpoEaseIn(kD, kB, kC, kD), kB + 0.999 * kC, 1e-5);
    // Start has to be a special case: the plain equation would give 2 + 5 / 1024 - 0.005, about
    // 1.99988, and fail this exact comparison.
    EXPECT_EQ(E::ExpoEaseIn(0, kB, kC, kD), kB);
    EXPECT_EQ(E::ExpoEaseOut(kD, kB, kC, kD), kB + kC);
    EXPECT_EQ(E::ExpoEaseInOut(0, kB, kC, kD), kB);
    EXPECT_EQ(E::ExpoEaseInOut(kD, kB, kC, kD), kB + kC);
}

// The change is 5 in size, so an amplitude of 3 must give the same curve as 0, while 8 must alter
// it. Checking both sides shows that the amplitude is replaced below the limit and used above it.
TEST(EasingScripts, ElasticIgnoresAnAmplitudeBelowTheChangeAndLandsExactly) {
    using Full = float (*)(float, float, float, float, float, float);
    const Full variants[] = {&E::ElasticEaseInFull, &E::ElasticEaseOutFull,
                             &E::ElasticEaseInOutFull};
    for (Full f : variants) {
        // A negative change shows that the limit is compared by magnitude: in a signed comparison
        // 3 is not below -5, and the amplitude would wrongly be kept.
        for (float c : {5.0f, -5.0f}) {
            // Two times on each side of the midpoint 1, so both halves of the InOut variant are
            // compared.
            for (float t : {0.3f, 0.7f, 1.3f, 1.8f}) {
                // Exact equality is right here, because both calls should end up doing the same
                // arithmetic on the same numbers.
                EXPECT_EQ(f(t, kB, c, kD, 3.0f, 0.5f), f(t, kB, c, kD, 0.0f, 0.5f))
                    << "c " << c << " t " << t;
                EXPECT_NE(f(t, kB, c, kD, 8.0f, 0.5f), f(t, kB, c, kD, 0.0f, 0.5f))
                    << "c " << c << " t " << t;
            }
            // Both ends are exact even with the large amplitude: the start gives 2, and the end
            // below gives 7 or -3 depending on the sign of c.
            EXPECT_EQ(f(0, kB, c, kD, 8.0f, 0.5f), kB);
            EXPECT_EQ(f(kD, kB, c, kD, 8.0f, 0.5f), kB + c);
        }
    }
}

// ---- Routines ----

class Host : public Component {};

// Selects one of the three routines. SpanOf, StartEase and Read each branch on it, so a new kind
// has to be added to all of them and to KindName, whose last branch takes whatever is left.
enum class Kind { Move, Size, Rotate };
const char* KindName(Kind k) {
    return k == Kind::Move ? "EasyEase" : k == Kind::Size ? "EasyEaseSize" : "EasyEaseRotate";
}

// Start and end values of one ease; their meaning (position, scale or degrees) depends on the Kind
// they were made for.
struct Span {
    Vec3 from, to;
};
// Rotations are Euler degrees about the table's normal, read back the same way.
Span SpanOf(Kind k) {
    // Start and end differ by far more than the tolerance of Near in each kind, so a test can tell
    // a held start value from a finished ease.
    switch (k) {
        case Kind::Move:
            return {{0, 0, 0}, {10, -4, 2}};
        case Kind::Size:
            return {{1, 1, 1}, {2, 3, 1}};
        case Kind::Rotate:
            return {{0, 0, 10}, {0, 0, 50}};
    }
    // Not reached for the three enumerators, which all return above; it gives a defined result for
    // any other value.
    return {};
}

// Script is a template parameter because the routines are static members of a class, so another
// class with the same three signatures could be driven by the same tests. The routine runs on
// host, not on obj, and so does not depend on obj staying alive.
template <class Script>
RoutineHandle StartEase(Component& host, SceneObject& obj, Kind k, float duration, float wait,
                        std::string name) {
    const Span s = SpanOf(k);
    // Move and Rotate take a last argument that picks local space, given as true to match what
    // Read returns; scale has no such choice.
    switch (k) {
        case Kind::Move:
            return host.StartRoutine(
                Script::EasyEase(obj, s.from, s.to, duration, wait, name, true));
        case Kind::Size:
            return host.StartRoutine(Script::EasyEaseSize(obj, s.from, s.to, duration, wait, name));
        case Kind::Rotate:
            return host.StartRoutine(
                Script::EasyEaseRotate(obj, s.from, s.to, duration, wait, name, true));
    }
    return {};
}

// Reads local values in all three kinds. A test that eases in world space under a parent has to
// read the transform itself.
Vec3 Read(const SceneObject& obj, Kind k) {
    const Transform& t = obj.transform();
    return k == Kind::Move   ? t.localPosition()
           : k == Kind::Size ? t.localScale()
                             : t.localEulerAngles();
}

// Compares axis by axis, with the tolerance included. Angles are not wrapped, so 359.9999 and 0
// count as far apart.
bool Near(Vec3 a, Vec3 b, float tol = 1e-3f) {
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

// Shared set-up for the routine tests. The order of the members matters: they are initialised top
// to bottom, so the engine exists before host and target are created in it, and it is destroyed
// after the destructor body has run.
struct EaseTest : ::testing::Test {
    Engine engine;
    Host& host = CreateObject("host").AddComponent<Host>();
    SceneObject& target = CreateObject("target");
    EaseTest() { log::SetQuiet(true); }
    ~EaseTest() override {
        // Time scale and quiet logging are global. Resetting them here rather than at the end of a
        // test also covers a test that a failed ASSERT leaves early.
        Time::SetTimeScale(1);
        log::SetQuiet(false);
    }
    /// Values read after each frame until the routine ends (the last one is after the end write).
    std::vector<Vec3> Trace(RoutineHandle h, Kind k, int limit = 400) {
        // Reads target only, so the handle must belong to an ease of that object. A routine that
        // is already done gives an empty list.
        std::vector<Vec3> out;
        for (int i = 0; i < limit && !h.IsDone(); ++i) {
            engine.Frame();
            out.push_back(Read(target, k));
        }
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. A routine that hits the limit is reported and the values so far are still
        // returned.
        EXPECT_TRUE(h.IsDone());
        return out;
    }
};

// At 60 frames a second the wait of 0.5 s takes 30 frames, and the linear ease then covers 60
// units in 60 frames. The x value therefore equals the number of the frame since the first write.
TEST_F(EaseTest, WaitsThenStepsOneFrameAtATimeAndWritesTheEndExactly) {
    // Under an offset parent, so that local and world values differ.
    SceneObject& parent = CreateObject("parent");
    // A world position is the local one plus (3, 1, 0), so the world end (60, -30, 6) is local
    // (57, -31, 6) and a write to the wrong space shows at once.
    parent.transform().SetPosition({3, 1, 0});
    target.transform().SetParent(&parent.transform(), false);
    for (bool local : {true, false}) {
        const Vec3 untouched{-5, -5, -5};
        // This point is on neither path, local or world, so any write during the wait changes it.
        target.transform().SetLocalPosition(untouched);
        const Vec3 end{60, -30, 6};
        RoutineHandle h = host.StartRoutine(EaseObjectScript::EasyEase(
            target, {0, 0, 0}, end, 1.0f, 0.5f, "LinearEaseNone", local));
        auto read = [&] {
            return local ? target.transform().localPosition() : target.transform().position();
        };
        // 29 frames are 0.483 s, one frame less than the wait.
        for (int i = 0; i < 29; ++i) engine.Frame();
        EXPECT_EQ(target.transform().localPosition(), untouched)
            << "written before the wait ran out";
        std::vector<Vec3> written;
        while (!h.IsDone() && written.size() < 200) {
            engine.Frame();
            written.push_back(read());
        }
        // Progress from 0 to 1 s in steps of 1/60 s gives 61 values, counting both ends.
        ASSERT_GE(written.size(), 61u);
        // Shows that the routine writes before it advances its time; advancing first would make
        // the first value 1.
        EXPECT_TRUE(Near(written.front(), {0, 0, 0})) << "first write is the factor at t = 0";
        for (size_t k = 0; k + 1 < written.size(); ++k)
            EXPECT_NEAR(written[k].x, static_cast<float>(k), 2e-3)
                << "local " << local << " frame " << k;
        // One more frame is allowed, for an end write that comes after the last step.
        EXPECT_LE(written.size(), 62u);
        // Exact, because the end is written as given and not computed by the equation.
        EXPECT_EQ(written.back(), end) << "local " << local;
    }
}

// With a duration of 0 or less, progress (time over duration) has no usable value, so the routine
// has to skip the easing and go straight to the end.
TEST_F(EaseTest, NoDurationWritesTheEndRightAfterTheWait) {
    for (Kind k : {Kind::Move, Kind::Size, Kind::Rotate}) {
        for (float duration : {0.0f, -1.0f}) {
            // All three properties are set away from both ends of their spans, so the value seen
            // afterwards can only come from this run.
            target.transform().SetLocalPosition({7, 7, 7});
            target.transform().SetLocalScale({7, 7, 7});
            target.transform().SetLocalEulerAngles({0, 0, 7});
            const Vec3 before = Read(target, k);
            RoutineHandle h =
                StartEase<EaseObjectScript>(host, target, k, duration, 0, "StrongEaseOut");
            // Starting the routine writes nothing, even with no wait; the write belongs to the
            // next frame.
            EXPECT_EQ(Read(target, k), before) << KindName(k);
            engine.Frame();
            EXPECT_TRUE(h.IsDone()) << KindName(k) << " " << duration;
            EXPECT_TRUE(Near(Read(target, k), SpanOf(k).to)) << KindName(k) << " " << duration;
        }
    }
}

// Each routine has its own list of names. Names are case-sensitive, and one that EasingScripts
// does implement, such as QuadEaseIn, may still be refused. A refused name does not end the
// routine early: it holds the start value for the duration and then writes the end.
TEST_F(EaseTest, EachRoutineEasesOnlyUnderTheNamesItAccepts) {
    struct Case {
        const char* name;
        bool move, size, rotate;
    } cases[] = {
        {"StrongEaseOut", true, true, true},    {"StrongEaseIn", true, true, true},
        {"BackEaseOut", true, true, true},      {"BackEaseIn", true, true, true},
        {"BounceEaseOut", true, false, true},   {"BounceEaseIn", true, false, true},
        {"LinearEaseNone", true, false, false}, {"ElasticEaseIn", false, true, true},
        {"ElasticEaseOut", false, true, true},  {"strongeaseout", false, false, false},
        {"QuadEaseIn", false, false, false},    {"", false, false, false},
    };
    for (const Case& c : cases) {
        for (Kind k : {Kind::Move, Kind::Size, Kind::Rotate}) {
            const bool accepted = k == Kind::Move ? c.move : k == Kind::Size ? c.size : c.rotate;
            const Span s = SpanOf(k);
            RoutineHandle h = StartEase<EaseObjectScript>(host, target, k, 0.25f, 0, c.name);
            std::vector<Vec3> seen = Trace(h, k);
            // Needed before seen.end() - 1 and seen.back() below, which are undefined on an empty
            // vector.
            ASSERT_FALSE(seen.empty());
            // The last value is left out because the end is written for every name. The previous
            // round left the object at s.to, so with a refused name the start value must really be
            // written each frame; a routine that wrote nothing would count as moved.
            const bool moved =
                std::any_of(seen.begin(), seen.end() - 1, [&](Vec3 v) { return !Near(v, s.from); });
            EXPECT_EQ(moved, accepted) << KindName(k) << " with " << c.name;
            EXPECT_TRUE(Near(seen.back(), s.to)) << KindName(k) << " with " << c.name;
        }
    }
}

// With the usual back constant s = 1.70158 and u = t - 1, the curve crosses its end value at u =
// -s / (s + 1), t = 0.37, and peaks at u = -2s / (3(s + 1)), t = 0.58, a tenth beyond the change:
// 11 for a move from 0 to 10.
TEST_F(EaseTest, BackEaseOutOvershootsAndComesBack) {
    RoutineHandle h = host.StartRoutine(
        EaseObjectScript::EasyEase(target, {0, 0, 0}, {10, 0, 0}, 1.0f, 0, "BackEaseOut", true));
    std::vector<Vec3> seen = Trace(h, Kind::Move);
    // seen[k] is the value at t = k / 60 s.
    const auto peak =
        std::max_element(seen.begin(), seen.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; });
    EXPECT_NEAR(peak->x, 11.0, 0.01);
    // Values exist only every 1/60 s, so the time of the peak is allowed to be one and a half
    // frames off.
    EXPECT_NEAR((peak - seen.begin()) / 60.0, 0.58, 1.5 / 60);
    const auto past = std::find_if(seen.begin(), seen.end(), [](Vec3 v) { return v.x > 10; });
    EXPECT_NEAR((past - seen.begin()) / 60.0, 0.37, 1.5 / 60);
    EXPECT_EQ(seen.back().x, 10.0f);

    // Rotations are not clamped either: 0 to 90 degrees swings past 90.
    h = host.StartRoutine(EaseObjectScript::EasyEaseRotate(target, {0, 0, 0}, {0, 0, 90}, 1.0f, 0,
                                                           "BackEaseOut", true));
    seen = Trace(h, Kind::Rotate);
    float most = 0;
    // This curve does not dip below its start, so no angle reads back as nearly 360 and passes for
    // the peak.
    for (Vec3 v : seen) most = std::max(most, v.z);
    // 90 degrees plus a tenth is 99. Angles get a tolerance even at the end below, since they are
    // read back from a rotation.
    EXPECT_NEAR(most, 99.0, 0.1);
    EXPECT_NEAR(seen.back().z, 90.0, 1e-3);
}

// Under a parent turned by 30 degrees, a local end of 80 is 110 in the world, and a world end of
// 80 is 50 locally. Checking both readings shows which space was written.
TEST_F(EaseTest, RotationGoesToTheChosenSpace) {
    SceneObject& parent = CreateObject("parent");
    parent.transform().SetLocalRotation(Quat::AngleZ(30));
    target.transform().SetParent(&parent.transform(), false);
    for (bool local : {true, false}) {
        RoutineHandle h = host.StartRoutine(EaseObjectScript::EasyEaseRotate(
            target, {0, 0, 0}, {0, 0, 80}, 0.2f, 0, "StrongEaseOut", local));
        // Called just to run the ease to its end; the values are not needed.
        Trace(h, Kind::Rotate);
        EXPECT_NEAR(target.transform().localEulerAngles().z, local ? 80 : 50, 1e-3);
        EXPECT_NEAR(target.transform().eulerAngles().z, local ? 110 : 80, 1e-3);
    }
}

// The routine must notice that its object is gone, stop writing and still last its full duration,
// so that whatever waits for it keeps its timing.
TEST_F(EaseTest, DestroyedObjectIsNotWrittenAndTheRoutineRunsOut) {
    for (Kind k : {Kind::Move, Kind::Size, Kind::Rotate}) {
        SceneObject& victim = CreateObject("victim");
        // Keep the memory past the deferred destruction so that a stray write would show.
        std::shared_ptr<SceneObject> keep;
        // The scene owns its root objects through shared pointers. The victim has no parent, so it
        // is among the roots, and copying its pointer keeps the memory readable.
        for (const auto& root : victim.scene()->roots())
            if (root.get() == &victim) keep = root;
        ASSERT_TRUE(keep);
        RoutineHandle h = StartEase<EaseObjectScript>(host, victim, k, 1.0f, 0, "StrongEaseOut");
        for (int i = 0; i < 20; ++i) engine.Frame();
        Destroy(victim);
        // Read after the call to Destroy and before the next frame, so this is the last value the
        // ease wrote.
        const Vec3 last = Read(*keep, k);
        int frames = 0;
        while (!h.IsDone() && frames < 200) {
            engine.Frame();
            ++frames;
            EXPECT_EQ(Read(*keep, k), last) << KindName(k) << " written after destruction";
        }
        EXPECT_TRUE(h.IsDone());
        // The ease lasts 60 frames and 20 have run, so about 40 remain; the bounds allow five
        // either way.
        EXPECT_GE(frames, 35) << KindName(k) << " stopped before its duration";
        EXPECT_LE(frames, 45) << KindName(k);
    }
}

// The framework's copy counts game time and the table's copy real time; both wait in game time.
TEST_F(EaseTest, TimeScaleZeroHoldsOnlyTheGameTimeCopy) {
    // The two classes share a name in different namespaces, so each row wraps its call in a
    // lambda. These capture nothing and therefore convert to the plain function pointer.
    struct Case {
        const char* copy;
        Routine (*make)(SceneObject&);
        bool finishesWhilePaused;
    } cases[] = {
        {"framework",
         [](SceneObject& o) {
             return EaseObjectScript::EasyEase(o, {0, 0, 0}, {10, 0, 0}, 0.5f, 0.25f,
                                               "LinearEaseNone", true);
         },
         false},
        {"game",
         [](SceneObject& o) {
             return game::EaseObjectScript::EasyEase(o, {0, 0, 0}, {10, 0, 0}, 0.5f, 0.25f,
                                                     "LinearEaseNone", true);
         },
         true},
    };
    for (const Case& c : cases) {
        target.transform().SetLocalPosition({-1, 0, 0});
        // Paused before the start, so the wait itself begins at scale 0. Sixty frames are far more
        // than its 0.25 s, yet x must stay at -1, a value outside the 0 to 10 path.
        Time::SetTimeScale(0);
        RoutineHandle h = host.StartRoutine(c.make(target));
        for (int i = 0; i < 60; ++i) engine.Frame();
        EXPECT_EQ(target.transform().localPosition().x, -1)
            << c.copy << ": the wait ran out at time scale 0";
        Time::SetTimeScale(1);
        // The wait takes about 15 frames and each later one adds a third of a unit, so x reaches 2
        // well within the limit of 60.
        for (int i = 0; i < 60 && target.transform().localPosition().x < 2; ++i) engine.Frame();
        Time::SetTimeScale(0);
        engine.Frame();  // the step taken in the last scaled frame is still written
        const float x = target.transform().localPosition().x;
        // Both bounds make sure that the pause falls in the middle of the ease; at either end,
        // holding and finishing would look alike.
        ASSERT_GT(x, 0) << c.copy;
        ASSERT_LT(x, 10) << c.copy;
        // One second of real time, more than the whole 0.5 s ease, so the copy on real time
        // finishes here while the other must still hold exactly x.
        for (int i = 0; i < 60; ++i) engine.Frame();
        EXPECT_EQ(h.IsDone(), c.finishesWhilePaused) << c.copy;
        EXPECT_EQ(target.transform().localPosition().x, c.finishesWhilePaused ? 10.0f : x)
            << c.copy;
        // With game time running again, the held copy has to continue to the end, and the finished
        // one has to stay there.
        Time::SetTimeScale(1);
        for (int i = 0; i < 60; ++i) engine.Frame();
        EXPECT_TRUE(h.IsDone()) << c.copy;
        EXPECT_EQ(target.transform().localPosition().x, 10.0f) << c.copy;
    }
}

}  // namespace
