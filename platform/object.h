#pragma once
// Base of everything that lives in a scene, and Ref<T>: the safe handle to it.
//
// Scene objects and components are owned by their parent (object or scene). Everyone else holds a
// Ref<T>, which reads as empty from the moment Destroy() is called on the target (or on its
// object), even though the memory itself is released only at the end of the frame.
#include <memory>
#include <string>

namespace lumen {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// False once destruction has been requested for this object.
    bool IsAlive() const { return !m_Destroyed; }
    const std::weak_ptr<const void> LifeToken() const { return m_Life; }

protected:
    friend class Engine;
    friend class SceneObject;
    friend struct LifecycleAccess;
    void MarkDestroyed() { m_Destroyed = true; }

private:
    std::shared_ptr<const char> m_Life = std::make_shared<const char>('\0');
    bool m_Destroyed = false;
};

/// A handle that never dangles: get() is null once the target is destroyed (or was never set).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Ptr(target) {
        if (target) m_Life = static_cast<const Object*>(target)->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!m_Ptr || m_Life.expired()) return nullptr;
        return static_cast<const Object*>(m_Ptr)->IsAlive() ? m_Ptr : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }
    /// The address it was made with, alive or not: usable only as an identity key.
    const void* identity() const { return m_Ptr; }

private:
    T* m_Ptr = nullptr;
    std::weak_ptr<const void> m_Life;
};

}  // namespace lumen
