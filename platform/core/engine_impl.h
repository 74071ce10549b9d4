#pragma once
// Private state of the engine. Only platform/core sources include this.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "platform/scenes.h"

namespace lumen {

namespace detail {
/// Bumped by everything that can change which components the per-frame pass visits (objects and
/// components made, destroyed, activated, re-parented, built, swept; scenes added or dropped).
using StructureChanges = arena::EngineLocal<uint64_t, struct StructureChangesTag>;
inline void StructureChanged() { ++StructureChanges::Get(); }

struct RoutineState {
    std::coroutine_handle<RoutinePromise> handle;
    Ref<Component> host;
    uint32_t epoch = 0;
    bool done = false;
    bool running = false;  // inside its own resume: a stop then only marks it
};
}  // namespace detail

/// Runs the lifecycle callbacks; the one place that knows the order.
struct LifecycleAccess {
    static void Activate(SceneObject& root);
    static void Deactivate(SceneObject& root);
    static void DestroyTree(SceneObject& root);
    static void DestroyComponent(Component& c);
    static void FinishBuild(SceneObject& root);
    static void EnableComponent(Component& c, bool enabled);
    static void AttachComponent(SceneObject& o, std::shared_ptr<Component> c);
    static void Start(Component& c);
    static void Update(Component& c);
    static void LateUpdate(Component& c);
    static void Quit(Component& c);
    static void Pause(Component& c, bool paused);
    static void Collision(Component& c, const Collision2D& col);
    static void TriggerEnter(Component& c, Collider2D& other);
    static void TriggerExit(Component& c, Collider2D& other);
    static bool Awoken(const Component& c) { return c.m_Awoken; }
    static bool Started(const Component& c) { return c.m_Started; }
    static bool HasUpdate(const Component& c) { return !c.m_NoUpdate; }
    static bool HasLateUpdate(const Component& c) { return !c.m_NoLateUpdate; }
    static bool Building(const SceneObject& o) { return o.m_Building; }
    static void SetBuilding(SceneObject& o, bool b) {
        o.m_Building = b;
        detail::StructureChanged();
    }
    static void SetScene(SceneObject& o, Scene* s);
    // The mutable lists: whoever asks for one may change it.
    static std::vector<std::shared_ptr<SceneObject>>& Roots(Scene& s) {
        detail::StructureChanged();
        return s.m_Roots;
    }
    static void SetLoaded(Scene& s, bool b) { s.m_Loaded = b; }
    static void SetParentRaw(SceneObject& o, SceneObject* p) {
        o.m_Parent = p;
        o.RefreshHierarchy();
        detail::StructureChanged();
    }
    static std::vector<std::shared_ptr<SceneObject>>& Children(SceneObject& o) {
        detail::StructureChanged();
        return o.m_Children;
    }
    static std::vector<std::shared_ptr<Component>>& Components(SceneObject& o) {
        detail::StructureChanged();
        return o.m_Components;
    }
    static uint32_t Epoch(const Component& c) { return c.m_RoutineEpoch; }
    static void MarkDestroyed(Object& o) { o.MarkDestroyed(); }
};

struct PendingSceneOp {
    enum class Kind { Load, Unload } kind;
    std::string path;
    SceneHandle scene;
    long requestFrame = 0;
    std::shared_ptr<scenes::AsyncOperation> op;
    bool makeActive = false;  // a reload: the new scene takes the place of the one it replaces
};

struct Engine::Impl {
    Engine* engine = nullptr;

    // Clocks.
    double gameTime = 0, realTime = 0, delta = 0, unscaledDelta = 0;
    float timeScale = 1.0f;
    long frameCount = 0;
    int targetFps = -1;
    double fixedAccumulator = 0;
    bool inFrame = false;

    // Scenes, in load order; scenes[0] is the keep-across-loads scene.
    std::vector<std::unique_ptr<Scene>> scenes;
    uint32_t nextSceneId = 1;
    uint32_t activeScene = 0;
    Scene* buildTarget = nullptr;
    int buildDepth = 0;
    std::vector<std::vector<SceneObject*>> pendingBuildRoots;
    std::map<std::string, scenes::Builder> builders;
    std::map<std::string, scenes::FileLoader> loaders;
    std::map<std::string, std::function<bool()>> readiness;  // by scene path (SetReadiness)
    std::deque<PendingSceneOp> sceneOps;

    // Destruction is deferred: destroyed things are kept alive here until the end of the frame.
    std::vector<SceneObject*> destroyedObjects;
    std::vector<Component*> destroyedComponents;

    // Routines.
    std::vector<std::shared_ptr<detail::RoutineState>> routines;
    SceneObject* globalRunnerObject = nullptr;
    Component* globalRunner = nullptr;

    // The components of the live active objects in pass order, collected again only when the
    // scene structure changed; beside it, in the same order, the ones the frame's passes can
    // call: not yet started, with a per-frame step, with a late step. A component only ever
    // leaves those (it starts; its class turns out to have no step), so between structure
    // changes they are pruned, never grown.
    std::vector<Component*> activeCache;
    std::vector<Component*> toStart, toUpdate, toLateUpdate;
    uint64_t activeVersion = 0;
    bool activeValid = false;
    // Per-frame pass buffers, reused: the passes run over copies, since a callback may change
    // the structure and the lists with it.
    std::vector<Component*> startPass, updatePass, latePass;

    // Services.
    std::unique_ptr<PreferenceStore> prefs;
    bool quitRequested = false;
    bool shutDown = false;
    std::function<Application::LocalDateTime()> clock;

    Scene* FindScene(uint32_t id) const;
    Scene& KeepScene() const { return *scenes.front(); }
    Scene* ActiveScene() const;
    Scene& CreateScene(const std::string& path);
    void CollectActive(std::vector<Component*>& out) const;
    /// CollectActive's answer, kept between structure changes. Copy it before calling out: a
    /// callback may change the structure and the list with it.
    const std::vector<Component*>& ActiveComponents();
    /// Drops from the pass lists what has started or has no step (after a frame's passes).
    void PrunePassLists();
    void ProcessSceneOps();
    void RunLoad(PendingSceneOp& op);
    void RunUnload(PendingSceneOp& op);
    bool BuildScene(Scene& scene, const std::string& path, std::string& error);
    void UnloadScene(Scene& scene);
    void ResumeRoutines();
    void Sweep();
    Component& GlobalRunner();
};

Engine::Impl& CurrentImpl();

}  // namespace lumen
