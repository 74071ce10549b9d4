#pragma once
// The engine system behind platform/input.h: queued pointer events, sampled once per frame.
//
// Sampling (BeginFrame, before physics and Update): a playing pointer script injects its due
// events, then the queue is applied in order. A pointer that already went down (or up) in this
// frame's sampling stops the queue: its next down/up and everything after it wait for the next
// frame, so a press and a release injected together are seen in two frames and no click is lost.
// After sampling, the after-sample hooks run (the UI routes the primary pointer there).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/input/pointer_script.h"

namespace lumen {


class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    /// This engine's input system, added to the current engine on first use.
    static InputSystem& Get();
    /// This engine's input system, or nullptr when there is no engine or it was never used.
    static InputSystem* Find();

    /// Queues a raw event (fingerId -1 is the mouse); it takes effect in the next sampling.
    void Inject(Input::PointerAction action, Vec2 position, int fingerId);
    /// Plays a pointer script: each event is injected in the first frame whose game time >= t.
    void PlayScript(PointerScript script);
    /// True when no script plays or every event of the script has been injected.
    bool ScriptFinished() const;
    /// Finds where a scripted tap presses (the UI system installs it).
    void SetTapTargetFinder(TapTargetFinder finder) { m_TapFinder = std::move(finder); }
    /// The script's failure (a tap target that was not there), empty when none; on failure the
    /// run is asked to quit after that frame.
    std::string ScriptError() const;
    /// Runs after every sampling, in the order added.
    void AddAfterSampleHook(std::function<void()> hook);

    void BeginFrame() override;

    bool pressedThisFrame() const { return m_Pressed; }
    bool releasedThisFrame() const { return m_Released; }
    bool held() const { return m_Held; }
    Vec2 position() const { return m_Position; }
    const std::vector<Input::Touch>& touches() const { return m_Touches; }

private:
    struct Event {
        Input::PointerAction action;
        Vec2 position;
        int fingerId;
    };
    void ApplyMouse(const Event& e);
    void ApplyFinger(const Event& e);
    void ReleasePrimary(Vec2 position);
    Input::Touch* FindTouch(int fingerId);

    std::deque<Event> m_Queue;
    std::unique_ptr<ScriptPlayer> m_Script;
    TapTargetFinder m_TapFinder;
    std::vector<std::function<void()>> m_AfterSample;
    std::vector<Input::Touch> m_Touches;
    std::optional<int> m_Primary;  // the pointer that drives the primary pointer while held
    bool m_MouseDown = false;
    bool m_Pressed = false, m_Released = false, m_Held = false;
    Vec2 m_Position;
};

}  // namespace lumen
