#pragma once
// Where a launched ball really meets a resting one. The physics moves a ball in whole steps and
// resolves a contact either at its time of impact (a little short of touching) or, when a step
// ends with the balls already touching, from that step's end: the line of centres the struck
// ball leaves on depends on which. Marching the same steps tells which it will be.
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

/// Where within a step from `from` to `to` the physics' continuous collision stops the ball (the
/// fraction of the step), or empty when it does not in that step.
using StepImpact = std::function<std::optional<float>(Vec2 from, Vec2 to)>;

/// The step in which the physics resolves the contact: the ball's centre as the step begins and
/// its velocity as it enters the step (before the step's damping).
struct ImpactStep {
    Vec2 from;
    Vec2 velocity;
};

/// The launched ball's centre at the moment the physics resolves its first contact with a ball
/// resting at `target` (centres `touch` apart when touching; a time-of-impact contact lands
/// `impactEarly` short of that, or where `stepImpact` says when given). Empty when it passes by
/// or stops first. At most `maxSteps`. `resolving`, when given, receives the step that resolves it.
std::optional<Vec2> ImpactCentre(const LaunchedBall& ball, Vec2 target, float touch, float impactEarly,
                                 const StepImpact& stepImpact = {}, int maxSteps = 1200, ImpactStep* resolving = nullptr);

/// How far the launched ball has gone at the end of each of its steps, up to the first step that
/// reaches `upTo` (or until it comes to rest, or `maxSteps`).
std::vector<float> StepTravel(const LaunchedBall& ball, float upTo, int maxSteps = 1200);

}  // namespace lumen
