#include "game/aim/ImpactMarch.h"

#include <cmath>

namespace lumen {

std::optional<Vec2> ImpactCentre(const LaunchedBall& ball, Vec2 target, float touch, float impactEarly,
                                 const StepImpact& stepImpact, int maxSteps, ImpactStep* resolving) {
    const float keep = 1.0f / (1.0f + ball.step * ball.damping);  // the body's damping per step
    const float early = touch - impactEarly;
    // Along the path, s from the start: distance² to the target = (s - along)² + across².
    const Vec2 rel = target - ball.start;
    const float along = rel.x * ball.direction.x + rel.y * ball.direction.y;
    const float across2 = rel.x * rel.x + rel.y * rel.y - along * along;
    auto distance2 = [&](float s) { return (s - along) * (s - along) + across2; };
    float v = ball.speed, s = 0;
    auto resolvedIn = [&](float at, float speed) {
        if (resolving) *resolving = {ball.start + ball.direction * at, ball.direction * speed};
    };
    for (int n = 0; n < maxSteps; ++n) {
        const float entering = v;
        v *= keep;
        const float next = s + ball.step * v;
        if (stepImpact) {
            // The physics' own answer for this step, then the overlap its end leaves.
            const Vec2 from = ball.start + ball.direction * s, to = ball.start + ball.direction * next;
            if (const auto t = stepImpact(from, to)) {
                resolvedIn(s, entering);
                return from + (to - from) * *t;
            }
            if (distance2(next) < touch * touch) {
                resolvedIn(next, v);  // overlapping at the step's end: the next step resolves it
                return to;
            }
            if (next - s < 1e-6f) break;
            s = next;
            continue;
        }
        // The closest approach within this step.
        const float closest = along < s ? s : (along > next ? next : along);
        if (distance2(closest) < early * early) {
            // Time of impact: the first point of the step at the early distance.
            const float back = std::sqrt(std::max(0.0f, early * early - across2));
            const float at = std::max(s, along - back);
            resolvedIn(s, entering);
            return ball.start + ball.direction * at;
        }
        if (distance2(next) < touch * touch) {
            resolvedIn(next, v);
            return ball.start + ball.direction * next;
        }
        if (next - s < 1e-6f) break;  // at rest
        s = next;
    }
    return std::nullopt;
}

std::vector<float> StepTravel(const LaunchedBall& ball, float upTo, int maxSteps) {
    const float keep = 1.0f / (1.0f + ball.step * ball.damping);
    std::vector<float> out;
    float v = ball.speed, s = 0;
    for (int n = 0; n < maxSteps && s < upTo; ++n) {
        v *= keep;
        const float next = s + ball.step * v;
        if (next - s < 1e-6f) break;
        out.push_back(s = next);
    }
    return out;
}

}  // namespace lumen
