/*
 * Turns queued pointer events into the per-frame state that game code polls: the touch list and
 * one primary pointer that is pressed, held or released. Events arrive through Inject(), from
 * outside or from the running script, and wait in m_Queue until BeginFrame() applies them.
 * m_Primary ties the mouse and the fingers together: the first pointer to go down claims it, and
 * the others leave the primary state alone until it is let go. The free functions in Input read
 * that state through the current engine's system and give neutral answers when the thread has no
 * engine.
 */
#include <algorithm>
#include <set>

#include "platform/application.h"
#include "platform/input/pointer_script.h"
#include "platform/input_system.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Get() {
    Engine& engine = Engine::Current();
    if (auto* s = engine.GetSystem<InputSystem>()) return *s;
    return engine.AddSystem<InputSystem>();
}

InputSystem* InputSystem::Find() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<InputSystem>() : nullptr;
}

void InputSystem::Inject(Input::PointerAction action, Vec2 position, int fingerId) {
    // Every negative id becomes -1, so the mouse has a single key both in m_Primary and in the set
    // of changed pointers.
    m_Queue.push_back({action, position, fingerId < 0 ? -1 : fingerId});
}

void InputSystem::PlayScript(PointerScript script) {
    // Replaces a script that is still playing along with its error. Events the old one already
    // injected stay in the queue.
    m_Script = std::make_unique<ScriptPlayer>(std::move(script));
}

// Also true after a failed tap, because Feed() then skips to the end. Finished means injected, not
// applied: the last release may still be queued.
bool InputSystem::ScriptFinished() const { return !m_Script || m_Script->finished(); }

std::string InputSystem::ScriptError() const { return m_Script ? m_Script->error() : std::string(); }

void InputSystem::AddAfterSampleHook(std::function<void()> hook) {
    m_AfterSample.push_back(std::move(hook));
}

// Ended touches are skipped, so a late move cannot revive one. The pointer goes into m_Touches and
// is good only until that vector changes.
Input::Touch* InputSystem::FindTouch(int fingerId) {
    for (auto& t : m_Touches)
        if (t.fingerId == fingerId && t.phase != Input::TouchPhase::Ended &&
            t.phase != Input::TouchPhase::Canceled)
            return &t;
    return nullptr;
}

void InputSystem::BeginFrame() {
    // Feeding comes before the queue is drained, so events due now count in this frame. A script
    // with an error is not fed again, which keeps the log line and the quit request to one each.
    if (m_Script && m_Script->error().empty()) {
        m_Script->Feed(Time::GameTime(), m_TapFinder);
        if (!m_Script->error().empty()) {
            log::Error(m_Script->error());
            Application::Quit();
        }
    }

    // These two last for one sampling; m_Held carries over until the primary pointer goes up.
    m_Pressed = m_Released = false;
    // Touches that ended in the last sampling were kept for one frame so that callers could see
    // the Ended phase.
    std::erase_if(m_Touches, [](const Input::Touch& t) {
        return t.phase == Input::TouchPhase::Ended || t.phase == Input::TouchPhase::Canceled;
    });
    for (auto& t : m_Touches) t.phase = Input::TouchPhase::Stationary;

    std::set<int> changed;  // pointers that went down or up in this sampling
    while (!m_Queue.empty()) {
        const Event e = m_Queue.front();
        // The event is only peeked at here, so breaking leaves it at the front. With down, move,
        // up queued for finger 3, the first two apply now and the up next frame; downs of fingers
        // 3 and 4 can share a frame.
        if (e.action != Input::PointerAction::Move && changed.count(e.fingerId)) break;
        m_Queue.pop_front();
        if (e.action != Input::PointerAction::Move) changed.insert(e.fingerId);
        if (e.fingerId < 0) ApplyMouse(e);
        else ApplyFinger(e);
    }

    // Going by index and copying the hook lets a hook add another one: the vector may then
    // reallocate, and the new hook still runs in this pass.
    for (size_t i = 0; i < m_AfterSample.size(); ++i) {
        auto hook = m_AfterSample[i];
        dispatch::Guarded("pointer routing", hook);
    }
}

void InputSystem::ApplyMouse(const Event& e) {
    const bool primary = m_Primary == -1;
    switch (e.action) {
    case Input::PointerAction::Down:
        if (m_MouseDown) break;
        m_MouseDown = true;
        // When a finger is already primary, only m_MouseDown records this press, and the matching
        // up releases nothing.
        if (!m_Primary) {
            m_Primary = -1;
            m_Pressed = m_Held = true;
            m_Position = e.position;
        }
        break;
    case Input::PointerAction::Move:
        // A hovering mouse still moves the pointer when nothing holds it.
        if (primary || !m_Primary) m_Position = e.position;
        break;
    case Input::PointerAction::Up:
        if (!m_MouseDown) break;
        m_MouseDown = false;
        if (primary) ReleasePrimary(e.position);
        break;
    }
}

// No other pointer still down is promoted; the next down claims the role. If that comes from
// another pointer in the same sampling, the pressed and released flags are both set.
void InputSystem::ReleasePrimary(Vec2 position) {
    m_Primary.reset();
    m_Released = true;
    m_Held = false;
    m_Position = position;
}

void InputSystem::ApplyFinger(const Event& e) {
    Input::Touch* touch = FindTouch(e.fingerId);
    const bool primary = m_Primary == e.fingerId;
    switch (e.action) {
    case Input::PointerAction::Down:
        if (touch) {  // a finger already down: its position moved
            touch->position = e.position;
            if (touch->phase != Input::TouchPhase::Began) touch->phase = Input::TouchPhase::Moved;
            if (primary) m_Position = e.position;
            break;
        }
        m_Touches.push_back({e.fingerId, e.position, Input::TouchPhase::Began});
        if (!m_Primary) {
            m_Primary = e.fingerId;
            m_Pressed = m_Held = true;
            m_Position = e.position;
        }
        break;
    case Input::PointerAction::Move:
        if (!touch) break;
        touch->position = e.position;
        // Began outlasts moves of the same sampling, or callers would miss the start of the touch.
        if (touch->phase != Input::TouchPhase::Began) touch->phase = Input::TouchPhase::Moved;
        if (primary) m_Position = e.position;
        break;
    case Input::PointerAction::Up:
        if (!touch) break;
        touch->position = e.position;
        touch->phase = Input::TouchPhase::Ended;
        if (primary) ReleasePrimary(e.position);
        break;
    }
}

namespace Input {

namespace {
const std::vector<Touch>& NoTouches() {
    static const std::vector<Touch> none;
    return none;
}

// Queries make the input system on first use: they run in component callbacks, outside the
// engine's walk over its systems, and the SDL layer only feeds a system that exists.
InputSystem* Current() { return Engine::CurrentOrNull() ? &InputSystem::Get() : nullptr; }

}  // namespace

bool PointerPressedThisFrame() {
    auto* s = Current();
    return s && s->pressedThisFrame();
}
bool PointerReleasedThisFrame() {
    auto* s = Current();
    return s && s->releasedThisFrame();
}
bool PointerHeld() {
    auto* s = Current();
    return s && s->held();
}
Vec2 PointerPosition() {
    auto* s = Current();
    return s ? s->position() : Vec2{};
}
const std::vector<Touch>& Touches() {
    auto* s = Current();
    return s ? s->touches() : NoTouches();
}
// Counts touches that ended in this frame too.
int TouchCount() { return int(Touches().size()); }

void InjectPointer(PointerAction action, Vec2 position, int fingerId) {
    if (!Engine::CurrentOrNull()) {
        log::Error("Pointer event dropped: no engine on this thread");
        return;
    }
    InputSystem::Get().Inject(action, position, fingerId);
}

}  // namespace Input

}  // namespace lumen
