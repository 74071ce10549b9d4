#pragma once
// Frame routines: C++20 coroutines that wait across frames.
//
//   Routine Blink(SpriteRenderer* s) {
//       for (;;) { s->SetAlpha(0); co_await WaitSeconds{0.5f}; s->SetAlpha(1); co_await NextFrame{}; }
//   }
//   component.StartRoutine(Blink(sprite));
//
// A routine runs synchronously up to its first wait inside StartRoutine. It is resumed in the
// routine pass of the frame (after Update, before LateUpdate) and stops for good when its host's
// object is deactivated or destroyed; it is then destroyed without resuming. An exception that
// escapes a routine step is logged as an error and ends that routine only.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace lumen {

class Component;
class Routine;

namespace detail {
struct RoutineState;
}

/// Observes a started routine. IsDone() is true once it has finished or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : m_State(std::move(s)) {}
    bool IsDone() const;
    bool IsValid() const { return m_State != nullptr; }
    const std::shared_ptr<detail::RoutineState>& state() const { return m_State; }

private:
    std::shared_ptr<detail::RoutineState> m_State;
};

// ---- Awaitables ----
/// Resume in the next frame's routine pass.
struct NextFrame {};
/// Wait `seconds` of game time (scaled); always at least until the next frame.
struct WaitSeconds { float seconds = 0; };
/// Wait `seconds` of real time (unscaled); always at least until the next frame.
struct WaitRealSeconds { float seconds = 0; };
// The two awaitables below that carry non-trivial data keep it on the heap behind a plain
// pointer, which the routine takes over when it awaits them: g++ 12 destroys a co_await
// expression's temporary a second time when the coroutine frame goes, so every awaitable must be
// trivially destructible.

/// Resume in the first frame in which the predicate holds (checked once per frame).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(new std::function<bool()>(std::move(p))) {}
    std::function<bool()>* predicate;  ///< owned by the routine that awaits it
};
/// Wait until another started routine has ended.
struct WaitRoutine {
    explicit WaitRoutine(RoutineHandle r) : routine(new RoutineHandle(std::move(r))) {}
    RoutineHandle* routine;  ///< owned by the routine that awaits it
};

namespace detail {
enum class WaitKind { None, NextFrame, GameTime, RealTime, Until, Routine };
struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;  // absolute game or real time
    long startFrame = 0;
    std::function<bool()> predicate;
    RoutineHandle other;
};
struct RoutinePromise;
}  // namespace detail

class Routine {
public:
    using promise_type = detail::RoutinePromise;
    explicit Routine(std::coroutine_handle<promise_type> h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); m_Handle = std::exchange(o.m_Handle, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }
    std::coroutine_handle<promise_type> Release() { return std::exchange(m_Handle, {}); }

private:
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    std::coroutine_handle<promise_type> m_Handle;
};

namespace detail {
struct RoutinePromise {
    Wait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(const NextFrame&);
    std::suspend_always await_transform(const WaitSeconds& w);
    std::suspend_always await_transform(const WaitRealSeconds& w);
    std::suspend_always await_transform(const WaitUntil& w);
    std::suspend_always await_transform(const WaitRoutine& w);
};
}  // namespace detail

/// Starts a routine on the global routine runner: a hidden object kept across scenes, so the
/// routine never stops early.
RoutineHandle StartGlobalRoutine(Routine routine);
/// Stops a routine wherever it runs (no further resumes). Harmless on a finished one.
void StopRoutine(const RoutineHandle& handle);

}  // namespace lumen
