#include "CoreGameplay/flow/AbstractGameEvent.h"

#include <algorithm>


namespace lumen {

void AbstractGameEvent::AddListner(const GameAction& action) {
    for (const auto& a : m_Actions)
        if (a && *a == action) return;
    m_Actions.emplace_back(action);
}

void AbstractGameEvent::RemoveListner(const GameAction& action) {
    for (auto& a : m_Actions)
        if (a && *a == action) {
            // During a raise the slot is only emptied, so positions stay put for the raise loop.
            if (m_RaiseDepth > 0) a.reset();
            else m_Actions.erase(m_Actions.begin() + (&a - m_Actions.data()));
            return;
        }
}

void AbstractGameEvent::Raise() {
    // A listener's exception travels up to the engine callback that raised the event, like any
    // other error in that callback; the depth is restored on the way out.
    struct Depth {
        AbstractGameEvent& e;
        explicit Depth(AbstractGameEvent& ev) : e(ev) { ++e.m_RaiseDepth; }
        ~Depth() {
            if (--e.m_RaiseDepth == 0) std::erase_if(e.m_Actions, [](const auto& a) { return !a.has_value(); });
        }
    } depth(*this);
    const size_t count = m_Actions.size();
    for (size_t i = count; i-- > 0;) {
        if (i >= m_Actions.size() || !m_Actions[i]) continue;
        GameAction action = *m_Actions[i];  // the listener may remove itself while it runs
        action();
    }
}

size_t AbstractGameEvent::ListenerCount() const {
    return static_cast<size_t>(std::count_if(m_Actions.begin(), m_Actions.end(), [](const auto& a) { return a.has_value(); }));
}

}  // namespace lumen
