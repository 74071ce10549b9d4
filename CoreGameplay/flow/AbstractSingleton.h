#pragma once
// Scene singletons: the managers of which one live instance exists.
//
// Creation rule (InitSingleton, run first in Awake): when a usable instance is already registered,
// this component's whole object is destroyed and false is returned; otherwise it registers itself.
// A destroyed component never counts as an instance: Ref<T> reads empty once it is destroyed.
#include "platform/arena/arena.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace lumen {

namespace singleton_detail {
/// The registration slot of T, one per thread (each engine runs on its own thread).
template <class T>
Ref<T>& Slot() {
    // It points at this thread's engine: kept with the memory arena the engine lives in.
    return arena::EngineLocal<Ref<T>, T>::Get();
}

/// The shared creation rule. Returns false when `self` was a duplicate and has been destroyed.
template <class T>
bool Register(T& self) {
    Ref<T>& slot = Slot<T>();
    if (T* current = slot.get(); current && current != &self) {
        Destroy(self.gameObject());
        return false;
    }
    slot = Ref<T>(&self);
    return true;
}
}  // namespace singleton_detail

/// Framework singleton: Instance() falls back to searching the loaded scenes for the first T on
/// an active object, and registers what it finds; null when there is none.
template <class T>
class AbstractSingleton : public Component {
public:
    static T* Instance() {
        Ref<T>& slot = singleton_detail::Slot<T>();
        if (T* t = slot.get()) return t;
        if (!Engine::CurrentOrNull()) return nullptr;
        T* found = FindObjectOfType<T>();
        if (found) slot = Ref<T>(found);
        return found;
    }

protected:
    /// The creation rule; derived classes call it first in Awake and stop when it is false.
    bool InitSingleton() { return singleton_detail::Register<T>(static_cast<T&>(*this)); }
    void Awake() override { InitSingleton(); }
};

}  // namespace lumen
