/*
 * Runs coroutines as routines spread over frames. Each co_await records a Wait in the promise and
 * suspends; Launch runs the first stretch at once and queues what is still unfinished in
 * Impl::routines. ResumeRoutines then walks that list, drops routines whose host no longer
 * qualifies and steps those whose Wait is ready. Handles and the list share one RoutineState, so
 * ending a routine destroys its coroutine frame and sets `done`, while its list entry stays until
 * the end of the next pass.
 */
#include "platform/routine.h"

#include <memory>

#include "platform/core/engine_impl.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

namespace detail {

namespace {
Wait Make(WaitKind kind) {
    Wait w;
    w.kind = kind;
    w.startFrame = Time::FrameCount();
    return w;
}
}  // namespace

std::suspend_always RoutinePromise::await_transform(const NextFrame&) {
    wait = Make(WaitKind::NextFrame);
    return {};
}
std::suspend_always RoutinePromise::await_transform(const WaitSeconds& w) {
    wait = Make(WaitKind::GameTime);
    wait.until = CurrentImpl().gameTime + w.seconds;
    return {};
}
std::suspend_always RoutinePromise::await_transform(const WaitRealSeconds& w) {
    wait = Make(WaitKind::RealTime);
    wait.until = CurrentImpl().realTime + w.seconds;
    return {};
}
// The awaitable carries a raw owning pointer; it is taken over and freed here, so one WaitUntil
// can be awaited only once. A null pointer leaves the predicate empty, which Ready accepts on the
// next frame.
std::suspend_always RoutinePromise::await_transform(const WaitUntil& w) {
    wait = Make(WaitKind::Until);
    std::unique_ptr<std::function<bool()>> owned(w.predicate);
    if (owned) wait.predicate = std::move(*owned);
    return {};
}
std::suspend_always RoutinePromise::await_transform(const WaitRoutine& w) {
    wait = Make(WaitKind::Routine);
    std::unique_ptr<RoutineHandle> owned(w.routine);
    if (owned) wait.other = std::move(*owned);
    return {};
}

}  // namespace detail

namespace {

// Destroying the coroutine frame runs the destructors of its locals. Clearing the handle makes a
// later call harmless.
void Finish(detail::RoutineState& s) {
    if (s.handle) {
        s.handle.destroy();
        s.handle = {};
    }
    s.done = true;
}

// One step of a routine. Returns false when it has ended.
bool Step(detail::RoutineState& s) {
    // While this is set, StopRoutine only marks the state, so the frame being executed is not
    // destroyed and the promise can still be read after resume returns.
    s.running = true;
    s.handle.resume();
    s.running = false;
    auto& p = s.handle.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            log::Error(e.what(), " (in a routine of ", s.host ? s.host->gameObject().name() : "?", ")");
        } catch (...) {
            log::Error("unknown exception (in a routine)");
        }
        p.error = nullptr;
        Finish(s);
        return false;
    }
    // `s.done` here means the routine was stopped during its own step; now that it is suspended,
    // its frame can be destroyed.
    if (s.handle.done() || s.done) {
        Finish(s);
        return false;
    }
    return true;
}

// The epoch was copied from the host at launch, so a change in the host's epoch ends every routine
// started before it.
bool Alive(const detail::RoutineState& s) {
    const Component* host = s.host.get();
    return host && LifecycleAccess::Epoch(*host) == s.epoch && host->gameObject().activeInHierarchy();
}

// A timed wait ends in the frame whose clock reaches its end (Time::Reached).
constexpr double kWaitTolerance = Time::kReachedSlack;

bool Ready(const detail::Wait& w, const Engine::Impl& m) {
    // No wait ends in the frame it began, not even WaitSeconds{0}. This also turns away routines
    // that ResumeRoutines meets in the pass that started them.
    if (m.frameCount <= w.startFrame) return false;
    switch (w.kind) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame: return true;
        case detail::WaitKind::GameTime: return m.gameTime + kWaitTolerance >= w.until;
        case detail::WaitKind::RealTime: return m.realTime + kWaitTolerance >= w.until;
        case detail::WaitKind::Until: return !w.predicate || w.predicate();
        case detail::WaitKind::Routine: return !w.other.IsValid() || w.other.IsDone();
    }
    return true;
}

}  // namespace

// Upper bound in real seconds on how long the caller may idle, from 0 to `cap`. A game-time wait
// is converted by the scale: until 12 at game time 10 and scale 2 gives 1 second.
double Engine::SecondsUntilWork(double cap) const {
    const Impl& m = *m_Impl;
    if (!m.sceneOps.empty()) return 0;
    for (const auto& s : m_Systems)
        if (s->WantsFrame()) return 0;
    double wait = cap;
    const double scale = m.timeScale;
    for (const auto& s : m.routines) {
        if (s->done || !s->handle) continue;
        const detail::Wait& w = s->handle.promise().wait;
        switch (w.kind) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame: return 0;
        case detail::WaitKind::GameTime:
            // Game time stands still at scale 0: only something else can end that wait.
            if (scale > 0) wait = std::min(wait, (w.until - m.gameTime) / scale);
            break;
        case detail::WaitKind::RealTime: wait = std::min(wait, w.until - m.realTime); break;
        // These have no known end time, so `cap` alone limits how late they are noticed; an
        // awaited routine that is queued adds its own bound.
        case detail::WaitKind::Until:
        case detail::WaitKind::Routine: break;
        }
    }
    return std::max(wait, 0.0);
}

namespace {

RoutineHandle Launch(Component& host, Routine routine) {
    auto state = std::make_shared<detail::RoutineState>();
    state->handle = routine.Release();
    state->host = Ref<Component>(&host);
    state->epoch = LifecycleAccess::Epoch(host);
    RoutineHandle handle(state);
    if (!state->handle) {
        state->done = true;
        return handle;
    }
    if (!host.gameObject().activeInHierarchy() || !host.IsAlive()) {
        log::Error("Routine not started: ", host.gameObject().name(), " is inactive");
        Finish(*state);
        return handle;
    }
    // Runs at once up to its first wait, inside the caller.
    if (Step(*state)) CurrentImpl().routines.push_back(state);
    return handle;
}

}  // namespace

bool RoutineHandle::IsDone() const { return !m_State || m_State->done; }

void Engine::Impl::ResumeRoutines() {
    // Index loop: routines started during this pass are appended and wait for the next frame.
    for (size_t i = 0; i < routines.size(); ++i) {
        // A copy, not a reference: a step may launch routines, and push_back can reallocate the
        // vector.
        std::shared_ptr<detail::RoutineState> s = routines[i];
        if (s->done) continue;
        // An inactive host ends the routine for good; it does not pause it.
        if (!Alive(*s)) {
            Finish(*s);
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(s->handle.promise().wait, *this);
        } catch (const std::exception& e) {
            log::Error(e.what(), " (in a routine's wait condition)");
            Finish(*s);
            continue;
        }
        if (ready) Step(*s);
    }
    std::erase_if(routines, [](const auto& s) { return s->done; });
}

RoutineHandle Component::StartRoutine(Routine routine) { return Launch(*this, std::move(routine)); }

void StopRoutine(const RoutineHandle& handle) {
    auto& s = handle.state();
    if (!s || s->done) return;
    if (s->running) {
        // Stopped from inside itself: it ends at its next suspension.
        s->done = true;
        return;
    }
    Finish(*s);
}

void Component::StopRoutine(const RoutineHandle& handle) { lumen::StopRoutine(handle); }

void Component::StopAllRoutines() {
    for (auto& s : CurrentImpl().routines)
        if (s->host.get() == this) lumen::StopRoutine(RoutineHandle(s));
}

namespace {
// `fn` is taken by value so that it lives in the coroutine frame until the delay is over.
Routine DelayedCall(std::function<void()> fn, float delay) {
    co_await WaitSeconds{delay};
    fn();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delay) {
    return StartRoutine(DelayedCall(std::move(fn), delay));
}

RoutineHandle StartGlobalRoutine(Routine routine) { return Launch(CurrentImpl().GlobalRunner(), std::move(routine)); }

}  // namespace lumen
