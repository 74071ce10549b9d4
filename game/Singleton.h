#pragma once
// Scene singleton of the table-play code: same creation rule as the framework's base, but
// Instance() never searches the scenes; it is null until a component's creation step has run
// (and again once that component is destroyed).
#include "CoreGameplay/flow/AbstractSingleton.h"

namespace lumen {

template <class T>
class Singleton : public Component {
public:
    /// The registered live T, or null (before its Awake, or after its destruction).
    static T* Instance() { return singleton_detail::Slot<T>().get(); }

protected:
    /// The creation rule; derived classes call it first in Awake and stop when it is false.
    bool InitSingleton() { return singleton_detail::Register<T>(static_cast<T&>(*this)); }
    void Awake() override { InitSingleton(); }
};

}  // namespace lumen
