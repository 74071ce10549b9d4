#include "game/levels/ObstacleBuilder.h"

#include <algorithm>
#include <memory>

#include "game/dressing/SpriteShadow.h"
#include "game/levels/LevelSprites.h"
#include "game/obstacles/Obstacle.h"
#include "game/obstacles/SlideObstacle.h"
#include "game/obstacles/SpeedObstalce.h"
#include "game/obstacles/TelePortObstacle.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"

namespace lumen::levels {

namespace {

constexpr float kWallRestitution = 0.78f;   // as the rails
constexpr float kSpringRestitution = 0.9f;  // a lively face; the multiplier comes on top
const Color kSlideGlow = Color::RGBA(255, 255, 255);
const Color kExitTint = Color::RGBA(150, 255, 236);

SceneObject& Base(const ObstacleDef& d, const std::string& name, bool solid) {
    SceneObject& o = CreateObject(name);
    if (solid) o.SetTag("Wall");
    // Everything that turns a ball is hittable, so the predicted path ends on it: solid ones
    // bounce the ball, slides and teleporters (triggers) take it away.
    o.SetLayer(Layers::kHittable);
    o.transform().SetPosition({d.position, 0});
    o.transform().SetEulerAngles({0, 0, d.rotation});
    if (d.motion == Motion::HORIZONTAL || d.motion == Motion::VIRTICAL) {
        // Moved every frame: driven by velocity onto each written position, so it pushes balls.
        auto& rb = o.AddComponent<Body2D>();
        rb.SetBodyType(BodyType::Kinematic);
        rb.SetFollowTransform(true);
    }
    return o;
}

template <class Kind>
Kind& AddObstacle(SceneObject& o, const ObstacleDef& d) {
    auto& obstacle = o.AddComponent<Kind>();
    obstacle.moveType = static_cast<AbstractObstacle::MoveType>(d.motion);
    obstacle.amplitude = d.amplitude;
    obstacle.frequency = d.frequency;
    return obstacle;
}

void Tint(SpriteRenderer* sprite, Color color) {
    if (sprite) sprite->SetColor(color);
}

/// The sprite's own scale that stretches it to worldSize.
Vec3 FitScale(const SpriteRenderer& r, Vec2 worldSize) {
    const Vec2 native = r.sprite()->worldSize();
    return {worldSize.x / native.x, worldSize.y / native.y, 1};
}

void BuildWall(const ObstacleDef& d, const std::string& name) {
    SceneObject& o = Base(d, name, true);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize(d.size);
    box.SetRestitution(kWallRestitution);
    box.SetFriction(0.08f);
    SpriteRenderer* sprite = AddSprite(o, "Sprite", "wall", d.size, "Default", -1);
    if (d.motion == Motion::HORIZONTAL || d.motion == Motion::VIRTICAL) {
        AddSprite(o, "Shadow", "rounded_rect", d.size, "Shadow", 0, kShadowOffset);  // moves with it
    } else if (sprite) {
        sprite->gameObject().AddComponent<SpriteShadow>().m_ShadowOffset = kShadowOffset;  // placed once
    }
    AddObstacle<Obstacle>(o, d);
}

// Two glints run up the lane, one half a lap behind the other; the controller's "Speed" float
// (the multiplier) sets their pace, so a 2X slide runs twice as fast and a 0X one stands still.
std::shared_ptr<AnimationClip> SlideFlowClip(float halfLength) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Flow";
    clip->length = 1.0f;
    clip->loop = true;
    const float lo = -halfLength + 0.2f, hi = halfLength - 0.2f, mid = (lo + hi) * 0.5f;
    clip->tracks.push_back(AnimTrack::Position("Glint A", {{0.0f, {0, lo, 0}}, {1.0f, {0, hi, 0}}}));
    clip->tracks.push_back(AnimTrack::Alpha("Glint A", {{0.0f, 0.0f}, {0.3f, 1.0f}, {0.7f, 1.0f}, {1.0f, 0.0f}}));
    clip->tracks.push_back(AnimTrack::Position(
        "Glint B", {{0.0f, {0, mid, 0}}, {0.4999f, {0, hi, 0}}, {0.5f, {0, lo, 0}}, {1.0f, {0, mid, 0}}}));
    clip->tracks.push_back(AnimTrack::Alpha("Glint B", {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.4999f, 0.0f}, {0.5f, 0.0f},
                                                        {0.8f, 1.0f}, {1.0f, 1.0f}}));
    return clip;
}

void BuildSlide(const ObstacleDef& d, const std::string& name) {
    SceneObject& o = Base(d, name, false);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize(d.size);
    box.SetTrigger(true);
    Tint(AddSprite(o, "Lane", "slide", d.size, "Background", 6), Color::RGBA(196, 232, 232));
    // Streaks along the lane, run by the controller; a table nobody sees has neither.
    const Vec2 glint{std::min(0.13f, d.size.x * 0.2f), std::min(0.5f, d.size.y * 0.25f)};
    Tint(AddSprite(o, "Glint A", "circle", glint, "Background", 7), kSlideGlow);
    Tint(AddSprite(o, "Glint B", "circle", glint, "Background", 7), kSlideGlow);
    AnimationController* animator = nullptr;
    if (Engine::Presenting()) {
        animator = &o.AddComponent<AnimationController>();
        animator->AddState({"Flow", SlideFlowClip(d.size.y * 0.5f), 1.0f, "Speed"});
    }

    // The multiplier on a dark badge, kept upright on a turned slide (where it is seen).
    TextMesh* text = nullptr;
    if (Engine::Presenting()) {
        SceneObject& label = CreateObject("Multiplier", &o.transform());
        label.transform().SetLocalEulerAngles({0, 0, -d.rotation});
        Tint(AddSprite(label, "Badge", "rounded_rect", {0.74f, 0.36f}, "Background", 8), Color::RGBA(8, 40, 44, 200));
        text = &label.AddComponent<TextMesh>();
        text->SetSize(0.28f);
        text->SetBold(true);
        text->SetColor(Color::RGBA(236, 255, 250));
        text->SetSortingLayerName("Background");
        text->SetSortingOrder(9);
    }

    auto& slide = AddObstacle<SlideObstacle>(o, d);
    slide._SpeedMultiplier = d.speedMultiplier;
    slide._Animator = Ref<AnimationController>(animator);
    slide._MultiplierText = Ref<TextMesh>(text);
}

// The plate punches in and springs back out; the coil's foot stays put.
std::shared_ptr<AnimationClip> SpringHitClip(Vec3 rest, float height) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Hit";
    clip->length = 0.3f;
    auto key = [&](float t, float sx, float sy) { return AnimKey{t, {rest.x * sx, rest.y * sy, 1}}; };
    auto foot = [&](float t, float sy) { return AnimKey{t, {0, -(1.0f - sy) * height * 0.5f, 0}}; };
    clip->tracks.push_back(AnimTrack::Scale(
        "Sprite", {key(0, 1, 1), key(0.05f, 1.03f, 0.72f), key(0.16f, 0.99f, 1.12f), key(0.3f, 1, 1)},
        AnimInterpolation::Smooth));
    clip->tracks.push_back(AnimTrack::Position("Sprite", {foot(0, 1), foot(0.05f, 0.72f), foot(0.16f, 1.12f), foot(0.3f, 1)},
                                               AnimInterpolation::Smooth));
    return clip;
}

void BuildStraightSpring(const ObstacleDef& d, const std::string& name) {
    SceneObject& o = Base(d, name, true);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize(d.size);
    box.SetRestitution(kSpringRestitution);
    box.SetFriction(0.05f);
    AddSprite(o, "Shadow", "rounded_rect", {d.size.x, d.size.y * 0.8f}, "Shadow", 0, kShadowOffset);
    // The plate's punch is drawn only: a table nobody sees has neither plate nor controller.
    AnimationController* animator = nullptr;
    if (SpriteRenderer* sprite = AddSprite(o, "Sprite", "spring", d.size, "Default", -1)) {
        animator = &o.AddComponent<AnimationController>();
        animator->AddState({"Idle", nullptr});
        animator->AddState({"Hit", SpringHitClip(FitScale(*sprite, d.size), d.size.y)});
        // A second hit while the plate still moves starts it over.
        animator->AddTransition({"Hit", "Hit", {AnimCondition::Trigger("Hit")}});
        animator->AddTransition({"Idle", "Hit", {AnimCondition::Trigger("Hit")}});
        animator->AddTransition({"Hit", "Idle", {}, 1.0f});
    }
    auto& spring = AddObstacle<SpeedObstalce>(o, d);
    spring._SpeedMultiplier = d.speedMultiplier;
    spring._Animator = Ref<AnimationController>(animator);
    spring.m_Type = SpeedObstalce::Type::STRIGHT;
}

void BuildRoundSpring(const ObstacleDef& d, const std::string& name) {
    SceneObject& o = Base(d, name, true);
    auto& circle = o.AddComponent<CircleCollider2D>();
    circle.SetRadius(d.radius);
    circle.SetRestitution(kSpringRestitution);
    circle.SetFriction(0.05f);
    const float size = d.radius * 2;
    AddSprite(o, "Shadow", "shadow", {size * 1.35f, size * 1.35f}, "Shadow", 0, kShadowOffset);
    // The bumper squashes as a whole: rim, face and cap.
    SceneObject& bumper = CreateObject("Bumper", &o.transform());
    Tint(AddSprite(bumper, "Face", "circle", {size, size}, "Default", -2), Color::RGBA(194, 65, 45));
    Tint(AddSprite(bumper, "Rim", "ring", {size, size}, "Default", -1), Color::RGBA(246, 218, 138));
    Tint(AddSprite(bumper, "Cap", "circle", {size * 0.46f, size * 0.46f}, "Default", -1), Color::RGBA(255, 150, 110));
    auto& spring = AddObstacle<SpeedObstalce>(o, d);
    spring._SpeedMultiplier = d.speedMultiplier;
    spring.m_Spring = Ref<SceneObject>(bumper);
    spring.m_Duration = d.duration;
    spring.m_Type = SpeedObstalce::Type::ROUND;
}

std::shared_ptr<AnimationClip> SpinClip(float seconds, float turn) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Spin";
    clip->length = seconds;
    clip->loop = true;
    clip->tracks.push_back(AnimTrack::RotationZ("Swirl", {{0.0f, 0.0f}, {seconds, turn}}));
    return clip;
}

void BuildTeleporter(const ObstacleDef& d, const std::string& name) {
    SceneObject& o = Base(d, name, false);
    auto& trigger = o.AddComponent<CircleCollider2D>();
    // Swallows a ball once the ball's centre reaches the pad's rim.
    trigger.SetRadius(std::max(0.05f, d.radius - kBallRadius));
    trigger.SetTrigger(true);
    const float size = d.radius * 2;
    // The swirls turn only where they are drawn.
    if (AddSprite(o, "Swirl", "teleport", {size, size}, "Background", 6))
        o.AddComponent<AnimationController>().AddState({"Spin", SpinClip(3.0f, -360.0f)});

    // The exit: the same swirl in a lighter tint, turning the other way, inside a bright ring.
    SceneObject& exit = CreateObject(name + " Exit");
    exit.transform().SetPosition({d.exit, 0});
    const float exitSize = kBallRadius * 2 + 0.3f;
    SpriteRenderer* exitSwirl = AddSprite(exit, "Swirl", "teleport", {exitSize, exitSize}, "Background", 6);
    Tint(exitSwirl, kExitTint);
    Tint(AddSprite(exit, "Ring", "ring", {exitSize, exitSize}, "Background", 7), kExitTint.WithAlpha(0.9f));
    if (exitSwirl) exit.AddComponent<AnimationController>().AddState({"Spin", SpinClip(3.0f, 360.0f)});

    auto& teleporter = AddObstacle<TelePortObstacle>(o, d);
    teleporter._OutPosition = Ref<SceneObject>(exit);
    teleporter._Interval = d.interval;
}

}  // namespace

void BuildObstacle(const ObstacleDef& d, const std::string& name) {
    if (d.kind == "wall") BuildWall(d, name);
    else if (d.kind == "slide") BuildSlide(d, name);
    else if (d.kind == "spring" && d.springType == SpringType::ROUND) BuildRoundSpring(d, name);
    else if (d.kind == "spring") BuildStraightSpring(d, name);
    else if (d.kind == "teleport") BuildTeleporter(d, name);
    else log::Error("Unknown obstacle kind, left out: ", d.kind, " ", name);
}

}  // namespace lumen::levels
