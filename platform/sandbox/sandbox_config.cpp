// The stand-ins' configuration of the running engine: kept per engine, with the fill generator
// and the answers and overlays on their way. Reading it from text is sandbox_config_file.cpp.
#include <random>

#include "platform/arena/arena.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/sandbox/sandbox.h"
#include "platform/sandbox/sandbox_internal.h"

namespace lumen::sandbox {

namespace {

struct SandboxState : EngineSystem {
    SandboxConfig config;
    // Seeded from config, so it must stay declared after it: members are initialised in
    // declaration order.
    std::mt19937 fills{config.seed};
    // Answers on their way: raised in Later, lowered in Deliver.
    int pending = 0;
    // References that turn null once the object is destroyed; Busy drops those, so closing an
    // overlay needs no call here.
    std::vector<Ref<SceneObject>> overlays;
};

SandboxState* StateOrNull() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto* s = e->GetSystem<SandboxState>();
    return s ? s : &e->AddSystem<SandboxState>();
}

}  // namespace

// The reference is to the current engine's live configuration: a later Configure shows through it,
// and it must not be kept beyond that engine. Without an engine it is the shared defaults.
const SandboxConfig& Config() {
    static const SandboxConfig defaults = [] {
        const arena::Outside outside;  // made once for the program, not in a thread's arena
        return SandboxConfig{};
    }();
    SandboxState* s = StateOrNull();
    return s ? s->config : defaults;
}

void Configure(const SandboxConfig& config) {
    if (SandboxState* s = StateOrNull()) {
        s->config = config;
        // The generator was seeded with the default when the state was made, so it has to be
        // seeded again here. Passing the same configuration twice restarts the draws from the
        // beginning.
        s->fills.seed(config.seed);
    }
}

bool Chance(double chance) {
    // The certain cases return without a draw, so they don't shift the random sequence for the
    // others.
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    SandboxState* s = StateOrNull();
    if (!s) return false;
    // Draws lie in [0, 1), so with a chance of 0.25 a draw of 0.2 succeeds and one of 0.25
    // doesn't.
    return std::uniform_real_distribution<double>(0.0, 1.0)(s->fills) < chance;
}

bool Busy() {
    SandboxState* s = StateOrNull();
    if (!s) return false;
    std::erase_if(s->overlays, [](const Ref<SceneObject>& o) { return !o; });
    return s->pending > 0 || !s->overlays.empty();
}

namespace detail {

namespace {
// Takes the answer by value because the coroutine goes on after Later has returned; a reference
// would dangle.
Routine Deliver(double seconds, std::function<void()> answer) {
    co_await WaitRealSeconds{static_cast<float>(seconds)};
    // Lowered before the answer runs, so an answer that calls Later takes the count from 1 to 0
    // and back to 1, and one that asks Busy isn't counted itself.
    if (SandboxState* s = StateOrNull()) --s->pending;
    dispatch::Guarded("sandbox answer", answer);
}
}  // namespace

// Without an engine or with an empty answer nothing is scheduled or counted. Otherwise each call
// adds one to pending, and Deliver takes it off again after the wait.
void Later(double seconds, std::function<void()> answer) {
    SandboxState* s = StateOrNull();
    if (!s || !answer) return;
    ++s->pending;
    StartGlobalRoutine(Deliver(seconds, std::move(answer)));
}

void TrackOverlay(SceneObject& root) {
    if (SandboxState* s = StateOrNull()) s->overlays.emplace_back(root);
}

}  // namespace detail

}  // namespace lumen::sandbox
