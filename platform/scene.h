#pragma once
// Scene objects, transforms, components and their lifecycle.
//
// Lifecycle of a component, in this order (the engine enforces it in one place, engine.cpp):
//  1. Awake       - when its object is created or instantiated active, or first becomes active
//                   in hierarchy. Never for an object that has never been active.
//  2. OnEnable    - right after Awake, and every time it becomes active-and-enabled again.
//  3. Start       - once, before the component's first Update (the frame after it was enabled,
//                   or the same frame when enabled before the per-frame pass).
//  4. Update, then LateUpdate, every frame while active-and-enabled.
//  5. OnCollisionEnter2D / OnTriggerEnter2D / OnTriggerExit2D after each physics step.
//  6. OnDisable   - when it stops being active-and-enabled, and before destruction.
//  7. OnDestroy   - when destroyed (only if Awake ran). OnApplicationPause(bool) and
//                   OnApplicationQuit arrive on every awake component; quit comes before the
//                   final disable of the shutdown.
// Within a tree the order is hierarchy order, parent first; within an object, component order,
// and Awake then OnEnable for one component before the next component's Awake. Deactivation and
// destruction walk the same order. Changes made during a pass (new objects, destroyed objects)
// take effect for callbacks not yet made in that pass only when the target is still alive and
// active; newly created objects get their first Update the next frame.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/arena/arena.h"

#include "platform/arena/arena.h"
#include "platform/math.h"
#include "platform/object.h"

namespace lumen {

class SceneObject;
class Component;
class Scene;
class Engine;
class Routine;
class RoutineHandle;
class Collider2D;
struct Collision2D;

namespace scene_detail {
/// `c` as a T, or nullptr (defined below, once Component is).
template <class T>
T* As(Component& c);
/// Counts, per thread, every change of any object's local pose, parent or layer: while it
/// stands still, no world pose and no layer anywhere has changed.
using PoseChanges = arena::EngineLocal<uint64_t, struct PoseChangesTag>;
}  // namespace scene_detail

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_Owner(owner) {}

    SceneObject& gameObject() const { return m_Owner; }
    Transform* parent() const;
    /// Re-parents; keeps the world pose when worldPositionStays. nullptr makes it a scene root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform* GetChild(size_t index) const;  // nullptr when out of range (logged)
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& other) const;

    Vec3 localPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vec3 p) { Assign(m_LocalPosition, p); }
    Quat localRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quat q) { Assign(m_LocalRotation, q); }
    Vec3 localScale() const { return m_LocalScale; }
    void SetLocalScale(Vec3 s) { Assign(m_LocalScale, s); }
    Vec3 localEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { Assign(m_LocalRotation, Quat::Euler(deg)); }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation().Rotate(local); }
    Vec3 up() const { return TransformDirection({0, 1, 0}); }
    Vec3 right() const { return TransformDirection({1, 0, 0}); }

    /// Changes whenever the local pose or the parent changes (a write of the same value does not
    /// count). The world pose of an object is unchanged while its version and every ancestor's
    /// stay the same.
    uint32_t version() const { return m_Version; }

private:
    template <class T>
    void Assign(T& field, const T& value) {
        // Bit for bit, so that writing -0 over 0 still stores it exactly as before.
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        ++m_Version;
        ++scene_detail::PoseChanges::Get();
    }

    SceneObject& m_Owner;
    uint32_t m_Version = 0;
    Vec3 m_LocalPosition{};
    Quat m_LocalRotation{};
    Vec3 m_LocalScale{1, 1, 1};
};

class Component : public Object {
public:
    SceneObject& gameObject() const { return *m_Object; }
    Transform& transform() const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Starts a frame routine on this component: it runs at once up to its first wait, and stops
    /// for good when this object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    /// Delayed call on this component (same stop rule): fn runs after `delay` s of game time.
    RoutineHandle Invoke(std::function<void()> fn, float delay);

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions mark the component, and the frame stops calling them: an override must
    // not call Component::Update or Component::LateUpdate.
    virtual void Update() { m_NoUpdate = true; }
    /// Called from an Update that has nothing left to do, ever: the frame stops calling it.
    void UpdatesNoMore() { m_NoUpdate = true; }
    virtual void LateUpdate() { m_NoLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

private:
    friend class Engine;
    friend class SceneObject;
    friend struct LifecycleAccess;
    SceneObject* m_Object = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnabledCalled = false;  // OnEnable delivered and OnDisable not yet
    bool m_NoUpdate = false;       // its class has no Update of its own
    bool m_NoLateUpdate = false;
    uint32_t m_RoutineEpoch = 0;   // bumped when the object is deactivated or destroyed
};

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int layer() const { return m_Layer; }
    void SetLayer(int layer) {
        if (layer != m_Layer) ++scene_detail::PoseChanges::Get();
        m_Layer = layer;
    }

    bool activeSelf() const { return m_ActiveSelf; }
    /// Own flag and every parent's (kept up to date on SetActive and re-parenting).
    bool activeInHierarchy() const { return m_ActiveInHierarchy && IsAlive(); }
    void SetActive(bool active);

    Transform& transform() { return m_Transform; }
    const Transform& transform() const { return m_Transform; }
    Scene* scene() const { return m_Scene; }

    /// Adds a component. On a live active object it is awoken and enabled before this returns;
    /// inside a template or scene build that happens when the build finishes.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_Components)
            if (c->IsAlive())
                if (auto* t = scene_detail::As<T>(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_Components)
            if (c->IsAlive())
                if (auto* t = scene_detail::As<T>(*c)) out.push_back(t);
        return out;
    }
    /// This object first, then children depth-first in order; inactive ones only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->Parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return m_Components; }
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return m_Children; }
    SceneObject* Parent() const { return m_Parent; }

    /// Depth-first, parent first. The visitor returns false to stop.
    void VisitTree(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const;

private:
    friend class Engine;
    friend class Transform;
    friend struct LifecycleAccess;
    void Attach(std::shared_ptr<Component> c);
    void RefreshHierarchy();

    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;  // cached: read for every component every frame
    bool m_Building = false;  // part of a template or scene still being built: no lifecycle yet
    Transform m_Transform{*this};
    Scene* m_Scene = nullptr;
    SceneObject* m_Parent = nullptr;
    std::vector<std::shared_ptr<SceneObject>> m_Children;
    std::vector<std::shared_ptr<Component>> m_Components;
};

/// An object template: the recipe of a tree of objects with their components and authored values.
struct Template {
    std::string name;
    /// Fills in the freshly made root (named after the template): components, fields, children.
    std::function<void(SceneObject& root)> build;
};

/// A handle to a loaded scene: IsValid() is false once the scene is unloaded.
class SceneHandle {
public:
    SceneHandle() = default;
    explicit SceneHandle(uint32_t id) : m_Id(id) {}
    bool IsValid() const;
    Scene* get() const;
    std::string path() const;  // "" when invalid
    uint32_t id() const { return m_Id; }
    bool operator==(const SceneHandle&) const = default;

private:
    uint32_t m_Id = 0;
};

class Scene {
public:
    Scene(uint32_t id, std::string path) : m_Id(id), m_Path(std::move(path)) {}
    uint32_t id() const { return m_Id; }
    const std::string& path() const { return m_Path; }
    SceneHandle handle() const { return SceneHandle(m_Id); }
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return m_Roots; }
    bool isLoaded() const { return m_Loaded; }

private:
    friend class Engine;
    friend class Transform;
    friend struct LifecycleAccess;
    uint32_t m_Id;
    std::string m_Path;
    bool m_Loaded = false;
    std::vector<std::shared_ptr<SceneObject>> m_Roots;
};

// ---- Object operations of the running engine (on this thread) ----

/// A new empty object in the active scene (or under parent). Lifecycle as AddComponent says.
SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
/// Builds the template under parent (or as a root of the active scene) and runs Awake and
/// OnEnable of the whole new tree before returning.
SceneObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
SceneObject& Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
/// Deferred destruction: callbacks stop now (OnDisable, OnDestroy run now), memory goes at the
/// end of the frame. Destroying twice is harmless.
void Destroy(SceneObject& object);
void Destroy(Component& component);
/// Keeps a root object alive across scene unloads.
void DontDestroyOnLoad(SceneObject& object);

/// Visits every component on every active object of the loaded scenes, in scene load order and
/// hierarchy order. The visitor returns false to stop.
void ForEachActiveComponent(const std::function<bool(Component&)>& visit);
namespace scene_detail {
/// Changes whenever the set or order of components that ForEachActiveComponent visits may have
/// changed (on this thread; every new engine changes it too). Never 0.
uint64_t StructureVersion();
/// What ForEachActiveComponent visits (destroyed ones included: check IsAlive), without a copy.
/// Valid until the structure changes: call nothing that may change it while walking it.
const std::vector<Component*>& ActiveComponentList();
/// Whether a component's class is some T, decided once per class and thread. The few classes a
/// scan meets are answered from a small table indexed by the class's address, in front of the
/// full record (a hash look-up per component is most of a scan). Facts about classes, true for
/// every engine: kept on the heap, never in an arena.
struct TypeVerdicts {
    struct Verdict {
        const std::type_info* type;
        bool is;
    };
    Verdict recent[32]{};
    std::unordered_map<const std::type_info*, bool, std::hash<const std::type_info*>, std::equal_to<const std::type_info*>,
                       arena::HeapAllocator<std::pair<const std::type_info* const, bool>>>
        all;
};
/// A new table for this thread, let go when the thread ends. Every thread of the process carries
/// its own copy of the per-thread variables, cleared when the thread starts (the graphics
/// driver's and the sound device's threads too), so the tables live on the heap and only a
/// pointer per class is per thread.
TypeVerdicts* NewTypeVerdicts();
/// `c` as a T, or nullptr. A scan for one type costs a table look-up per component, not a cast.
template <class T>
T* As(Component& c) {
    thread_local TypeVerdicts* verdicts = nullptr;  // not engine state: per-class, on the heap
    if (!verdicts) [[unlikely]]
        verdicts = NewTypeVerdicts();
    const std::type_info* type = &typeid(c);
    TypeVerdicts::Verdict& slot = verdicts->recent[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 59];
    if (slot.type != type) {
        auto it = verdicts->all.find(type);
        if (it == verdicts->all.end()) it = verdicts->all.emplace(type, dynamic_cast<T*>(&c) != nullptr).first;
        slot = {type, it->second};
    }
    if (!slot.is) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(&c);
    else return dynamic_cast<T*>(&c);
}
}  // namespace scene_detail
/// The first component of type T on an active object of the loaded scenes, or nullptr. The
/// answer is kept until the scenes' structure changes (managers are looked for often, and
/// the absent ones in vain).
template <class T>
T* FindObjectOfType() {
    // Not engine state: caches keyed by the structure version, which a restored arena moves on.
    thread_local uint64_t version = 0;
    thread_local T* kept = nullptr;  // not engine state (above)
    if (const uint64_t now = scene_detail::StructureVersion(); now == version) return kept;
    T* found = nullptr;
    for (Component* c : scene_detail::ActiveComponentList())
        if (c->IsAlive() && (found = scene_detail::As<T>(*c))) break;
    version = scene_detail::StructureVersion();
    kept = found;
    return found;
}
/// Every component of type T on an active object, in the order ForEachActiveComponent visits.
template <class T>
std::vector<T*> FindObjectsOfType() {
    // Not engine state: caches keyed by the structure version, which a restored arena moves on.
    thread_local uint64_t version = 0;
    thread_local arena::HeapVector<T*> kept;  // not engine state:  // outlives any arena the objects live in
    if (const uint64_t now = scene_detail::StructureVersion(); now == version) return {kept.begin(), kept.end()};
    std::vector<T*> out;
    for (Component* c : scene_detail::ActiveComponentList())
        if (c->IsAlive())
            if (T* t = scene_detail::As<T>(*c)) out.push_back(t);
    version = scene_detail::StructureVersion();
    kept.assign(out.begin(), out.end());
    return out;
}
/// The first active object with that name, or nullptr.
SceneObject* FindObject(std::string_view name);

inline bool Component::isActiveAndEnabled() const {
    return IsAlive() && m_Enabled && m_Object && m_Object->activeInHierarchy();
}
template <class T>
T* Component::GetComponent() const { return m_Object->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_Object->GetComponentInChildren<T>(includeInactive);
}

}  // namespace lumen
