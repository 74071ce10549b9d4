#pragma once
// The cue ball's steps along the aim, as the physics takes them: each a sixtieth of a second,
// slowed by the cloth's damping. The predicted path asks the physics about these very steps: where
// a launched ball meets a resting one (the physics resolves a contact at its time of impact, a
// little short of touching, or from the end of a step that leaves the balls touching, and the line
// of centres the struck ball leaves on depends on which), and in which step it reaches a wall, a
// rail or a pocket's mouth.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/math.h"

namespace lumen {

struct LaunchedBall {
    Vec2 start;          ///< centre at rest before the launch
    Vec2 direction;      ///< unit vector
    float speed = 0;     ///< launch speed, units per second
    float damping = 0;   ///< linear damping of its body
    float step = 1.0f / 60.0f;  ///< the physics step, seconds
};

/// The launched ball's steps up to a distance along its line (or until it comes to rest).
class BallSteps {
public:
    BallSteps(const LaunchedBall& ball, float upTo, int maxSteps = 1200);

    size_t size() const { return m_Ends.size(); }
    bool empty() const { return m_Ends.empty(); }
    /// How far along the line step k starts and ends.
    float Start(size_t k) const { return k > 0 ? m_Ends[k - 1] : 0.0f; }
    float End(size_t k) const { return m_Ends[k]; }
    Vec2 Direction() const { return m_Ball.direction; }
    /// The ball's centre at a distance along the line.
    Vec2 At(float distance) const { return m_Ball.start + m_Ball.direction * distance; }
    /// Its velocity as it enters step k (before the step's damping).
    Vec2 Entering(size_t k) const { return m_Ball.direction * m_Entering[k]; }
    /// The first step whose end reaches `distance` (size() when none does).
    size_t Reaching(float distance) const;
    /// The first step k from the one before Reaching(distance) to `after` steps past it for which
    /// `meets(k)` holds.
    std::optional<size_t> FirstAround(float distance, size_t after, const std::function<bool(size_t)>& meets) const;

private:
    LaunchedBall m_Ball;
    std::vector<float> m_Ends, m_Entering;
};

/// Where within a step from `from` to `to` the physics' continuous collision stops the ball (the
/// fraction of the step), or empty when it does not in that step.
using StepImpact = std::function<std::optional<float>(Vec2 from, Vec2 to)>;

/// The step in which the physics resolves the contact: the ball's centre as the step begins and
/// its velocity as it enters the step (before the step's damping).
struct ImpactStep {
    Vec2 from;
    Vec2 velocity;
};

/// The ball's centre at the moment the physics resolves its first contact with a ball resting at
/// `target`, centres `touch` apart when touching: where `stepImpact` stops a step, or the end of a
/// step that leaves them overlapping. Empty when the steps pass by or stop first. `resolving`,
/// when given, receives the step that resolves it.
std::optional<Vec2> ImpactCentre(const BallSteps& steps, Vec2 target, float touch, const StepImpact& stepImpact,
                                 ImpactStep* resolving = nullptr);

}  // namespace lumen
