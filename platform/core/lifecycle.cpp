// The lifecycle, in one place. Every callback into a component goes through Guard(), so an
// exception cuts short exactly that one callback and is logged with its message.
#include <exception>

#include "platform/core/engine_impl.h"
#include "platform/log.h"

namespace lumen {

namespace {

// The handlers read the owner's name through c, so c must already be attached to its object, as
// AttachComponent() does first of all.
template <class F>
void Guard(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error(e.what(), " (in ", what, " of ", c.gameObject().name(), ")");
    } catch (...) {
        log::Error("unknown exception (in ", what, " of ", c.gameObject().name(), ")");
    }
}

// Deactivate() sends OnDisable only where this is already false, so the active state has to change
// before that walk starts.
bool ShouldBeEnabled(const Component& c) {
    return c.IsAlive() && c.enabled() && c.gameObject().activeInHierarchy();
}

}  // namespace

// For callbacks with no component behind them: the log line names only the operation, with no
// owner.
void dispatch::Guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error(e.what(), " (in ", what, ")");
    } catch (...) {
        log::Error("unknown exception (in ", what, ")");
    }
}

// Awake then OnEnable per component, parent before children. Index loops: a callback may add
// components or children, which are then handled in the same pass.
void LifecycleAccess::Activate(SceneObject& o) {
    // An object under construction is passed over here; FinishBuild() clears the flag and calls
    // again. The per-component flags make a repeated call harmless.
    if (!o.IsAlive() || o.m_Building || !o.activeInHierarchy()) return;
    for (size_t i = 0; i < o.m_Components.size(); ++i) {
        // The copied pointer keeps the component alive and stays valid if a callback appends to
        // the list and its storage moves.
        std::shared_ptr<Component> c = o.m_Components[i];
        if (!c->IsAlive()) continue;
        if (!c->m_Awoken) {
            // Set before the call, so a nested activation from inside Awake() cannot run it twice,
            // and an Awake() that throws is not repeated.
            c->m_Awoken = true;
            Guard("Awake", *c, [&] { c->Awake(); });
        }
        // Tested after Awake(), which may have changed the answer: if it switched the component
        // off, OnEnable is skipped here and no OnDisable is owed.
        if (!c->m_EnabledCalled && ShouldBeEnabled(*c)) {
            c->m_EnabledCalled = true;
            Guard("OnEnable", *c, [&] { c->OnEnable(); });
        }
        // The callback may have destroyed or deactivated the object. The remaining components and
        // children then stay untouched, and a later activation can pick them up by their flags.
        if (!o.IsAlive() || !o.activeInHierarchy()) return;
    }
    for (size_t i = 0; i < o.m_Children.size(); ++i) {
        std::shared_ptr<SceneObject> child = o.m_Children[i];
        if (child->activeSelf()) Activate(*child);
        if (!o.IsAlive() || !o.activeInHierarchy()) return;
    }
}

// OnDisable for everything that was enabled in the subtree; routines hosted there stop.
void LifecycleAccess::Deactivate(SceneObject& o) {
    for (size_t i = 0; i < o.m_Components.size(); ++i) {
        std::shared_ptr<Component> c = o.m_Components[i];
        // Ends the routines hosted here, enabled or not: each one remembers the epoch of its
        // launch. One launched at epoch 3 no longer matches once this makes it 4, and reactivating
        // the object does not bring it back.
        ++c->m_RoutineEpoch;
        // m_EnabledCalled pairs the callbacks: a component that never got OnEnable, or already got
        // OnDisable, is left out.
        if (c->m_EnabledCalled && !ShouldBeEnabled(*c)) {
            c->m_EnabledCalled = false;
            Guard("OnDisable", *c, [&] { c->OnDisable(); });
        }
    }
    for (size_t i = 0; i < o.m_Children.size(); ++i) {
        std::shared_ptr<SceneObject> child = o.m_Children[i];
        Deactivate(*child);
    }
}

// The component reads as destroyed before its last callbacks run, and those follow a fixed order:
// OnDisable if it was enabled, then OnDestroy if it ever awoke. Only a raw pointer is queued; the
// owner's list still holds the reference.
void LifecycleAccess::DestroyComponent(Component& c) {
    if (!c.IsAlive()) return;
    detail::StructureChanged();
    ++c.m_RoutineEpoch;
    c.MarkDestroyed();
    if (c.m_EnabledCalled) {
        c.m_EnabledCalled = false;
        Guard("OnDisable", c, [&] { c.OnDisable(); });
    }
    if (c.m_Awoken) Guard("OnDestroy", c, [&] { c.OnDestroy(); });
    CurrentImpl().destroyedComponents.push_back(&c);
}

// Works from parent to children, and a second call on the same object does nothing. Unlike
// DestroyComponent(), it queues nothing for the end of the frame.
void LifecycleAccess::DestroyTree(SceneObject& o) {
    if (!o.IsAlive()) return;
    detail::StructureChanged();
    o.MarkDestroyed();  // from here on the object reads as gone and gets no further callbacks
    for (size_t i = 0; i < o.m_Components.size(); ++i) {
        std::shared_ptr<Component> c = o.m_Components[i];
        // A component destroyed on its own earlier has had its final callbacks already.
        if (!c->IsAlive()) continue;
        ++c->m_RoutineEpoch;
        // Components are marked one by one, so during one component's callbacks the later ones
        // still read as alive although the object itself is gone.
        c->MarkDestroyed();
        if (c->m_EnabledCalled) {
            c->m_EnabledCalled = false;
            Guard("OnDisable", *c, [&] { c->OnDisable(); });
        }
        if (c->m_Awoken) Guard("OnDestroy", *c, [&] { c->OnDestroy(); });
    }
    for (size_t i = 0; i < o.m_Children.size(); ++i) {
        std::shared_ptr<SceneObject> child = o.m_Children[i];
        DestroyTree(*child);
    }
}

void LifecycleAccess::FinishBuild(SceneObject& root) {
    detail::StructureChanged();
    // The flag is cleared across the tree before anything is activated: Activate() turns back at
    // an object still being built, so a child left marked would miss its Awake.
    root.VisitTree(true, [](SceneObject& o) {
        o.m_Building = false;
        return true;
    });
    Activate(root);
}

void LifecycleAccess::EnableComponent(Component& c, bool enabled) {
    if (c.m_Enabled == enabled) return;
    // Stored even when no callback can run now, because activation consults it later.
    c.m_Enabled = enabled;
    // Without the m_Awoken test, OnEnable could come before Awake.
    if (!c.IsAlive() || c.m_Object->m_Building || !c.m_Awoken) return;
    if (enabled && !c.m_EnabledCalled && ShouldBeEnabled(c)) {
        c.m_EnabledCalled = true;
        Guard("OnEnable", c, [&] { c.OnEnable(); });
    } else if (!enabled && c.m_EnabledCalled) {
        c.m_EnabledCalled = false;
        Guard("OnDisable", c, [&] { c.OnDisable(); });
    }
}

void LifecycleAccess::AttachComponent(SceneObject& o, std::shared_ptr<Component> c) {
    // Set before any callback, since both the callback and the error log reach the object through
    // it.
    c->m_Object = &o;
    // Taken before c is moved into the list, after which c is empty.
    Component& ref = *c;
    detail::StructureChanged();
    // Most objects carry a few components: room for them at once rather than growing by one.
    if (o.m_Components.empty()) o.m_Components.reserve(4);
    o.m_Components.push_back(std::move(c));
    if (!o.IsAlive()) {
        log::Error("AddComponent on a destroyed object: ", o.name());
        // The component stays in the list, marked destroyed, and gets no callbacks.
        ref.MarkDestroyed();
        return;
    }
    // Awake is only postponed: FinishBuild() or a later Activate() finds m_Awoken still false and
    // runs it.
    if (o.m_Building || !o.activeInHierarchy()) return;
    ref.m_Awoken = true;
    Guard("Awake", ref, [&] { ref.Awake(); });
    if (!ref.m_EnabledCalled && ShouldBeEnabled(ref)) {
        ref.m_EnabledCalled = true;
        Guard("OnEnable", ref, [&] { ref.OnEnable(); });
    }
}

void LifecycleAccess::Start(Component& c) {
    // Marked first, so a Start() that throws still counts as started and is not tried again.
    c.m_Started = true;
    Guard("Start", c, [&] { c.Start(); });
}
// This and the forwards below check neither liveness nor the enabled switch; the caller chooses
// the component, as ForEachEnabled() does for collisions and triggers.
void LifecycleAccess::Update(Component& c) { Guard("Update", c, [&] { c.Update(); }); }
void LifecycleAccess::LateUpdate(Component& c) { Guard("LateUpdate", c, [&] { c.LateUpdate(); }); }
void LifecycleAccess::Quit(Component& c) { Guard("OnApplicationQuit", c, [&] { c.OnApplicationQuit(); }); }
void LifecycleAccess::Pause(Component& c, bool paused) {
    Guard("OnApplicationPause", c, [&] { c.OnApplicationPause(paused); });
}
void LifecycleAccess::Collision(Component& c, const Collision2D& col) {
    Guard("OnCollisionEnter2D", c, [&] { c.OnCollisionEnter2D(col); });
}
void LifecycleAccess::TriggerEnter(Component& c, Collider2D& other) {
    Guard("OnTriggerEnter2D", c, [&] { c.OnTriggerEnter2D(other); });
}
void LifecycleAccess::TriggerExit(Component& c, Collider2D& other) {
    Guard("OnTriggerExit2D", c, [&] { c.OnTriggerExit2D(other); });
}

// Covers the whole subtree, so no descendant keeps pointing to the scene its root has left.
void LifecycleAccess::SetScene(SceneObject& o, Scene* s) {
    o.VisitTree(true, [s](SceneObject& x) {
        x.m_Scene = s;
        return true;
    });
}

namespace {
// Walks the live list by index, so a component added by a handler is reached in the same pass if
// it is awake and enabled.
template <class F>
void ForEachEnabled(SceneObject& o, F&& f) {
    if (!o.IsAlive() || !o.activeInHierarchy()) return;
    const auto& comps = o.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        std::shared_ptr<Component> c = comps[i];
        if (c->IsAlive() && c->enabled() && LifecycleAccess::Awoken(*c)) f(*c);
        // A handler may destroy the object, for instance on impact; its remaining components then
        // hear nothing of the contact.
        if (!o.IsAlive()) return;
    }
}
}  // namespace

void dispatch::CollisionEnter(SceneObject& o, const Collision2D& col) {
    ForEachEnabled(o, [&](Component& c) { LifecycleAccess::Collision(c, col); });
}
void dispatch::TriggerEnter(SceneObject& o, Collider2D& other) {
    ForEachEnabled(o, [&](Component& c) { LifecycleAccess::TriggerEnter(c, other); });
}
void dispatch::TriggerExit(SceneObject& o, Collider2D& other) {
    ForEachEnabled(o, [&](Component& c) { LifecycleAccess::TriggerExit(c, other); });
}

}  // namespace lumen
