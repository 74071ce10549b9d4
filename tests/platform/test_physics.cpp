// The physics layer as the table uses it: bounces seen after the step, pockets entered once,
// balls passing through ignored pairs, the aim cast, fast and slow balls, moving obstacles.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scene.h"
#include "tests/support/log_capture.h"

namespace lumen {
namespace {

/// Records what the physics tells an object, and optionally reacts.
class Probe : public Component {
public:
    struct Hit {
        Collision2D collision;
        Vec2 ownVelocity;  // this object's body velocity inside the handler
    };
    std::vector<Hit> hits;
    std::vector<Collider2D*> entered, exited;
    std::function<void(const Collision2D&)> onHit;
    std::function<void(Collider2D&)> onEnter;

    void OnCollisionEnter2D(const Collision2D& c) override {
        Body2D* own = GetComponent<Body2D>();
        hits.push_back({c, own ? own->velocity() : Vec2{}});
        if (onHit) onHit(c);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        entered.push_back(&other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(Collider2D& other) override { exited.push_back(&other); }
};

class PhysicsTest : public ::testing::Test {
public:
    void SetUp() override { log::SetQuiet(true); }
    void TearDown() override {
        Layers::ResetCollisions();
        log::SetQuiet(false);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }

    SceneObject& Ball(const char* name, Vec2 pos, Vec2 velocity = {}, float radius = 0.25f) {
        SceneObject& o = CreateObject(name);
        o.SetLayer(Layers::kBalls);
        o.SetTag("Ball");
        o.transform().SetPosition(Vec3(pos));
        auto& body = o.AddComponent<Body2D>();
        body.SetBullet(true);
        body.SetFixedRotation(true);
        auto& circle = o.AddComponent<CircleCollider2D>();
        circle.SetRadius(radius);
        circle.SetRestitution(0.9f);
        circle.SetRestitutionThreshold(Physics2D::kBallRestitutionThreshold);
        circle.SetFriction(0.0f);
        body.SetVelocity(velocity);
        o.AddComponent<Probe>();
        return o;
    }

    SceneObject& Wall(const char* name, Vec2 center, Vec2 size) {
        SceneObject& o = CreateObject(name);
        o.SetLayer(Layers::kHittable);
        o.transform().SetPosition(Vec3(center));
        o.AddComponent<BoxCollider2D>().SetSize(size);
        o.AddComponent<Probe>();
        return o;
    }

    SceneObject& Circle(const char* name, Vec2 center, float radius, bool trigger = false) {
        SceneObject& o = CreateObject(name);
        o.transform().SetPosition(Vec3(center));
        auto& c = o.AddComponent<CircleCollider2D>();
        c.SetRadius(radius);
        c.SetTrigger(trigger);
        o.AddComponent<Probe>();
        return o;
    }

    /// A circle on the "Hittable" layer, for the casts.
    SceneObject& Target(const char* name, Vec2 at, float radius) {
        SceneObject& o = Circle(name, at, radius);
        o.SetLayer(Layers::kHittable);
        return o;
    }

    SceneObject& Edge(const char* name, Vec2 from, Vec2 to) {
        SceneObject& o = CreateObject(name);
        o.SetLayer(Layers::kHittable);
        o.AddComponent<EdgeCollider2D>().SetPoints({from, to});
        return o;
    }

    static Body2D& BodyOf(SceneObject& o) { return *o.GetComponent<Body2D>(); }
    static Collider2D& ColliderOf(SceneObject& o) { return *o.GetComponent<Collider2D>(); }
    static Probe& ProbeOf(SceneObject& o) { return *o.GetComponent<Probe>(); }

    Engine engine{EngineOptions{}};
};

TEST_F(PhysicsTest, CollisionHandlerSeesTheBounceAndBothSidesAreTold) {
    SceneObject& ball = Ball("ball", {0, 0}, {5, 0});
    SceneObject& wall = Wall("wall", {2, 0}, {0.5f, 4});
    Frames(30);

    Probe& b = ProbeOf(ball);
    ASSERT_EQ(b.hits.size(), 1u);
    const Probe::Hit& hit = b.hits[0];
    EXPECT_NEAR(hit.ownVelocity.x, -4.5f, 0.05f) << "the handler must run after the solve";
    EXPECT_EQ(hit.collision.collider, &ColliderOf(ball));
    EXPECT_EQ(hit.collision.otherCollider, &ColliderOf(wall));
    EXPECT_EQ(hit.collision.gameObject, &wall);
    EXPECT_EQ(hit.collision.otherBody, nullptr);
    EXPECT_NEAR(hit.collision.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.collision.point.x, 1.75f, 0.02f);
    EXPECT_NEAR(hit.collision.relativeVelocity.x, 5.0f, 1e-3f) << "approach velocity, before the bounce";

    Probe& w = ProbeOf(wall);
    ASSERT_EQ(w.hits.size(), 1u);
    EXPECT_EQ(w.hits[0].collision.gameObject, &ball);
    EXPECT_EQ(w.hits[0].collision.otherBody, &BodyOf(ball));
    EXPECT_NEAR(w.hits[0].collision.normal.x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, HandlerThatStopsTheBallIsNotUndoneByTheStep) {
    SceneObject& ball = Ball("ball", {0, 0}, {5, 0});
    Wall("wall", {2, 0}, {0.5f, 4});
    Vec2 stoppedAt;
    ProbeOf(ball).onHit = [&](const Collision2D&) {
        BodyOf(ball).SetVelocity({0, 0});
        stoppedAt = BodyOf(ball).position();
    };
    Frames(30);
    ASSERT_EQ(ProbeOf(ball).hits.size(), 1u);
    EXPECT_EQ(BodyOf(ball).velocity(), Vec2(0, 0));
    EXPECT_EQ(BodyOf(ball).position(), stoppedAt);
}

TEST_F(PhysicsTest, HandlerMayDestroyWhatTheNextNotificationNames) {
    // Two balls reach the wall in the same step; the wall swallows each one that hits it. The
    // second notification of the step must still arrive, and nothing may touch a dead ball.
    Ref<SceneObject> a = &Ball("a", {0, 1}, {5, 0});
    Ref<SceneObject> b = &Ball("b", {0, -1}, {5, 0});
    SceneObject& wall = Wall("wall", {2, 0}, {0.5f, 4});
    ProbeOf(wall).onHit = [](const Collision2D& c) { Destroy(*c.gameObject); };
    Frames(30);
    EXPECT_EQ(ProbeOf(wall).hits.size(), 2u);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(PhysicsTest, TriggerIsEnteredOncePerEntry) {
    // An L-shaped trigger is split into several fixtures, and the ball overlaps more than one
    // of them for many steps: still one entry, one exit, and one more entry when it comes back.
    SceneObject& zone = CreateObject("zone");
    auto& poly = zone.AddComponent<PolygonCollider2D>();
    poly.SetPoints({{0, -1}, {2, -1}, {2, 0}, {1, 0}, {1, 1}, {0, 1}});
    poly.SetTrigger(true);
    zone.AddComponent<Probe>();
    SceneObject& ball = Ball("ball", {-1, -0.2f}, {1.5f, 0});

    Frames(150);  // through the zone and out the far side
    Probe& z = ProbeOf(zone);
    EXPECT_EQ(z.entered.size(), 1u);
    EXPECT_EQ(z.exited.size(), 1u);
    ASSERT_EQ(ProbeOf(ball).entered.size(), 1u);
    EXPECT_EQ(ProbeOf(ball).entered[0], &poly);
    EXPECT_EQ(ProbeOf(ball).exited.size(), 1u);

    BodyOf(ball).SetVelocity({-1.5f, 0});
    Frames(60);
    EXPECT_EQ(z.entered.size(), 2u);
    ASSERT_FALSE(z.entered.empty());
    EXPECT_EQ(z.entered.back(), &ColliderOf(ball));
}

TEST_F(PhysicsTest, ReshapingATriggerDoesNotReenterButShrinkingPastTheBallExits) {
    SceneObject& pocket = Circle("pocket", {0, 0}, 0.5f, true);
    SceneObject& ball = Ball("ball", {0.3f, 0});
    Frames(3);
    Probe& p = ProbeOf(pocket);
    ASSERT_EQ(p.entered.size(), 1u);

    static_cast<CircleCollider2D&>(ColliderOf(pocket)).SetRadius(0.8f);
    pocket.transform().SetLocalScale({1.2f, 1.2f, 1});
    Frames(3);
    EXPECT_EQ(p.entered.size(), 1u);
    EXPECT_TRUE(p.exited.empty());

    static_cast<CircleCollider2D&>(ColliderOf(pocket)).SetRadius(0.01f);
    Frames(3);
    EXPECT_EQ(p.entered.size(), 1u);
    EXPECT_EQ(p.exited.size(), 1u);
    EXPECT_EQ(ProbeOf(ball).exited.size(), 1u);
}

TEST_F(PhysicsTest, DestroyedBallLeavesNoPairBehind) {
    SceneObject& pocket = Circle("pocket", {0, 0}, 0.5f, true);
    SceneObject* ball = &Ball("ball", {0, 0});
    Frames(2);
    ASSERT_EQ(ProbeOf(pocket).entered.size(), 1u);
    Destroy(*ball);
    Frames(3);  // nothing may name the dead collider
    EXPECT_TRUE(ProbeOf(pocket).exited.empty());
    Ball("again", {0, 0});
    Frames(2);
    EXPECT_EQ(ProbeOf(pocket).entered.size(), 2u);
}

struct PassThroughCase {
    const char* name;
    std::function<void(Collider2D&, Collider2D&)> separate;
    std::function<void(Collider2D&, Collider2D&)> rejoin;
};

class PassThrough : public PhysicsTest, public ::testing::WithParamInterface<PassThroughCase> {};

TEST_P(PassThrough, BallsCrossWhileSeparatedAndCollideAgainAfter) {
    SceneObject& a = Ball("a", {-2, 0}, {3, 0});
    SceneObject& b = Ball("b", {2, 0}, {-3, 0});
    GetParam().separate(ColliderOf(a), ColliderOf(b));
    Frames(90);
    EXPECT_NEAR(BodyOf(a).position().x, 2.5f, 0.01f);
    EXPECT_EQ(BodyOf(a).velocity(), Vec2(3, 0));
    EXPECT_TRUE(ProbeOf(a).hits.empty());

    // Stopped on top of each other, then let meet again: the overlap must be found and pushed
    // apart even though nothing moves into it.
    BodyOf(a).SetPosition({0, 0});
    BodyOf(b).SetPosition({0.1f, 0});
    BodyOf(a).SetVelocity({});
    BodyOf(b).SetVelocity({});
    Frames(2);
    GetParam().rejoin(ColliderOf(a), ColliderOf(b));
    Frames(30);
    EXPECT_EQ(ProbeOf(a).hits.size(), 1u);
    EXPECT_GT(BodyOf(b).position().x - BodyOf(a).position().x, 0.45f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PassThrough,
    ::testing::Values(
        PassThroughCase{"IgnoredPair", [](Collider2D& a, Collider2D& b) { Physics2D::IgnoreCollision(a, b); },
                        [](Collider2D& a, Collider2D& b) { Physics2D::IgnoreCollision(a, b, false); }},
        PassThroughCase{"LayerMatrix",
                        [](Collider2D& a, Collider2D&) {
                            Layers::SetCollision(Layers::kBalls, Layers::kBalls, false);
                            Physics2D::Refilter(a);
                        },
                        [](Collider2D& a, Collider2D&) {
                            Layers::SetCollision(Layers::kBalls, Layers::kBalls, true);
                            Physics2D::Refilter(a);
                        }},
        PassThroughCase{"LayerChange",
                        [](Collider2D&, Collider2D& b) {
                            Layers::SetCollision(Layers::kBalls, 20, false);
                            b.gameObject().SetLayer(20);
                        },
                        [](Collider2D&, Collider2D& b) { b.gameObject().SetLayer(Layers::kBalls); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct CastCase {
    const char* name;
    std::function<void(PhysicsTest&)> build;
    Vec2 origin;
    Vec2 direction;
    uint32_t mask;
    const char* expected;  // nullptr: a miss
    Vec2 centroid, point, normal;
};

class CircleCast : public PhysicsTest, public ::testing::WithParamInterface<CastCase> {};

// A 0.25 circle cast along the table. Polygons and edges are met at their 0.01 skin, where
// the balls touch them; circles exactly.
INSTANTIATE_TEST_SUITE_P(
    Physics, CircleCast,
    ::testing::Values(
        CastCase{"HeadOn", [](PhysicsTest& t) { t.Target("t", {5, 0}, 0.5f); },
                 {0, 0}, {1, 0}, Layers::kAll, "t", {4.25f, 0}, {4.5f, 0}, {-1, 0}},
        CastCase{"Glancing", [](PhysicsTest& t) { t.Target("t", {5, 0.6f}, 0.5f); },
                 {0, 0}, {1, 0}, Layers::kAll, "t", {4.55f, 0}, {4.7f, 0.2f}, {-0.6f, -0.8f}},
        CastCase{"BoxWall", [](PhysicsTest& t) { t.Wall("t", {5, 0}, {1, 4}); },
                 {0, 0}, {1, 0}, Layers::kAll, "t", {4.24f, 0}, {4.49f, 0}, {-1, 0}},
        CastCase{"Edge", [](PhysicsTest& t) { t.Edge("t", {3, -2}, {3, 2}); },
                 {0, 0}, {1, 0}, Layers::kAll, "t", {2.74f, 0}, {2.99f, 0}, {-1, 0}},
        CastCase{"EdgeFromBehind", [](PhysicsTest& t) { t.Edge("t", {3, 2}, {3, -2}); },
                 {0, 0}, {1, 0}, Layers::kAll, "t", {2.74f, 0}, {2.99f, 0}, {-1, 0}},
        CastCase{"Miss", [](PhysicsTest& t) { t.Target("t", {5, 0.8f}, 0.5f); },
                 {0, 0}, {1, 0}, Layers::kAll, nullptr, {}, {}, {}},
        CastCase{"MaskSkipsTheNearOne",
                 [](PhysicsTest& t) {
                     t.Target("near", {3, 0}, 0.5f);
                     t.Ball("ball", {6, 0});
                 },
                 {0, 0}, {1, 0}, Layers::Bit(Layers::kBalls), "ball", {5.5f, 0}, {5.75f, 0}, {-1, 0}},
        CastCase{"TriggerSkipped",
                 [](PhysicsTest& t) {
                     t.Circle("trigger", {2, 0}, 0.5f, true);
                     t.Target("t", {5, 0}, 0.5f);
                 },
                 {0, 0}, {1, 0}, Layers::kAll, "t", {4.25f, 0}, {4.5f, 0}, {-1, 0}},
        CastCase{"StartsInside", [](PhysicsTest& t) { t.Target("t", {5, 0}, 0.5f); },
                 {4.8f, 0}, {1, 0}, Layers::kAll, "t", {4.8f, 0}, {4.5f, 0}, {-1, 0}},
        CastCase{"Diagonal", [](PhysicsTest& t) { t.Target("t", {3, 4}, 0.5f); },
                 {0, 0}, {0.6f, 0.8f}, Layers::kAll, "t", {2.55f, 3.4f}, {2.7f, 3.6f}, {-0.6f, -0.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CircleCast, FirstHitMatchesTheGeometry) {
    const CastCase& c = GetParam();
    c.build(*this);
    const RaycastHit2D hit = Physics2D::CircleCast(c.origin, 0.25f, c.direction, 100.0f, c.mask);
    if (!c.expected) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    constexpr float kTol = 2e-4f;
    EXPECT_NEAR(hit.centroid.x, c.centroid.x, kTol);
    EXPECT_NEAR(hit.centroid.y, c.centroid.y, kTol);
    EXPECT_NEAR(hit.point.x, c.point.x, kTol);
    EXPECT_NEAR(hit.point.y, c.point.y, kTol);
    EXPECT_NEAR(hit.normal.x, c.normal.x, kTol);
    EXPECT_NEAR(hit.normal.y, c.normal.y, kTol);
    EXPECT_NEAR(hit.distance, Vec2::Distance(c.origin, c.centroid), kTol);
}

TEST_F(PhysicsTest, FastBallNeitherTunnelsNorSkipsAPocket) {
    // At 100 u/s a step is 1.67 units: more than the wall is thick and than the pocket is wide.
    SceneObject& ball = Ball("ball", {0, 0}, {100, 0});
    Wall("wall", {8, 0}, {0.05f, 4});
    SceneObject& pocket = Circle("pocket", {4.2f, 0}, 0.3f, true);
    Frames(3);  // steps end at 1.67, 3.33 and 5.0: never over the pocket
    ASSERT_EQ(ProbeOf(pocket).entered.size(), 1u);
    EXPECT_EQ(ProbeOf(pocket).entered[0], &ColliderOf(ball));
    EXPECT_EQ(ProbeOf(ball).entered.size(), 1u);
    Frames(2);
    EXPECT_EQ(ProbeOf(pocket).exited.size(), 1u);
    Frames(3);
    EXPECT_LT(BodyOf(ball).position().x, 8.0f);
    EXPECT_LT(BodyOf(ball).velocity().x, 0.0f);
}

TEST_F(PhysicsTest, AFastBallStartingAStepAHairFromAPocketIsTakenAsItCrossesIt) {
    // The first step ends 1.67 units on, half a millimetre short of touching the pocket; the
    // second carries the ball right across it and out the far side.
    SceneObject& ball = Ball("ball", {0, 0}, {100, 0});
    SceneObject& pocket = Circle("pocket", {100.0f / 60.0f + 0.25f + 0.3f + 0.0005f, 0}, 0.3f, true);
    Frames(1);
    EXPECT_TRUE(ProbeOf(pocket).entered.empty());
    Frames(1);
    ASSERT_EQ(ProbeOf(pocket).entered.size(), 1u) << "the ball slipped past the pocket";
    EXPECT_EQ(ProbeOf(pocket).entered[0], &ColliderOf(ball));
}

// The sweep keeps its list of triggers between steps; a pocket made, switched off or dropped
// while a fast ball is on its way must be seen as it is at that step.
TEST_F(PhysicsTest, TheSweepSeesPocketsMadeAndDroppedBetweenSteps) {
    SceneObject& ball = Ball("ball", {0, 0}, {100, 0});
    SceneObject& early = Circle("early", {2.5f, 0}, 0.3f, true);  // crossed in the second step
    Frames(1);  // the sweep has gathered its triggers: only "early"
    SceneObject& late = Circle("late", {4.2f, 0}, 0.3f, true);   // crossed in the third step
    SceneObject& gone = Circle("gone", {5.9f, 0}, 0.3f, true);   // would be crossed in the fourth
    SceneObject& off = Circle("off", {7.5f, 0}, 0.3f, true);     // would be crossed in the fifth
    Frames(2);
    EXPECT_EQ(ProbeOf(early).entered.size(), 1u);
    EXPECT_EQ(ProbeOf(late).entered.size(), 1u) << "a pocket made after the first step was skipped";
    Destroy(gone);
    off.SetActive(false);
    Frames(2);
    EXPECT_TRUE(ProbeOf(off).entered.empty());
    EXPECT_EQ(ProbeOf(ball).entered.size(), 2u);  // early and late only
}

TEST_F(PhysicsTest, SweptPocketEntryHoldsWhenTheHandlerDropsTheBallIn) {
    // The game puts a pocketed ball into the pocket: the overlap Box2D then reports is the same
    // entry, not a second one.
    SceneObject& ball = Ball("ball", {0, 0}, {100, 0});
    SceneObject& pocket = Circle("pocket", {4.2f, 0}, 0.3f, true);
    ProbeOf(pocket).onEnter = [&](Collider2D&) {
        BodyOf(ball).SetPosition({4.2f, 0});
        BodyOf(ball).SetVelocity({});
    };
    Frames(10);
    EXPECT_EQ(ProbeOf(pocket).entered.size(), 1u);
    EXPECT_TRUE(ProbeOf(pocket).exited.empty());
}

TEST_F(PhysicsTest, SlowBallBouncesOffARail) {
    SceneObject& ball = Ball("ball", {0, 0}, {0.3f, 0});
    Wall("rail", {1, 0}, {0.2f, 4});
    Frames(240);
    EXPECT_LT(BodyOf(ball).velocity().x, -0.2f);
}

class KinematicPush : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KinematicPush, LandsExactlyOnTheTargetAndPushesTheBall) {
    const bool byTransform = GetParam();
    SceneObject& paddle = CreateObject("paddle");
    auto& body = paddle.AddComponent<Body2D>();
    body.SetBodyType(BodyType::Kinematic);
    body.SetFollowTransform(byTransform);
    paddle.AddComponent<BoxCollider2D>().SetSize({0.5f, 2});
    SceneObject& ball = Ball("ball", {1, 0});

    Vec2 target{0, 0};
    for (int i = 0; i < 40; ++i) {
        target.x += 0.05f;  // 3 u/s
        if (byTransform) paddle.transform().SetPosition(Vec3(target));
        else body.MovePosition(target);
        engine.Frame();
        ASSERT_EQ(body.position(), target) << "frame " << i;
        ASSERT_EQ(paddle.transform().position().xy(), target);
    }
    EXPECT_GT(BodyOf(ball).position().x, 1.2f);
    EXPECT_NEAR(BodyOf(ball).velocity().x, 3.0f * 1.9f, 0.6f);  // struck by a 3 u/s paddle at e = 0.9
    Frames(5);
    EXPECT_EQ(body.velocity(), Vec2(0, 0)) << "the move lasts one step";
}

INSTANTIATE_TEST_SUITE_P(Physics, KinematicPush, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FollowTransform" : "MovePosition"; });

TEST_F(PhysicsTest, GameCodeMovesTeleportAndStepsWriteBack) {
    SceneObject& ball = Ball("ball", {0, 0}, {1, 0});
    ball.transform().SetPosition({0, 0, 2});
    engine.Frame();
    ball.transform().SetPosition({5, 5, 2});
    engine.Frame();
    EXPECT_NEAR(BodyOf(ball).position().x, 5.0f + 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(BodyOf(ball).position().y, 5.0f);
    EXPECT_EQ(ball.transform().position().z, 2.0f) << "z is the game's";
    EXPECT_EQ(ball.transform().position().xy(), BodyOf(ball).position());
    EXPECT_EQ(BodyOf(ball).velocity(), Vec2(1, 0));
}

TEST_F(PhysicsTest, CollidersRideOnTheNearestEnabledBody) {
    // Collider added before the body on the same object, a collider on a child, and one left
    // static when its body is removed.
    SceneObject& cart = CreateObject("cart");
    auto& own = cart.AddComponent<CircleCollider2D>();
    auto& body = cart.AddComponent<Body2D>();
    SceneObject& arm = CreateObject("arm", &cart.transform());
    arm.transform().SetLocalPosition({1, 0, 0});
    auto& child = arm.AddComponent<BoxCollider2D>();
    EXPECT_EQ(own.attachedBody(), &body);
    EXPECT_EQ(child.attachedBody(), &body);

    body.SetVelocity({2, 0});
    Frames(30);
    EXPECT_NEAR(child.bounds().center().x, 2.0f, 1e-3f);

    Destroy(body);
    EXPECT_EQ(own.attachedBody(), nullptr);
    EXPECT_EQ(child.attachedBody(), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint(arm.transform().position().xy(), Layers::kAll), nullptr);
}

TEST_F(PhysicsTest, OverlapPointPicksTheLastCreated) {
    SceneObject& under = Circle("under", {0, 0}, 1.0f);
    SceneObject& over = Circle("over", {0.5f, 0}, 1.0f);
    SceneObject& edge = CreateObject("edge");
    edge.AddComponent<EdgeCollider2D>().SetPoints({{-3, 2}, {3, 2}});
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}, Layers::kAll), &ColliderOf(over));
    EXPECT_EQ(Physics2D::OverlapPoint({-0.8f, 0}, Layers::kAll), &ColliderOf(under));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2.005f}, Layers::kAll), &ColliderOf(edge));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2.05f}, Layers::kAll), nullptr);
    over.SetLayer(Layers::kIgnoreRaycast);
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), &ColliderOf(under)) << "default mask";
}

TEST_F(PhysicsTest, DegenerateShapesAreRefusedWithAnError) {
    // Box2D asserts (and aborts) on these; they must come out as logged errors and no fixture.
    support::LogCapture captured;
    CreateObject("flat box").AddComponent<BoxCollider2D>().SetSize({2, 0});
    CreateObject("line").AddComponent<PolygonCollider2D>().SetPoints({{0, 0}, {1, 1}, {2, 2}});
    CreateObject("dot").AddComponent<EdgeCollider2D>().SetPoints({{1, 1}});
    CreateObject("bow tie").AddComponent<PolygonCollider2D>().SetPoints({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(captured.errors.size(), 4u);
    for (const char* name : {"flat box", "line", "dot"}) {
        const Bounds2D b = FindObject(name)->GetComponent<Collider2D>()->bounds();
        EXPECT_EQ(b.size(), Vec2(0, 0)) << name;
    }
    Frames(2);
}

TEST(PhysicsLayers, NamesMasksAndBadInput) {
    EXPECT_EQ(Layers::NameToLayer("Balls"), 8);
    EXPECT_EQ(Layers::LayerToName(9), "Hittable");
    EXPECT_EQ(Layers::GetMask({"Balls", "Hittable"}), (1u << 8) | (1u << 9));
    log::SetQuiet(true);
    EXPECT_EQ(Layers::GetMask({"Balls", "NoSuchLayer"}), 1u << 8);
    Layers::Define(40, "Out");
    log::SetQuiet(false);
    EXPECT_EQ(Layers::NameToLayer("Out"), -1);
    EXPECT_EQ(Layers::Bit(40), 1u << 8) << "taken modulo 32";
}

/// Positions and velocities of a break shot after `frames`, as raw bytes.
std::vector<float> BreakShot(int frames) {
    Engine engine{EngineOptions{}};
    std::vector<SceneObject*> balls;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= row; ++i) {
            SceneObject& o = CreateObject("ball");
            o.transform().SetPosition({row * 0.44f, (i - row * 0.5f) * 0.51f, 0});
            auto& b = o.AddComponent<Body2D>();
            b.SetBullet(true);
            b.SetFixedRotation(true);
            b.SetLinearDamping(0.5f);
            o.AddComponent<CircleCollider2D>().SetRadius(0.25f);
            o.GetComponent<CircleCollider2D>()->SetRestitution(0.95f);
            balls.push_back(&o);
        }
    SceneObject& cue = CreateObject("cue");
    cue.transform().SetPosition({-4, 0.01f, 0});
    auto& cb = cue.AddComponent<Body2D>();
    cb.SetBullet(true);
    cue.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    cb.SetVelocity({40, 0});
    balls.push_back(&cue);
    const std::vector<Vec2> box{{-6, -3}, {6, -3}, {6, 3}, {-6, 3}, {-6, -3}};
    CreateObject("rail").AddComponent<EdgeCollider2D>().SetPoints(box);
    for (int i = 0; i < frames; ++i) engine.Frame();
    std::vector<float> out;
    for (SceneObject* o : balls) {
        const Body2D& b = *o->GetComponent<Body2D>();
        out.insert(out.end(), {b.position().x, b.position().y, b.velocity().x, b.velocity().y});
    }
    return out;
}

// A collider that stood still for many steps is no longer looked at every step; whatever moves
// it afterwards (its own transform, a parent's pose or scale) must still reach the physics.
struct StillColliderCase {
    const char* name;
    Vec3 local;  // the wall's place under its holder, from the start
    std::function<void(SceneObject& holder, SceneObject& wall)> move;
    Vec2 after;  // where the wall must be found afterwards
};

class StillCollider : public PhysicsTest, public ::testing::WithParamInterface<StillColliderCase> {};

TEST_P(StillCollider, FollowsALateChange) {
    const StillColliderCase& c = GetParam();
    SceneObject& holder = CreateObject("holder");
    SceneObject& wall = CreateObject("wall", &holder.transform());
    wall.transform().SetLocalPosition(c.local);
    wall.AddComponent<BoxCollider2D>().SetSize({1, 1});
    Frames(30);
    ASSERT_NE(Physics2D::OverlapPoint(c.local.xy()), nullptr);
    c.move(holder, wall);
    Frames(1);
    EXPECT_NE(Physics2D::OverlapPoint(c.after), nullptr) << c.name;
    EXPECT_EQ(Physics2D::OverlapPoint(c.local.xy()), nullptr) << c.name << ": still at its old place";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, StillCollider,
    ::testing::Values(
        StillColliderCase{"own transform", {0, 0, 0},
                          [](SceneObject&, SceneObject& w) { w.transform().SetLocalPosition({3, 0, 0}); }, {3, 0}},
        StillColliderCase{"parent moved", {0, 0, 0},
                          [](SceneObject& h, SceneObject&) { h.transform().SetPosition({0, 3, 0}); }, {0, 3}},
        StillColliderCase{"parent turned", {2, 0, 0},
                          [](SceneObject& h, SceneObject&) { h.transform().SetLocalEulerAngles({0, 0, 90}); }, {0, 2}},
        StillColliderCase{"parent scaled", {1, 0, 0},
                          [](SceneObject& h, SceneObject&) { h.transform().SetLocalScale({4, 4, 1}); }, {4, 0}},
        StillColliderCase{"re-parented", {0, 0, 0},
                          [](SceneObject&, SceneObject& w) {
                              SceneObject& other = CreateObject("other");
                              other.transform().SetPosition({-3, 0, 0});
                              w.transform().SetParent(&other.transform(), false);
                          },
                          {-3, 0}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Bodies skip reading their transforms while no pose anywhere changed since the last write-back;
// a body left resting for a while must still follow the first move of its own transform or of
// an ancestor's, and a kinematic drive set with no pose change at all must still be applied.
struct RestingBodyCase {
    const char* name;
    std::function<void(SceneObject& holder, SceneObject& ball)> move;
    Vec2 after;  // where the ball's body must be after one more frame
};

class RestingBody : public PhysicsTest, public ::testing::WithParamInterface<RestingBodyCase> {};

TEST_P(RestingBody, FollowsTheFirstChangeAfterStillFrames) {
    const RestingBodyCase& c = GetParam();
    SceneObject& holder = CreateObject("holder");
    SceneObject& ball = Ball("ball", {1, 0});
    ball.transform().SetParent(&holder.transform());
    Frames(30);
    ASSERT_EQ(BodyOf(ball).position(), Vec2(1, 0));
    c.move(holder, ball);
    Frames(1);
    EXPECT_NEAR(BodyOf(ball).position().x, c.after.x, 1e-5f) << c.name;
    EXPECT_NEAR(BodyOf(ball).position().y, c.after.y, 1e-5f) << c.name;
    EXPECT_NEAR(ball.transform().position().x, c.after.x, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RestingBody,
    ::testing::Values(
        RestingBodyCase{"own transform", [](SceneObject&, SceneObject& b) { b.transform().SetPosition({3, 0, 0}); }, {3, 0}},
        RestingBodyCase{"parent moved", [](SceneObject& h, SceneObject&) { h.transform().SetPosition({0, 2, 0}); }, {1, 2}},
        RestingBodyCase{"parent turned", [](SceneObject& h, SceneObject&) { h.transform().SetLocalEulerAngles({0, 0, 90}); },
                        {0, 1}},
        RestingBodyCase{"kinematic drive only",
                        [](SceneObject&, SceneObject& b) {
                            Body2D& body = *b.GetComponent<Body2D>();
                            body.SetBodyType(BodyType::Kinematic);
                            body.MovePosition({1, 0.5f});
                        },
                        {1, 0.5f}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A layer change is no move of any transform, yet after steps in which nothing but the physics
// moved it must still reach the contacts: a ball drifting through a wall it may pass is touched
// as soon as the wall turns solid to it.
TEST_F(PhysicsTest, ALayerChangeBetweenStillFramesReachesTheContacts) {
    constexpr int kGhost = 12;
    Layers::SetCollision(Layers::kBalls, kGhost, false);
    SceneObject& ball = Ball("ball", {-0.5f, 0}, {0.05f, 0});
    SceneObject& wall = Wall("wall", {0, 0}, {2, 2});
    wall.SetLayer(kGhost);
    Frames(60);  // still inside it
    ASSERT_TRUE(ProbeOf(ball).hits.empty());
    wall.SetLayer(Layers::kHittable);
    Frames(2);
    EXPECT_FALSE(ProbeOf(ball).hits.empty()) << "the wall stayed a ghost";
}

// An engine dropped with bodies, colliders, touching pairs and triggers still entered lets go
// of its world whole; nothing of it is touched afterwards (the sanitizer build checks this).
TEST(PhysicsTeardown, AnEngineDroppedMidShotLeavesNothingBehind) {
    log::SetQuiet(true);
    for (int run = 0; run < 2; ++run) {
        Engine engine;
        SceneObject& parent = CreateObject("rack");
        parent.AddComponent<Body2D>().SetVelocity({1, 0});
        SceneObject& child = CreateObject("rack ball", &parent.transform());
        child.AddComponent<CircleCollider2D>().SetRadius(0.25f);
        SceneObject& pocket = CreateObject("pocket");
        pocket.transform().SetPosition({0.5f, 0, 0});
        auto& trigger = pocket.AddComponent<CircleCollider2D>();
        trigger.SetRadius(0.5f);
        trigger.SetTrigger(true);
        SceneObject& wall = CreateObject("wall");
        wall.transform().SetPosition({0.3f, 0, 0});
        wall.AddComponent<BoxCollider2D>().SetSize({0.2f, 2});
        for (int i = 0; i < 5; ++i) engine.Frame();
        if (run == 1) Destroy(wall);  // a destruction still pending when the engine goes
    }
    // A fresh engine on the same thread works as the first did.
    Engine engine;
    SceneObject& o = CreateObject("ball");
    auto& body = o.AddComponent<Body2D>();
    o.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    body.SetVelocity({0, 1});
    engine.Frame();
    EXPECT_GT(o.transform().position().y, 0.0f);
    log::SetQuiet(false);
}

TEST(PhysicsDeterminism, SameShotSameResultBitForBit) {
    const std::vector<float> a = BreakShot(240);
    const std::vector<float> b = BreakShot(240);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace lumen
