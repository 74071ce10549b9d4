#include "game/aim/InputControler.h"

#include <cfenv>
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "CoreGameplay/flow/Utils.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/screens/GameOverScreen.h"
#include "CoreGameplay/screens/Hud.h"
#include "CoreGameplay/ui/UIManager.h"
#include "game/aim/ImpactMarch.h"
#include "game/aim/ShootReference.h"
#include "game/shot/Cue.h"
#include "game/obstacles/AbstractObstacle.h"
#include "game/shot/Stick.h"
#include "game/table/AbstractPocket.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/time.h"

namespace lumen {

namespace {

// Blends the components and renormalises. Because t is clamped, a long frame lands on b instead of
// overshooting: at a speed of 5, a frame of 0.2 s or more gives t = 1. A blend too short to
// normalise yields b.
Quat NlerpClamped(Quat a, Quat b, float t) {
    t = mathf::Clamp01(t);
    if (Quat::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};  // the short way round
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    const float len = std::sqrt(Quat::Dot(r, r));
    return len > 1e-8f ? Quat{r.x / len, r.y / len, r.z / len, r.w / len} : b;
}

void SetHudInstructions(bool on) {
    if (UIManager* ui = UIManager::Instance())
        if (Hud* hud = ui->GetView<Hud>()) hud->EnableInstructions(on);
}

}  // namespace

void InputControler::Awake() { InitSingleton(); }

float InputControler::SnapAngle(float degrees) {
    // In single precision, as the angle itself is: 0.35f * 10 is exactly 3.5f, which then goes
    // to the even neighbour (std::nearbyint rounds halves to even in the default mode).
    const float tenths = degrees * 10.0f;
    return std::nearbyint(tenths) / 10.0f;
}

void InputControler::Start() {
    ballLayerMask = Layers::Bit(Layers::NameToLayer("Balls"));
    hittableMask = Layers::Bit(Layers::NameToLayer("Hittable"));
    if (Cue* cue = FindObjectOfType<Cue>()) {
        shootForce = cue->ShootForce();
        m_Cue = Ref<Cue>(*cue);
    } else {
        log::Error("No cue ball in the level");
    }
    auto swings = [](auto moveType) { return moveType == decltype(moveType)::HORIZONTAL || moveType == decltype(moveType)::VIRTICAL; };
    for (AbstractPocket* p : FindObjectsOfType<AbstractPocket>()) {
        m_TableMoves = m_TableMoves || swings(p->moveType);
        m_Pockets.emplace_back(p);
    }
    for (const AbstractObstacle* o : FindObjectsOfType<AbstractObstacle>()) m_TableMoves = m_TableMoves || swings(o->moveType);
}

void InputControler::OnEnable() {
    // The path's markers and segments are only looked at; the cast that places them only reads
    // the table. An engine nobody watches builds neither.
    if (Engine::Presenting()) CreateDashedLine();
}

void InputControler::CreateDashedLine() {
    SceneObject& marker = Instantiate(ballReferencePrefab);
    marker.SetActive(false);
    ballReference = Ref<SceneObject>(marker);
    SceneObject& aim = Instantiate(shootReferencePrefab);
    shootReference = Ref<ShootReference>(aim.GetComponentInChildren<ShootReference>(true));
    if (ShootReference* s = shootReference.get()) s->SetActivate(false);
    else log::Error("The aim marker template carries no ShootReference");
    line.clear();
    // UpdateDashedLine relies on this order: 0 is the aim line, 1 the struck ball's way out, 2 the
    // cue ball's way out or its rebound.
    for (int i = 0; i < 3; ++i) {
        SceneObject& seg = Instantiate(linePrefab);
        LineRenderer* lr = seg.GetComponent<LineRenderer>();
        if (!lr) lr = &seg.AddComponent<LineRenderer>();
        lr->SetEnabled(false);
        line.emplace_back(lr);
    }
}

void InputControler::ClearDashedLine() {
    if (SceneObject* marker = ballReference.get()) Destroy(*marker);
}

void InputControler::DissableDashedLine() {
    m_PathShown = false;
    m_Shown = {};
    if (SceneObject* marker = ballReference.get()) marker->SetActive(false);
    if (ShootReference* s = shootReference.get()) s->SetActivate(false);
    for (size_t i = 0; i < 3; ++i) EnableSegment(i, false);
}

void InputControler::EnableSegment(size_t index, bool enabled) {
    // line is empty when CreateDashedLine has not run, as when FireAt is used without
    // presentation, so an index past the end is ignored.
    if (index < line.size())
        if (LineRenderer* lr = line[index].get()) lr->SetEnabled(enabled);
}

void InputControler::SetSegment(size_t index, Vec3 a, Vec3 b) {
    if (index >= line.size()) return;
    if (LineRenderer* lr = line[index].get()) {
        lr->SetPositionCount(2);
        lr->SetPosition(0, a);
        lr->SetPosition(1, b);
    }
}

Vec3 InputControler::GetWorldPosition(Vec2 screenPosition) const {
    Camera* cam = Camera::Main();
    if (!cam) {
        log::Error("No main camera");
        return {};
    }
    Vec3 p = cam->ScreenToWorldPoint(screenPosition);
    p.z = 0;
    return p;
}

void InputControler::Update() {
    if (isShotTriggered) {
        // Once the shot has lost, a tap on the table plays the level again.
        const LevelManager* level = LevelManager::Instance();
        if (level && level->LevelFailed() && Input::PointerPressedThisFrame() && !Utils::IsPointerOverUI() &&
            !Utils::IsPointerOverUI(Input::Touches()))
            if (UIManager* ui = UIManager::Instance())
                if (GameOverScreen* card = ui->GetView<GameOverScreen>()) card->RetryWhenShown();
        return;
    }
    if (Utils::IsPointerOverUI(Input::Touches())) return;
    if (Input::PointerPressedThisFrame() && !Utils::IsPointerOverUI()) {
        StartRotation();
        SetHudInstructions(false);
    } else if (Input::PointerReleasedThisFrame() && isRotating) {
        // The shot goes where the finger said, even when the stick has not quite caught up.
        Fire(TargetAngle());
        return;
    }
    if (isRotating) {
        RotateObject();
        UpdateDashedLine();
    } else if (m_TableMoves && m_PathShown) {
        UpdateDashedLine();  // the path shown before the first touch keeps up with what swings
    }
}

void InputControler::FireAt(float degrees) {
    if (isShotTriggered) return;
    Fire(SnapAngle(mathf::Repeat(degrees, 360.0f)));
}

float InputControler::TargetAngle() const {
    return SnapAngle(mathf::Repeat(static_cast<float>(m_Target), 360.0f));
}

void InputControler::TurnStroke(float degrees) {
    const LevelManager* level = LevelManager::Instance();
    if (!isShotTriggered || !stick || (level && level->ShotFired())) return;
    PointAt(SnapAngle(mathf::Repeat(degrees, 360.0f)));
}

void InputControler::PointAt(float a) {
    if (Stick* s = stick.get()) s->SetRotation(Quat::Euler(0, 0, a));
    if (ShootReference* ref = shootReference.get()) {
        ref->SetAngle(a);
        ref->SetRotateReference({0, 0, a});
    }
}

void InputControler::Fire(float a) {
    Stick* s = stick.get();
    if (!s) {
        log::Error("No stick to fire");
        return;
    }
    PointAt(a);
    isRotating = false;
    m_Fine = false;
    DissableDashedLine();
    if (log::TraceEnabled()) {
        std::string shown = ShootReference::FormatAngle(a);
        shown.resize(shown.size() - std::string_view("\u00B0").size());
        log::Trace("shot ", shown);
    }
    s->Trigger();
    isShotTriggered = true;
}

void InputControler::StartRotation() {
    Stick* s = stick.get();
    if (!s) return;
    const Vec3 p = GetWorldPosition(Input::PointerPosition());
    const Vec3 sp = s->Position();
    const float theta0 = std::atan2(p.y - sp.y, p.x - sp.x) * kRad2Deg;
    const float z0 = s->transform().eulerAngles().z;
    isRotating = true;
    rotationOffset = z0 - theta0 - 90.0f;
    m_Target = z0;
    m_Eased = z0;
    m_LastRaw = std::atan2(static_cast<double>(p.y - sp.y), static_cast<double>(p.x - sp.x));
    m_Theta = m_LastRaw;
    m_Turns = 0;
    const float r = (p.xy() - sp.xy()).Length();
    m_Fine = r >= fineRadius;
    Anchor(r);
}

void InputControler::Anchor(float r) {
    m_AnchorTarget = m_Target;
    m_AnchorTheta = m_Theta;
    m_AnchorRadius = r;
    // In the fine ring a unit of travel round the ball turns the stick by fineDegreesPerUnit
    // (never more than the angle swept); nearer in, by the angle swept.
    m_Gain = m_Fine ? std::min(1.0, static_cast<double>(r) * fineDegreesPerUnit / kRad2Deg) : 1.0;
}

void InputControler::RotateObject() {
    Stick* s = stick.get();
    if (!s) return;
    const Vec3 p = GetWorldPosition(Input::PointerPosition());
    const Vec3 sp = s->Position();
    const Vec3 d{p.x - sp.x, p.y - sp.y, 0 - sp.z};
    const float r = Vec2{d.x, d.y}.Length();
    if (r > 0.00001f) {
        constexpr double kTurn = 2 * 3.14159265358979323846;
        const double raw = std::atan2(static_cast<double>(d.y), static_cast<double>(d.x));
        if (raw - m_LastRaw > kTurn / 2) --m_Turns;
        if (raw - m_LastRaw < -kTurn / 2) ++m_Turns;
        m_LastRaw = raw;
        const double theta = raw + kTurn * m_Turns;
        // A new anchor where the finger was last frame when it crosses into or out of the fine
        // ring, or moves in or out within it far enough to change how finely it turns.
        const bool fine = r >= fineRadius;
        if (fine != m_Fine || (fine && (r > m_AnchorRadius * 1.2f || r < m_AnchorRadius / 1.2f))) {
            m_Fine = fine;
            Anchor(r);
        }
        m_Theta = theta;
        m_Target = m_AnchorTarget + (m_Theta - m_AnchorTheta) * kRad2Deg * m_Gain;
    }

    // The stick eases toward the target; what it shows (and the path drawn from it) is the eased
    // rotation snapped to tenths, while the easing itself goes on from the unsnapped rotation.
    const float target = mathf::Repeat(static_cast<float>(m_Target), 360.0f);
    const Quat eased = NlerpClamped(Quat::Euler(0, 0, m_Eased), Quat::Euler(0, 0, target), rotationSpeed * Time::DeltaTime());
    const Vec3 e = eased.EulerAngles();
    m_Eased = e.z;
    if (std::abs(mathf::DeltaAngle(m_Eased, target)) < 0.005f) m_Eased = target;  // caught up
    const float a = SnapAngle(m_Eased);
    s->SetRotation(Quat::Euler(e.x, e.y, a));
    if (ShootReference* ref = shootReference.get()) {
        ref->SetAngle(a);
        ref->SetRotateReference({e.x, e.y, a});
        ref->SetFine(m_Fine);
    }
}

void InputControler::CalculatePostCollisionVelocities(Vec3 v, Vec3 hitPosition, Vec3 ballPosition, Vec3& finalCue,
                                                      Vec3& finalStruck, float restitution, float mCue, float mStruck) {
    finalCue = {};
    finalStruck = {};
    const Vec3 d = ballPosition - hitPosition;
    const float len = d.Length();
    const Vec2 n = len > 0.00001f ? Vec2{d.x / len, d.y / len} : Vec2{};
    const float vn = v.x * n.x + v.y * n.y;
    // The impulse along the line of centres, per unit of the cue ball's mass: with e = 1 and
    // equal masses, (vn + vn) / 2 = vn, the struck ball takes all of the normal part.
    const float total = mCue + mStruck;
    const float share = total > 0 ? mStruck / total : 0.5f;
    const float j = (vn + restitution * vn) * share;
    const float struckShare = mStruck > 0 ? mCue / mStruck : 1.0f;
    finalStruck = {n.x * j * struckShare, n.y * j * struckShare, 0};
    finalCue = {v.x - n.x * j, v.y - n.y * j, 0};
}

Vec2 InputControler::Rebound(Vec2 v, Vec2 n, float restitution, float threshold, float friction) {
    const float vn = v.x * n.x + v.y * n.y;
    if (vn >= 0) return v;  // moving away: no contact
    const Vec2 tangent = v - n * vn;
    const float e = -vn < threshold ? 0.0f : restitution;
    // Friction takes at most mu times the normal impulse off the part along the surface.
    const float along = tangent.Length();
    const float slowed = std::max(0.0f, along - friction * (1 + e) * -vn);
    const Vec2 t = along > 1e-6f ? tangent * (slowed / along) : Vec2{};
    return t - n * (vn * e);
}

void InputControler::Mix(const Collider2D& other, float& restitution, float& threshold, float& friction) const {
    const Cue* cue = m_Cue.get();
    const Collider2D* own = cue ? cue->BallCollider() : nullptr;
    // The physics mixes restitution as the larger, friction as the geometric mean, and takes the
    // lower restitution threshold.
    restitution = own ? std::max(own->restitution(), other.restitution()) : other.restitution();
    threshold = own ? std::min(own->restitutionThreshold(), other.restitutionThreshold()) : other.restitutionThreshold();
    friction = own ? std::sqrt(own->friction() * other.friction()) : other.friction();
}

std::optional<std::pair<const Collider2D*, float>> InputControler::PocketOnTheWay(
    const BallSteps& steps, float limit, const Collider2D* solid, std::span<const std::pair<const Collider2D*, float>> grazed) const {
    const Cue* cue = m_Cue.get();
    const auto* own = cue ? dynamic_cast<const CircleCollider2D*>(cue->BallCollider()) : nullptr;
    if (!own || steps.empty()) return std::nullopt;
    const float r = own->radius();
    const Vec2 from = steps.At(0), u = steps.Direction();
    // The physics moves the ball in whole steps and takes it into a pocket by the step: what
    // counts is the step in which it reaches the mouth against the one in which the contact with
    // the solid (`limit` along the aim) begins: the one whose continuous collision stops the ball
    // there, or the one after a step that ends in its skin. Reached in the same step, the pocket
    // has it.
    const bool solidReached = limit < steps.End(steps.size() - 1);
    size_t solidStep = steps.Reaching(limit);
    bool clipped = true;  // the solid's step ends where the ball meets it
    if (solid && !solid->isTrigger() && solidReached) {
        Physics2D::StepMeeting met = Physics2D::StepMeeting::None;
        if (auto k = steps.FirstAround(limit, 2, [&](size_t k) {
                met = Physics2D::StepMeets(*solid, r, steps.At(steps.Start(k)), steps.At(steps.End(k)));
                return met != Physics2D::StepMeeting::None;
            })) {
            clipped = met == Physics2D::StepMeeting::OnTheWay;
            solidStep = clipped ? *k : *k + 1;
        }
    }
    // Each pocket's mouth, and each trigger the aim grazes, with where along the aim the ball
    // comes within the physics' skin of it.
    std::vector<std::pair<const Collider2D*, float>> candidates(grazed.begin(), grazed.end());
    for (const auto& ref : m_Pockets) {
        const AbstractPocket* pocket = ref.get();
        const auto* mouth = pocket ? dynamic_cast<const CircleCollider2D*>(pocket->pocketTrigger.get()) : nullptr;
        if (!mouth || !mouth->enabled() || pocket->hasBall) continue;
        const Vec2 rel = mouth->gameObject().transform().position().xy() + mouth->offset() - from;
        const float along = Vec2::Dot(rel, u);
        const float across2 = rel.SqrLength() - along * along;
        const float reach = r + mouth->radius() + Physics2D::kSkin;
        if (across2 >= reach * reach) continue;
        candidates.emplace_back(mouth, std::max(0.0f, along - std::sqrt(reach * reach - across2)));
    }
    std::optional<std::pair<const Collider2D*, float>> best;
    size_t bestStep = 0;
    for (const auto& candidate : candidates) {
        const Collider2D* mouth = candidate.first;  // named, not bound: lambdas below take it
        const float at = candidate.second;
        if (at >= steps.End(steps.size() - 1)) continue;  // the ball stops first
        // The physics' own answer for the steps about it; the step that meets the solid ends there.
        const auto entered = steps.FirstAround(at, 1, [&](size_t k) {
            const float d0 = steps.Start(k);
            const float d1 = k == solidStep && clipped ? std::min(steps.End(k), std::max(limit, d0)) : steps.End(k);
            return Physics2D::StepEntersTrigger(*mouth, r, steps.At(d0), steps.At(d1));
        });
        if (!entered) continue;
        if (solidReached && *entered > solidStep) continue;  // the solid comes first
        if (best && *entered >= bestStep) continue;
        best = std::make_pair(mouth, std::min(at, limit));
        bestStep = *entered;
    }
    return best;
}

std::optional<Vec2> InputControler::ImpactOn(const Collider2D& struck, const BallSteps& steps, ImpactStep* resolving) const {
    const Cue* cue = m_Cue.get();
    const auto* cueShape = cue ? dynamic_cast<const CircleCollider2D*>(cue->BallCollider()) : nullptr;
    const auto* struckShape = dynamic_cast<const CircleCollider2D*>(&struck);
    if (!cueShape || !struckShape) return std::nullopt;
    const Vec2 target = struck.gameObject().transform().position().xy();
    const float rCue = cueShape->radius(), rStruck = struckShape->radius();
    // The march asks the physics' own continuous collision where each step would stop the ball.
    const StepImpact stepImpact = [&](Vec2 from, Vec2 to) {
        // Far from the ball the step cannot reach it: no need to ask.
        const float reach = rCue + rStruck + Vec2::Distance(from, to);
        if (Vec2::Distance(from, target) > reach + 0.01f) return std::optional<float>{};
        return Physics2D::CircleTimeOfImpact(from, to, rCue, target, rStruck);
    };
    return ImpactCentre(steps, target, rCue + rStruck, stepImpact, resolving);
}

bool InputControler::MeetsOnItsSteps(const Collider2D& solid, const BallSteps& steps, float distance) const {
    const Cue* cue = m_Cue.get();
    const auto* own = cue ? dynamic_cast<const CircleCollider2D*>(cue->BallCollider()) : nullptr;
    if (!own || steps.empty() || steps.End(steps.size() - 1) < distance) return true;  // stops short: not this one's call
    return steps
        .FirstAround(distance, 1,
                     [&](size_t k) {
                         return Physics2D::StepMeets(solid, own->radius(), steps.At(steps.Start(k)), steps.At(steps.End(k))) !=
                                Physics2D::StepMeeting::None;
                     })
        .has_value();
}

std::optional<std::pair<Vec2, Vec2>> InputControler::StrikeByPhysics(const Collider2D& struck, Vec2 centre,
                                                                     const ImpactStep& step) const {
    const Cue* cue = m_Cue.get();
    const Collider2D* own = cue ? cue->BallCollider() : nullptr;
    const Body2D* ownBody = cue ? cue->m_Rb.get() : nullptr;
    const Body2D* struckBody = struck.attachedBody();
    const auto* ownCircle = dynamic_cast<const CircleCollider2D*>(own);
    const auto* struckCircle = dynamic_cast<const CircleCollider2D*>(&struck);
    if (!ownBody || !struckBody || !ownCircle || !struckCircle) return std::nullopt;
    const Vec2 struckAt = struck.gameObject().transform().position().xy();
    // A hair-thin cut: the balls meet inside the physics' contact skin, where it may pass with
    // no exchange at all.
    const bool thin = Vec2::Dot(step.velocity.Normalized(), (struckAt - centre).Normalized()) < kThinCut;
    // Anything solid but the two balls within a step's travel of either makes it crowded.
    const float dt = Time::FixedDeltaTime();
    const float travel = step.velocity.Length() * dt + 0.02f;
    auto crowds = [&](Vec2 at, float radius) {
        for (const Collider2D* c : Physics2D::OverlapCircleAll(at, radius + travel, ballLayerMask | hittableMask))
            if (c != own && c != &struck) return true;
        return false;
    };
    if (!thin && !crowds(centre, ownCircle->radius()) && !crowds(struckAt, struckCircle->radius())) return std::nullopt;
    const auto played = Physics2D::PlayStrikeStep(*ownBody, step.from, step.velocity, *struckBody, dt,
                                                  ownCircle->radius() + struckCircle->radius() + travel);
    if (!played) return std::nullopt;
    return std::make_pair(played->ball, played->struck);
}

void InputControler::UpdateDashedLine() {
    Stick* s = stick.get();
    if (!s || !Engine::Presenting()) return;
    m_Shown = {};
    const Vec3 up = s->transform().up();
    const Vec2 u = Vec2{up.x, up.y}.Normalized();
    const Vec3 S = s->Position();
    const Vec3 U{u, 0};
    if (ShootReference* ref = shootReference.get()) {
        ref->SetActivate(true);
        ref->SetPosititon(S);
    }
    const Vec3 start = S + U;
    Vec3 end = S + U * lineLength;
    EnableSegment(0, true);

    m_PathShown = true;
    // Triggers too: a slide or a teleporter on the way takes the ball, and the path ends there.
    // A ball the cue ball's steps carry it past (a graze the physics never resolves) is cast
    // through, to what lies beyond it.
    std::vector<const Collider2D*> passed;
    const Cue* cueBall = m_Cue.get();
    const Body2D* cueBody = cueBall ? cueBall->m_Rb.get() : nullptr;
    LaunchedBall launch;
    launch.start = S.xy();
    launch.direction = u;
    launch.speed = shootForce;
    launch.damping = cueBody ? cueBody->linearDamping() : 0.0f;
    launch.step = Time::FixedDeltaTime();
    // The steps the shot would take, as far as the cast looks (the queries below all ask about them).
    const BallSteps steps(launch, 101.0f);
    RaycastHit2D hit;
    ImpactStep resolving;
    Vec2 c2;
    for (;;) {
        hit = Physics2D::CircleCast(start.xy(), obstacleRadius, u, 100.0f, ballLayerMask | hittableMask, true, passed);
        c2 = hit ? hit.point + hit.normal * (obstacleRadius + virtualBallOffset) : Vec2{};
        if (!hit || hit.collider->isTrigger()) break;
        if (hit.collider->gameObject().CompareTag("Ball")) {
            if (auto impact = ImpactOn(*hit.collider, steps, &resolving)) {
                c2 = *impact;
                break;
            }
        } else if (hit.collider->shape() == ColliderShape::Edge || MeetsOnItsSteps(*hit.collider, steps, hit.distance + 1)) {
            break;  // a rail's graze is what its neighbouring stretch meets anyway
        }
        passed.push_back(hit.collider);
    }
    const Collider2D* contact = hit ? hit.collider : nullptr;
    // A pocket on the way takes the cue ball: the path ends at its mouth.
    // Before a solid, it must drop in before the cue ball first touches the solid.
    const float touch = !contact ? 101.0f : contact == hit.collider ? 1 + hit.distance : Vec2::Dot(c2 - S.xy(), u);
    // So may a slide or a teleporter that the cast passes a hair's breadth from: the world's
    // sweep decides it by the step, as it does pockets.
    std::vector<std::pair<const Collider2D*, float>> grazed;
    if (contact && !contact->isTrigger()) {
        std::vector<const Collider2D*> skip = passed;
        skip.push_back(contact);
        for (int i = 0; i < 4; ++i) {
            const RaycastHit2D g = Physics2D::CircleCast(start.xy(), obstacleRadius + kGraze, u, std::max(0.0f, touch - 1.0f),
                                                         ballLayerMask | hittableMask, true, skip);
            if (!g) break;
            if (g.collider->isTrigger() && !g.collider->gameObject().CompareTag("Pocket")) grazed.emplace_back(g.collider, 1 + g.distance);
            skip.push_back(g.collider);
        }
    }
    if (auto pocket = PocketOnTheWay(steps, touch, contact, grazed)) {
        contact = pocket->first;
        c2 = S.xy() + u * pocket->second;
    }

    if (contact) {
        const Vec3 C{c2, 0};
        end = C;
        m_Shown.contact = &contact->gameObject();
        m_Shown.trigger = contact->isTrigger();
        m_Shown.centre = c2;
        if (SceneObject* marker = ballReference.get()) {
            marker->SetActive(true);
            marker->transform().SetPosition(C);
        }
        float e = 1, threshold = 0, friction = 0;
        Mix(*contact, e, threshold, friction);
        if (contact->gameObject().CompareTag("Ball")) {
            const Vec3 v = Vec3{u * shootForce, 0};
            const Vec3 ballAt = contact->gameObject().transform().position();
            // Below the threshold nothing bounces; the balls' masses share the impulse.
            const Vec2 n = (ballAt.xy() - c2).Normalized();
            if (shootForce * Vec2::Dot(u, n) < threshold) e = 0;
            const Body2D* own = m_Cue.get() ? m_Cue.get()->m_Rb.get() : nullptr;
            const Body2D* other = contact->attachedBody();
            Vec3 cueOut, struckOut;
            if (auto crowded = StrikeByPhysics(*contact, c2, resolving)) {
                cueOut = Vec3{crowded->first, 0};
                struckOut = Vec3{crowded->second, 0};
            } else {
                CalculatePostCollisionVelocities(v, C, ballAt, cueOut, struckOut, e, own ? own->mass() : 1.0f,
                                                 other ? other->mass() : 1.0f);
            }
            SetSegment(1, C, C + struckOut * 0.15f);
            SetSegment(2, C, C + cueOut * 0.15f);
            EnableSegment(1, true);
            m_Shown.struck = struckOut.xy();
            m_Shown.cue = cueOut.xy();
        } else if (contact->isTrigger()) {
            EnableSegment(1, false);
            EnableSegment(2, false);
        } else {
            EnableSegment(1, false);
            // The cue ball comes off as the physics bounces it, not as a mirror would.
            const Vec2 off = Rebound(u * shootForce, hit.normal, e, threshold, friction).Normalized();
            SetSegment(2, C, C + Vec3{off, 0});
            m_Shown.cue = off;
        }
        if (!contact->isTrigger()) EnableSegment(2, true);
    } else {
        EnableSegment(1, false);
        EnableSegment(2, false);
    }
    SetSegment(0, start, end);
    if (!contact)
        if (SceneObject* marker = ballReference.get()) marker->SetActive(false);
}

}  // namespace lumen
