#pragma once
// Aim input and the predicted path: the drag turns the stick by the angle swept around it, the
// path (aim segment, contact marker, struck-ball and cue-ball segments) is recast every frame of
// the drag, and the release fires the one shot of the level.
#include <optional>
#include <span>
#include <vector>

#include "game/Singleton.h"
#include "game/aim/ImpactMarch.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"
#include "platform/scene.h"

namespace lumen {

class AbstractPocket;
class Cue;
class ShootReference;
class Stick;

class InputControler : public Singleton<InputControler> {
public:
    // Authored (defaults as the scene leaves them).
    float rotationSpeed = 5;
    float virtualBallOffset = 0.1f;
    Ref<Stick> stick;
    bool isRotating = false;
    Template ballReferencePrefab;
    Template shootReferencePrefab;
    Template linePrefab;
    float obstacleRadius = 0.5f;
    Ref<SceneObject> ballReference;
    Ref<ShootReference> shootReference;
    float rotationOffset = 0;
    float lineLength = 20;
    std::vector<Ref<LineRenderer>> line;
    uint32_t ballLayerMask = 0;
    uint32_t hittableMask = 0;
    float shootForce = 0;
    bool isShotTriggered = false;
    /// Fine aim: with the finger at least this far from the cue ball (world units) the drag turns
    /// the stick by `fineDegreesPerUnit` per unit the finger travels round the ball, whatever the
    /// distance (0.04° a pixel on a 1080-pixel-wide screen, so no tenth is ever skipped); nearer
    /// in, the stick turns by the angle the finger sweeps.
    float fineRadius = 4.0f;
    float fineDegreesPerUnit = 4.8f;

    /// Recomputes and shows the predicted path for the stick's current direction. Without
    /// presentation there is no path to show (it is never built) and nothing is cast.
    void UpdateDashedLine();
    /// Fires the shot at `degrees` (0 = up the table, anticlockwise) without a drag, as a
    /// release would (the --shot option and the solver use it). Ignored after the shot.
    void FireAt(float degrees);
    /// Turns a shot fired but not yet struck to `degrees`: the stroke up to the strike is the
    /// same at any angle, and the strike goes where the stick points. The solver replays a
    /// stroke kept from another shot so. Ignored before the shot fires and after it strikes.
    void TurnStroke(float degrees);

    /// The prediction's collision model: an exchange of momentum along the line of centres with
    /// restitution e between balls of masses mCue and mStruck (the struck one at rest); e = 1 and
    /// equal masses are the elastic exchange.
    static void CalculatePostCollisionVelocities(Vec3 initialVelocityCueBall, Vec3 hitPosition, Vec3 ballPosition,
                                                 Vec3& finalVelocityCueBall, Vec3& finalVelocitySnookerBall,
                                                 float restitution = 1, float mCue = 1, float mStruck = 1);
    /// The cue ball's direction off a solid surface with outward normal n, as the physics
    /// bounces it: the normal part reversed and scaled by the restitution (none under the
    /// threshold speed), the part along the surface slowed by friction.
    static Vec2 Rebound(Vec2 velocity, Vec2 normal, float restitution, float threshold, float friction);

    /// What the path shows now: the object its cast met first (none when nothing or while the
    /// path is hidden), the contact centre, and the directions drawn from it (zero when none).
    struct Shown {
        const SceneObject* contact = nullptr;
        bool trigger = false;
        Vec2 centre;
        Vec2 struck;  ///< the struck ball's segment
        Vec2 cue;     ///< the cue ball's segment
    };
    const Shown& ShownPath() const { return m_Shown; }
    /// e.z snapped to tenths of a degree, halves to even (359.95 and up can give 360).
    static float SnapAngle(float degrees);

    /// The angle the finger has dragged the stick to (normalised, snapped to tenths): what a
    /// release fires. The stick eases toward it and shows it once caught up.
    float TargetAngle() const;
    /// The finger is far enough from the cue ball to turn the stick finely.
    bool FineAim() const { return m_Fine; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { ClearDashedLine(); }
    void Update() override;

private:
    void StartRotation();
    void RotateObject();
    /// Turns the stick to the fired angle `a`, shows it and lets the stick's animation strike.
    void Fire(float a);
    /// Points the stick, and the angle shown beside it, at `a`.
    void PointAt(float a);
    /// Makes the finger's current point the anchor, at radius r from the ball.
    void Anchor(float r);
    Vec3 GetWorldPosition(Vec2 screenPosition) const;
    void CreateDashedLine();
    void ClearDashedLine();
    void DissableDashedLine();
    void SetSegment(size_t index, Vec3 a, Vec3 b);
    void EnableSegment(size_t index, bool enabled);
    /// The cue ball's centre when the physics will resolve its contact with `struck` on the aim's
    /// `steps`, and the step that resolves it.
    std::optional<Vec2> ImpactOn(const Collider2D& struck, const BallSteps& steps, ImpactStep* resolving = nullptr) const;
    /// Whether the cue ball's `steps` meet `solid`, which the aim's cast touches `distance` along
    /// them (false: they graze by it).
    bool MeetsOnItsSteps(const Collider2D& solid, const BallSteps& steps, float distance) const;
    /// The cue ball's and the struck ball's velocities off a ball contact that the collision
    /// model cannot draw, from the physics' own step of it: another ball or a rail crowds the
    /// contact (within a step's travel of either ball), or the cut is hair-thin (the balls meet
    /// inside the contact skin, where the physics may pass with no exchange). Empty for a clean
    /// contact of two balls, which the model draws.
    std::optional<std::pair<Vec2, Vec2>> StrikeByPhysics(const Collider2D& struck, Vec2 centre, const ImpactStep& step) const;
    /// Cosine of the cut angle under which a contact counts as hair-thin.
    static constexpr float kThinCut = 0.15f;

    /// The restitution, its threshold and the friction of the cue ball's contact with `other`.
    void Mix(const Collider2D& other, float& restitution, float& threshold, float& friction) const;

    /// Along the aim's `steps`, the pocket's mouth that takes the cue ball before `solid`, met
    /// `limit` along them, and how far along it is. `grazed`: other triggers the aim passes within
    /// a hair of, each with its distance; the same rule decides whether one of them takes the
    /// ball first.
    std::optional<std::pair<const Collider2D*, float>> PocketOnTheWay(
        const BallSteps& steps, float limit, const Collider2D* solid = nullptr,
        std::span<const std::pair<const Collider2D*, float>> grazed = {}) const;
    /// How much wider than the ball the cast that looks for triggers grazed by is (world units).
    static constexpr float kGraze = 0.01f;

    Ref<Cue> m_Cue;
    Shown m_Shown;
    std::vector<Ref<AbstractPocket>> m_Pockets;
    bool m_TableMoves = false;  ///< a pocket or obstacle swings: the idle path follows it
    bool m_PathShown = false;
    // The drag. The target is where the finger says: from an anchor (the press, or where the
    // finger last entered or left the fine ring or moved well in or out within it), the angle
    // swept since then times the gain there, so it depends on the finger's point alone between
    // anchors. The finger's angle is counted in whole turns too, so a sweep of several turns adds
    // up. The eased rotation follows the target unsnapped (eased steps below a tenth still add
    // up); the stick shows it snapped.
    double m_Target = 0;
    double m_AnchorTarget = 0;
    double m_AnchorTheta = 0;  ///< radians, with whole turns
    float m_AnchorRadius = 0;
    double m_Gain = 1;
    double m_LastRaw = 0;  ///< last frame's finger angle round the ball, radians in (-pi, pi]
    double m_Theta = 0;    ///< the same with whole turns
    int m_Turns = 0;
    float m_Eased = 0;
    bool m_Fine = false;
};

}  // namespace lumen
