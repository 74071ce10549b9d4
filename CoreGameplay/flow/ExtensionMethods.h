#pragma once
// Delayed calls on a component.
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/routine.h"
#include "platform/scene.h"

namespace lumen {

class ExtensionMethods {
public:
    /// Calls `method` through a routine on `behaviour`: after `delay` s of game time when delay > 0,
    /// otherwise at once, before Invoke returns. The call is dropped when behaviour's object is
    /// deactivated or destroyed first (the routine stop rule); an inactive object starts nothing.
    static RoutineHandle Invoke(Component& behaviour, std::function<void()> method, float delay);

    /// Same, calling a member operation of behaviour (or of one of its bases) with `options`
    /// (copied now) as its arguments.
    template <class T, class C, class... Params, class... Options>
        requires std::is_base_of_v<Component, T> && std::is_base_of_v<C, T>
    static RoutineHandle Invoke(T& behaviour, void (C::*method)(Params...), float delay, Options&&... options) {
        Ref<T> target(&behaviour);
        return Invoke(
            static_cast<Component&>(behaviour),
            [target, method, ... args = std::forward<Options>(options)]() mutable {
                if (T* t = target.get()) (static_cast<C*>(t)->*method)(args...);
            },
            delay);
    }
};

}  // namespace lumen
