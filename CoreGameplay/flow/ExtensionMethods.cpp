#include "CoreGameplay/flow/ExtensionMethods.h"

namespace lumen {

namespace {
// Both the immediate and the delayed call go through a routine on the host, so they share one
// rule: an inactive host starts nothing (logged by the engine), and a host that is deactivated
// or destroyed during the wait never gets the call.
Routine DelayedCall(std::function<void()> method, float delay) {
    if (delay > 0) co_await WaitSeconds{delay};
    if (method) method();
}
}  // namespace

RoutineHandle ExtensionMethods::Invoke(Component& behaviour, std::function<void()> method, float delay) {
    return behaviour.StartRoutine(DelayedCall(std::move(method), delay));
}

}  // namespace lumen
