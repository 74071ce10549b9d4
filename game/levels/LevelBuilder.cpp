#include "game/levels/LevelBuilder.h"

#include <algorithm>
#include <cmath>

#include "CoreGameplay/flow/GameSettings.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/save/Inventory.h"
#include "game/aim/InputControler.h"
#include "game/aim/ShootReference.h"
#include "game/cosmetics/TableLook.h"
#include "game/dressing/BackgroundControler.h"
#include "game/dressing/Circle.h"
#include "game/dressing/SpriteStretch.h"
#include "game/levels/LevelSprites.h"
#include "game/levels/ObstacleBuilder.h"
#include "game/shot/Cue.h"
#include "game/shot/Stick.h"
#include "game/table/AbstractBall.h"
#include "game/table/AbstractPocket.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"

namespace lumen::levels {

namespace {

// Look of the table. The felt's colour follows the player's progress round this list.
const Color kFelt = Color::RGBA(22, 110, 104);
const std::vector<Color> kFeltByProgress{kFelt, Color::RGBA(28, 84, 132), Color::RGBA(96, 52, 112), Color::RGBA(34, 104, 58),
                                         Color::RGBA(128, 44, 56)};
const Color kTrack = Color::RGBA(255, 255, 255, 46);
constexpr float kRail = 0.34f;          // rail width outside the felt
constexpr float kBorderGap = 0.05f;     // border regions start this far outside the felt
constexpr float kBallDamping = 1.2f;    // cloth: a full-speed shot rests in about 4 s
constexpr float kStickGap = 0.08f;      // between the cue ball and the tip at rest
// The physics stops a moving ball at its time of impact 0.015 units short of touching (three
// times its linear slop) and resolves the bounce there: the line of centres of a real hit.
constexpr float kImpactEarly = 0.015f;
// Balls turn with fixed rotation, so friction between them would only throw the struck ball off
// the line of centres: they slide on each other.
constexpr float kBallFriction = 0.0f;

template <class Kind>
Kind& MakeBall(const char* name, const char* sprite, Vec2 at) {
    SceneObject& o = CreateObject(name);
    o.SetTag("Ball");
    o.SetLayer(Layers::kBalls);
    o.transform().SetPosition({at, 0});
    auto& rb = o.AddComponent<Body2D>();
    rb.SetBodyType(BodyType::Dynamic);
    rb.SetBullet(true);
    rb.SetFixedRotation(true);
    rb.SetLinearDamping(kBallDamping);
    auto& col = o.AddComponent<CircleCollider2D>();
    col.SetRadius(kBallRadius);
    col.SetRestitution(0.92f);
    col.SetFriction(kBallFriction);
    col.SetRestitutionThreshold(Physics2D::kBallRestitutionThreshold);
    const float d = kBallRadius * 2;
    SpriteRenderer* shadow = AddSprite(o, "Shadow", "shadow", {d * 1.5f, d * 1.5f}, "Shadow", 0, kShadowOffset);
    SpriteRenderer* body = AddSprite(o, "Sprite", sprite, {d, d}, "Default", 0);
    auto& ball = o.AddComponent<Kind>();
    ball.m_Rb = Ref<Body2D>(rb);
    ball.m_Collider = Ref<Collider2D>(col);
    ball.m_SpriteObject = Ref<SpriteRenderer>(body);
    if (shadow) ball.m_ShadowObject = Ref<SceneObject>(shadow->gameObject());
    return ball;
}

/// The table, rails and border; gives the felt (none on a table nobody sees).
SpriteRenderer* MakeTable(const LevelData& l) {
    const float hw = l.tableSize.x * 0.5f, hh = l.tableSize.y * 0.5f;
    SceneObject& table = CreateObject("Table");
    if (SpriteRenderer* frame = AddSprite(table, "Frame", "rounded_rect",
                                          {l.tableSize.x + 2 * kRail + 0.1f, l.tableSize.y + 2 * kRail + 0.1f},
                                          "Background", 0))
        frame->SetColor(Color::RGBA(92, 54, 30));
    SpriteRenderer* felt = AddSprite(table, "Felt", "background", l.tableSize, "Background", 1);
    if (felt) felt->SetColor(kFelt);


    // Rails: one open chain per stretch of each side between its gaps.
    SceneObject& rails = CreateObject("Rails", &table.transform());
    rails.SetTag("Wall");
    rails.SetLayer(Layers::kHittable);
    struct Side {
        GapDef::Side side;
        Vec2 a, b;  // along the side, from a to b
    } sides[] = {{GapDef::Side::Top, {-hw, hh}, {hw, hh}},
                 {GapDef::Side::Bottom, {-hw, -hh}, {hw, -hh}},
                 {GapDef::Side::Left, {-hw, -hh}, {-hw, hh}},
                 {GapDef::Side::Right, {hw, -hh}, {hw, hh}}};
    for (const Side& s : sides) {
        const bool horizontal = s.a.y == s.b.y;
        const float lo = horizontal ? s.a.x : s.a.y, hi = horizontal ? s.b.x : s.b.y;
        std::vector<std::pair<float, float>> open;
        for (const GapDef& g : l.gaps)
            if (g.side == s.side) open.emplace_back(std::max(lo, g.from), std::min(hi, g.to));
        std::sort(open.begin(), open.end());
        float cursor = lo;
        auto stretch = [&](float from, float to) {
            if (to - from < 1e-3f) return;
            auto at = [&](float v) { return horizontal ? Vec2{v, s.a.y} : Vec2{s.a.x, v}; };
            auto& edge = rails.AddComponent<EdgeCollider2D>();
            edge.SetPoints({at(from), at(to)});
            edge.SetRestitution(0.78f);
            edge.SetFriction(0.08f);
            // The wood of this stretch, outside the felt; the art's grain runs along x and its
            // brass inlay lies along the bottom, so each rail is turned to face the felt.
            const Vec2 mid = (at(from) + at(to)) * 0.5f;
            const Vec2 out = horizontal ? Vec2{0, s.a.y > 0 ? 1.0f : -1.0f} : Vec2{s.a.x > 0 ? 1.0f : -1.0f, 0};
            const float turn = horizontal ? (out.y > 0 ? 0.0f : 180.0f) : (out.x < 0 ? 90.0f : -90.0f);
            // Top and bottom rails run on over the corners.
            const float extra = horizontal ? (from <= lo + 1e-3f ? kRail : 0.0f) + (to >= hi - 1e-3f ? kRail : 0.0f) : 0.0f;
            const float shift = horizontal ? ((to >= hi - 1e-3f ? kRail : 0.0f) - (from <= lo + 1e-3f ? kRail : 0.0f)) * 0.5f : 0.0f;
            if (SpriteRenderer* wood = AddSprite(rails, "Rail", "rail", {to - from + extra, kRail}, "Background", 2,
                                                 {mid + out * (kRail * 0.5f) + Vec2{shift, 0}, 0}))
                wood->transform().SetLocalEulerAngles({0, 0, turn});
        };
        for (auto [gFrom, gTo] : open) {
            stretch(cursor, gFrom);
            cursor = std::max(cursor, gTo);
        }
        stretch(cursor, hi);
    }

    // Border: everything beyond the rails. A ball only gets there through a gap.
    const float t = 3.0f;
    struct Box {
        Vec2 c, size;
    } borders[] = {{{0, hh + kBorderGap + t * 0.5f}, {l.tableSize.x + 2 * t, t}},
                   {{0, -hh - kBorderGap - t * 0.5f}, {l.tableSize.x + 2 * t, t}},
                   {{-hw - kBorderGap - t * 0.5f, 0}, {t, l.tableSize.y + 2 * t}},
                   {{hw + kBorderGap + t * 0.5f, 0}, {t, l.tableSize.y + 2 * t}}};
    for (const Box& b : borders) {
        SceneObject& o = CreateObject("Border", &table.transform());
        o.SetTag("Border");
        o.transform().SetPosition({b.c, 0});
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetSize(b.size);
        box.SetTrigger(true);
    }
    return felt;
}

// The faint track of something that swings, with a ring at each end of its swing.
void MakeTrack(Vec2 rest, Motion motion, float amplitude) {
    if (motion != Motion::HORIZONTAL && motion != Motion::VIRTICAL) return;
    const Vec3 half = motion == Motion::HORIZONTAL ? Vec3{amplitude, 0, 0} : Vec3{0, amplitude, 0};
    SceneObject& track = CreateObject("Track");
    track.transform().SetPosition({rest, 0});
    Circle::DrawLine(track, half * -1.0f, half, 0.04f, kTrack, true, false, 0.0f);
    track.GetComponent<LineRenderer>()->SetSortingLayerName("Background");
    track.GetComponent<LineRenderer>()->SetSortingOrder(3);
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& end = CreateObject("Track End", &track.transform());
        end.transform().SetLocalPosition(half * side);
        Circle::DrawCircle(end, 0.09f, 0.035f, kTrack, false, 3, true, 24, 0.0f);
        end.GetComponent<LineRenderer>()->SetSortingLayerName("Background");
    }
}

// Made last, so nothing of the table's play comes after it in the scene: the backdrop, the level
// number on the felt and the felt's colour by progress.
void MakeDressing(const LevelData& l, SpriteRenderer* felt, int index, const std::vector<Color>& feltColors) {
    // All of it is only seen: a table nobody watches goes without.
    if (!Engine::Presenting()) return;
    // Behind everything, a backdrop that fills the screen whatever its shape.
    SceneObject& backdrop = CreateObject("Backdrop");
    auto& backdropSprite = backdrop.AddComponent<SpriteRenderer>(Sprite::Get("background"));
    backdropSprite.SetSortingLayerName("Background");
    backdropSprite.SetSortingOrder(-10);
    backdropSprite.SetColor(Color::RGBA(20, 44, 52));
    backdrop.AddComponent<SpriteStretch>().KeepAspectRatio = false;

    // The level number, large and faint on the felt.
    SceneObject& number = CreateObject("Level Number");
    number.transform().SetPosition({0, -l.tableSize.y * 0.25f, 0});
    auto& numberText = number.AddComponent<TextMesh>();
    numberText.SetSize(2.0f);
    numberText.SetBold(true);
    numberText.SetColor(Color::RGBA(255, 255, 255, 20));
    numberText.SetSortingLayerName("Background");
    numberText.SetSortingOrder(2);
    auto& background = number.AddComponent<BackgroundControler>();
    background._Background = Ref<SpriteRenderer>(felt);
    background._BackgroundColors = feltColors;
    background._TextObject = Ref<TextMesh>(numberText);
    background.levelIndex = index;
}

void MakePocket(const PocketDef& p, int index) {
    MakeTrack(p.position, p.motion, p.amplitude);
    SceneObject& o = CreateObject("Pocket " + std::to_string(index + 1));
    o.SetTag("Pocket");
    o.transform().SetPosition({p.position, 0});
    auto& rb = o.AddComponent<Body2D>();
    rb.SetBodyType(BodyType::Kinematic);
    rb.SetFollowTransform(true);
    auto& trigger = o.AddComponent<CircleCollider2D>();
    trigger.SetRadius(0.14f);
    trigger.SetTrigger(true);
    AddSprite(o, "Hole", "pocket", {kPocketRadius * 2 / 0.81f, kPocketRadius * 2 / 0.81f}, "Background", 5);
    // The ring that holds a dropped ball: ignored by every ball until that ball drops in.
    SceneObject& ringObject = CreateObject("Ring", &o.transform());
    auto& ring = ringObject.AddComponent<EdgeCollider2D>();
    std::vector<Vec2> pts;
    pts.reserve(17);
    for (int i = 0; i <= 16; ++i) {
        const float a = 2 * kPi * static_cast<float>(i % 16) / 16.0f;
        pts.push_back({kPocketRadius * std::cos(a), kPocketRadius * std::sin(a)});
    }
    ring.SetPoints(pts);
    ring.SetRestitution(0.2f);
    auto& pocket = o.AddComponent<Pocket>();
    pocket.pocketCollider = Ref<Collider2D>(ring);
    pocket.pocketTrigger = Ref<Collider2D>(trigger);
    pocket.moveType = static_cast<AbstractPocket::MoveType>(p.motion);
    pocket.amplitude = p.amplitude;
    pocket.frequency = p.frequency;
}

void MakeWall(const WallDef& w, int index) {
    // A plain wall is a wall obstacle that holds still.
    ObstacleDef d;
    d.kind = "wall";
    d.position = w.position;
    d.size = w.size;
    d.rotation = w.rotation;
    d.motion = Motion::NONE;
    BuildObstacle(d, "Wall " + std::to_string(index + 1));
}

std::shared_ptr<AnimationClip> ShotClip(float rest) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Shoot";
    clip->length = 0.45f;
    // Draw back, then strike through the ball's place.
    clip->tracks.push_back(AnimTrack::Position(
        "Body", {{0.0f, {0, rest, 0}}, {0.18f, {0, rest - 0.65f, 0}}, {0.26f, {0, rest + 0.1f, 0}}, {0.45f, {0, rest + 0.1f, 0}}},
        AnimInterpolation::Smooth));
    clip->events = {{0.26f, "ShootCue"}, {0.40f, "DissableStick"}};
    return clip;
}

Stick& MakeStick(Cue& cue) {
    SceneObject& o = CreateObject("Stick");
    o.transform().SetPosition(cue.transform().position());
    const float rest = -(kBallRadius + kStickGap + 3.5f);  // the art is 7 units, tip at its top
    SceneObject& body = CreateObject("Body", &o.transform());
    body.transform().SetLocalPosition({0, rest, 0});
    auto& bodySprite = body.AddComponent<SpriteRenderer>(Sprite::Get("stick"));
    bodySprite.SetSortingLayerName("Foreground");
    // Under the body, so it follows the stroke and hides with the stick.
    SceneObject& shadow = CreateObject("StickShadow", &body.transform());
    auto& shadowSprite = shadow.AddComponent<SpriteRenderer>(Sprite::Get("stick"));
    shadowSprite.SetSortingLayerName("Shadow");
    auto& animator = o.AddComponent<AnimationController>();
    animator.AddState({"Idle", nullptr});
    animator.AddState({"Shoot", ShotClip(rest)});
    animator.AddTransition({"Idle", "Shoot", {AnimCondition::Trigger("Shoot")}});
    auto& stick = o.AddComponent<Stick>();
    stick._ShadowObject = Ref<SceneObject>(shadow);
    stick._ActiveObject = Ref<SceneObject>(body);
    stick._Animator = Ref<AnimationController>(animator);
    stick._CueBallObject = Ref<Cue>(cue);
    Ref<Stick> ref(stick);
    animator.SetEventHandler("ShootCue", [ref] {
        if (Stick* s = ref.get()) s->ShootCue();
    });
    animator.SetEventHandler("DissableStick", [ref] {
        if (Stick* s = ref.get()) s->DissableStick();
    });
    return stick;
}

Template ContactMarker() {
    return {"ContactMarker", [](SceneObject& root) {
                auto& r = root.AddComponent<SpriteRenderer>(Sprite::Get("contact_marker"));
                r.SetSortingLayerName("Foreground");
                r.SetColor({1, 1, 1, 0.9f});
                const Vec2 native = r.sprite()->worldSize();
                root.transform().SetLocalScale({kBallRadius * 2.2f / native.x, kBallRadius * 2.2f / native.y, 1});
            }};
}

Template AimMarker() {
    return {"AimMarker", [](SceneObject& root) {
                SceneObject& container = CreateObject("Container", &root.transform());
                SceneObject& rotate = CreateObject("Rotate", &container.transform());
                SceneObject& arcObject = CreateObject("Arc", &rotate.transform());
                auto& arc = arcObject.AddComponent<SpriteRenderer>(Sprite::Get("arc"));
                arc.SetSortingLayerName("Foreground");
                arc.SetColor(Color::RGBA(255, 236, 170, 200));
                const Vec2 native = arc.sprite()->worldSize();
                // Mirrored at rest: the arc then spans from straight up to the aim the short way.
                arcObject.transform().SetLocalScale({-1.3f / native.x, 1.3f / native.y, 1});
                arc.material().SetFloat("_Arc1", 0.0f);
                SceneObject& placement = CreateObject("TextPlacement", &rotate.transform());
                placement.transform().SetLocalPosition({-0.95f, 0.3f, 0});
                SceneObject& textHolder = CreateObject("Readout", &container.transform());
                auto& text = textHolder.AddComponent<TextMesh>();
                text.SetSize(0.36f);
                text.SetBold(true);
                text.SetColor(Color::RGBA(255, 244, 214));
                text.SetSortingLayerName("Foreground");
                text.SetSortingOrder(5);
                auto& ref = root.AddComponent<ShootReference>();
                ref.m_AngleText = Ref<TextMesh>(text);
                ref.m_TextContainer = Ref<SceneObject>(textHolder);
                ref.m_Container = Ref<SceneObject>(container);
                ref.m_RotateReference = Ref<SceneObject>(rotate);
                ref.m_TextPlacement = Ref<SceneObject>(placement);
                ref.m_Renderer = Ref<SpriteRenderer>(arc);
                text.SetText(ShootReference::FormatAngle(0));
            }};
}

Template PathSegment() {
    return {"PathSegment", [](SceneObject& root) {
                auto& line = root.AddComponent<LineRenderer>();
                line.SetMaterial(Material::Dashed(0.22f, 0.14f));
                line.SetWidth(0.07f);
                line.SetColorGradient(Gradient::TwoColor({1, 1, 1, 0.95f}, {1, 1, 1, 0.45f}));
                line.SetSortingLayerName("Foreground");
                line.SetPositionCount(2);
            }};
}

}  // namespace

void DefineLayers() {
    // Names are process-wide; once set they are only read (solver workers build levels at once).
    if (Layers::LayerToName(Layers::kBalls) != "Balls") Layers::Define(Layers::kBalls, "Balls");
    if (Layers::LayerToName(Layers::kHittable) != "Hittable") Layers::Define(Layers::kHittable, "Hittable");
}

void BuildLevel(const LevelData& l, const LevelContext& context, int index) {
    DefineLayers();
    SceneObject& camObject = CreateObject("Main Camera");
    camObject.SetTag("MainCamera");
    camObject.transform().SetPosition({0, 0, -10});
    camObject.AddComponent<Camera>();

    SceneObject& manager = CreateObject("Level");
    auto& level = manager.AddComponent<LevelManager>();
    level.gameSettings = context.gameSettings;
    level.levelIndex = index;
    // Played on its own, a level starts over a second after its outcome.
    level.m_ReloadScene = true;
    auto settings = context.levelSettings ? context.levelSettings : std::make_shared<LevelSettings>();
    settings->Tips = l.tips;
    level.currentLevelSettings = settings;
    auto& inventory = manager.AddComponent<Inventory>();
    inventory.m_WinEventListener = context.winEvent;
    inventory.m_LoseEventListener = context.loseEvent;
    inventory.m_StartIntervals = l.starTimes;

    // The player's shop choices: the cloth, the cue ball and the cue. Colours only: a table
    // nobody watches keeps the plain look and does not read the shop.
    const cosmetics::TableLook look = Engine::Presenting() ? cosmetics::SelectedLook() : cosmetics::TableLook{};
    SpriteRenderer* felt = MakeTable(l);
    for (size_t i = 0; i < l.pockets.size(); ++i) MakePocket(l.pockets[i], static_cast<int>(i));
    for (size_t i = 0; i < l.walls.size(); ++i) MakeWall(l.walls[i], static_cast<int>(i));
    for (const ObstacleDef& o : l.obstacles) MakeTrack(o.position, o.motion, o.amplitude);
    for (size_t i = 0; i < l.obstacles.size(); ++i)
        BuildObstacle(l.obstacles[i], "Obstacle " + std::to_string(i + 1) + " (" + l.obstacles[i].kind + ")");

    Cue& cue = MakeBall<Cue>("Cue Ball", "ball_cue", l.cue.position);
    cue.m_ShootForce = l.shootForce;
    if (SpriteRenderer* body = cue.m_SpriteObject.get()) body->SetColor(look.cueBall);
    for (size_t i = 0; i < l.balls.size(); ++i) MakeBall<Ball>(("Ball " + std::to_string(i + 1)).c_str(), "ball_object", l.balls[i].position);
    for (size_t i = 0; i < l.supporting.size(); ++i)
        MakeBall<SupportingBall>(("Supporting Ball " + std::to_string(i + 1)).c_str(), "ball_support", l.supporting[i].position);

    // The aim input comes before the stick: the stick's start draws the path with it.
    SceneObject& aim = CreateObject("Aim");
    auto& input = aim.AddComponent<InputControler>();
    input.ballReferencePrefab = ContactMarker();
    input.shootReferencePrefab = AimMarker();
    input.linePrefab = PathSegment();
    // The prediction casts the ball itself, so it meets whatever the cue ball would touch, a
    // graze included; its contact marker sits where the cue ball will be: a fast ball's contact
    // is resolved at its time of impact, a little before the surfaces touch.
    input.obstacleRadius = kBallRadius;
    input.virtualBallOffset = -kImpactEarly;
    Stick& stick = MakeStick(cue);
    if (SceneObject* body = stick._ActiveObject.get())
        if (auto* r = body->GetComponent<SpriteRenderer>()) r->SetColor(look.cue);
    input.stick = Ref<Stick>(stick);
    // A cloth bought in the shop stays on every table; without one the felt follows the progress.
    MakeDressing(l, felt, index, look.cloth ? std::vector<Color>{*look.cloth} : kFeltByProgress);
}

}  // namespace lumen::levels
