/*
 * Turns a launch into a table of step ends and entering speeds, then searches it for the step in
 * which something happens. The constructor fills both arrays in lockstep, and the searches rely on
 * the ends increasing. ImpactCentre walks the steps in order and returns at the first contact.
 */
#include "game/aim/ImpactMarch.h"

#include <algorithm>

namespace lumen {

BallSteps::BallSteps(const LaunchedBall& ball, float upTo, int maxSteps) : m_Ball(ball) {
    // For example, damping 0.6 at a sixtieth of a second keeps 1 / 1.01, about 99% of the speed.
    const float keep = 1.0f / (1.0f + ball.step * ball.damping);  // the body's damping per step
    float v = ball.speed, s = 0;
    for (int n = 0; n < maxSteps && s < upTo; ++n) {
        const float entering = v;
        v *= keep;
        const float next = s + ball.step * v;
        // Leaving before the push keeps the ends strictly increasing, as the binary search in
        // Reaching needs.
        if (next - s < 1e-6f) break;  // at rest
        m_Ends.push_back(s = next);
        m_Entering.push_back(entering);
    }
}

size_t BallSteps::Reaching(float distance) const {
    return static_cast<size_t>(std::lower_bound(m_Ends.begin(), m_Ends.end(), distance) - m_Ends.begin());
}

std::optional<size_t> BallSteps::FirstAround(float distance, size_t after, const std::function<bool(size_t)>& meets) const {
    const size_t near = Reaching(distance);
    // The guard stops the unsigned index wrapping below zero. With near 5 and after 1, steps 4, 5
    // and 6 are tried.
    for (size_t k = near > 0 ? near - 1 : 0; k <= near + after && k < size(); ++k)
        if (meets(k)) return k;
    return std::nullopt;
}

std::optional<Vec2> ImpactCentre(const BallSteps& steps, Vec2 target, float touch, const StepImpact& stepImpact,
                                 ImpactStep* resolving) {
    for (size_t k = 0; k < steps.size(); ++k) {
        const Vec2 from = steps.At(steps.Start(k)), to = steps.At(steps.End(k));
        // The physics' own answer for this step, then the overlap its end leaves.
        if (const auto t = stepImpact(from, to)) {
            if (resolving) *resolving = {from, steps.Entering(k)};
            return from + (to - from) * *t;
        }
        if ((to - target).SqrLength() < touch * touch) {
            // Overlapping at the step's end: the next step resolves it.
            if (resolving) *resolving = {to, k + 1 < steps.size() ? steps.Entering(k + 1) : steps.Entering(k)};
            return to;
        }
    }
    return std::nullopt;
}

}  // namespace lumen
