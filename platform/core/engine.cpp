#include "platform/engine.h"

#include <new>
#include <algorithm>
#include <cstdlib>

#include "platform/arena/arena.h"
#include "platform/core/engine_impl.h"
#include "platform/log.h"
#include "platform/core/prefs_current.h"

namespace lumen {

namespace {
// The thread's engine; with its change counters (declared beside their users) it belongs to the
// engine: when the engine lives in a memory arena, they are saved and put back with it.
using CurrentEngine = arena::EngineLocal<Engine*, struct CurrentEngineTag>;

/// Hosts routines that must outlive whatever started them.
class GlobalRoutineRunner final : public Component {};
}  // namespace

Engine::Impl& CurrentImpl() { return Engine::Current().impl(); }

Engine::Engine(EngineOptions options) : m_Options(std::move(options)), m_Impl(std::make_unique<Impl>()) {
    if (CurrentEngine::Get()) {
        log::Error("A second engine was created on this thread; the first is replaced until it ends");
    }
    m_Previous = CurrentEngine::Get();
    CurrentEngine::Get() = this;
    m_Impl->engine = this;
    m_Impl->CreateScene("DontDestroyOnLoad");
    Scene& first = m_Impl->CreateScene("Untitled");
    m_Impl->activeScene = first.id();
    // Without a data folder each engine gets a fresh store in memory: runs (and solver shots)
    // never see each other's progress.
    if (m_Options.dataDir.empty() && m_Options.reuseThreadStore) {
        prefs_detail::SetCurrent(nullptr);
        Prefs().DeleteAll();
    } else {
        if (m_Options.dataDir.empty())
            m_Impl->prefs = std::make_unique<PreferenceStore>(std::filesystem::path(":memory:"));
        else if (m_Options.openStoreAhead)
            m_Impl->prefs = PreferenceStore::OpenAhead(m_Options.dataDir / "prefs.sqlite3");
        else
            m_Impl->prefs = std::make_unique<PreferenceStore>(m_Options.dataDir / "prefs.sqlite3");
        prefs_detail::SetCurrent(m_Impl->prefs.get());
    }
}

Engine::~Engine() {
    // Scenes go first (their components may still use systems and prefs), then the systems.
    for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->BeforeTeardown();
    for (auto it = m_Impl->scenes.rbegin(); it != m_Impl->scenes.rend(); ++it) m_Impl->UnloadScene(**it);
    m_Impl->Sweep();
    for (auto& r : m_Impl->routines)
        if (r->handle) r->handle.destroy();
    m_Impl->routines.clear();
    m_SystemIndex.clear();
    m_Systems.clear();
    prefs_detail::SetCurrent(nullptr);
    CurrentEngine::Get() = m_Previous;
}

Engine& Engine::Current() {
    if (!CurrentEngine::Get()) {
        log::Error("No engine is running on this thread");
        std::abort();
    }
    return *CurrentEngine::Get();
}

Engine* Engine::CurrentOrNull() { return CurrentEngine::Get(); }

bool Engine::Presenting() { return !CurrentEngine::Get() || CurrentEngine::Get()->m_Options.presentation; }

void Engine::Frame(double realSeconds) {
    Impl& m = *m_Impl;
    m.inFrame = true;
    const double dt = m_Options.fixedFrameSeconds > 0 ? m_Options.fixedFrameSeconds
                                                      : std::clamp(realSeconds, 0.0, 0.25);
    ++m.frameCount;
    m.unscaledDelta = dt;
    m.realTime += dt;
    m.delta = dt * m.timeScale;
    m.gameTime += m.delta;

    m.ProcessSceneOps();
    // Index loops: a callback inside a system may add the first instance of another system.
    for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->BeginFrame();

    // Fixed physics steps from the scaled clock; a small tolerance keeps exactly one step per
    // 1/60 s frame despite rounding.
    constexpr double kFixed = 1.0 / 60.0;
    m.fixedAccumulator += m.delta;
    int steps = 0;
    while (m.fixedAccumulator + 1e-9 >= kFixed && steps < 8) {
        for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->FixedStep(static_cast<float>(kFixed));
        m.fixedAccumulator -= kFixed;
        ++steps;
    }
    if (steps == 8) m.fixedAccumulator = 0;  // far behind: drop the debt rather than spiral

    // Start for everything enabled and not yet started, then Update. All three passes visit
    // the components as they stood when the frame's passes began, in hierarchy order; each
    // list holds only those its pass may call, and the flags are checked again on the way.
    m.ActiveComponents();
    m.startPass = m.toStart;
    m.updatePass = m.toUpdate;
    m.latePass = m.toLateUpdate;
    // Whether a list now holds what its pass will never call again (a component started, or its
    // class turned out to have no such step): then the lists are pruned after the passes.
    bool stale = false;
    for (Component* c : m.startPass)
        if (!LifecycleAccess::Started(*c) && LifecycleAccess::Awoken(*c) && c->isActiveAndEnabled()) {
            LifecycleAccess::Start(*c);
            stale = true;
        }
    for (Component* c : m.updatePass)
        if (LifecycleAccess::HasUpdate(*c) && LifecycleAccess::Started(*c) && c->isActiveAndEnabled()) {
            LifecycleAccess::Update(*c);
            stale = stale || !LifecycleAccess::HasUpdate(*c);
        }

    m.ResumeRoutines();

    for (Component* c : m.latePass)
        if (LifecycleAccess::HasLateUpdate(*c) && LifecycleAccess::Started(*c) && c->isActiveAndEnabled()) {
            LifecycleAccess::LateUpdate(*c);
            stale = stale || !LifecycleAccess::HasLateUpdate(*c);
        }
    m.startPass.clear();
    m.updatePass.clear();
    m.latePass.clear();
    if (stale) m.PrunePassLists();

    for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->Render();
    m.Sweep();
    for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->EndFrame();
    m.inFrame = false;
}

void Engine::RunFor(double gameSeconds) {
    const double end = m_Impl->gameTime + gameSeconds;
    while (m_Impl->gameTime + 1e-9 < end && !m_Impl->quitRequested) Frame();
}

void Engine::Shutdown() {
    Impl& m = *m_Impl;
    if (m.shutDown) return;
    m.shutDown = true;
    const std::vector<Component*> all = m.ActiveComponents();
    for (Component* c : all)
        if (c->IsAlive() && LifecycleAccess::Awoken(*c)) LifecycleAccess::Quit(*c);
    for (auto it = m.scenes.rbegin(); it != m.scenes.rend(); ++it) m.UnloadScene(**it);
    m.Sweep();
}

void Engine::SendPause(bool paused) {
    const std::vector<Component*> all = m_Impl->ActiveComponents();
    for (Component* c : all)
        if (c->IsAlive() && LifecycleAccess::Awoken(*c)) LifecycleAccess::Pause(*c, paused);
}

// ---- Impl ----

Scene* Engine::Impl::FindScene(uint32_t id) const {
    for (const auto& s : scenes)
        if (s->id() == id) return s.get();
    return nullptr;
}

Scene* Engine::Impl::ActiveScene() const {
    if (buildTarget) return buildTarget;
    if (Scene* s = FindScene(activeScene)) return s;
    return scenes.size() > 1 ? scenes[1].get() : scenes.front().get();
}

Scene& Engine::Impl::CreateScene(const std::string& path) {
    detail::StructureChanged();
    scenes.push_back(std::make_unique<Scene>(nextSceneId++, path));
    LifecycleAccess::SetLoaded(*scenes.back(), true);
    return *scenes.back();
}

void Engine::Impl::CollectActive(std::vector<Component*>& out) const {
    out.clear();
    // Empty between calls, kept for its room; on the heap, as it outlives any arena.
    // Not engine state: scratch room.
    thread_local arena::HeapVector<SceneObject*> stack;
    stack.clear();
    for (const auto& s : scenes) {
        const auto& roots = s->roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->IsAlive() || !o->activeSelf() || LifecycleAccess::Building(*o)) continue;
            for (const auto& c : o->components())
                if (c->IsAlive()) out.push_back(c.get());
            const auto& kids = o->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
        }
    }
}

const std::vector<Component*>& Engine::Impl::ActiveComponents() {
    if (!activeValid || activeVersion != detail::StructureChanges::Get()) {
        CollectActive(activeCache);
        activeVersion = detail::StructureChanges::Get();
        activeValid = true;
        toStart.clear();
        toUpdate.clear();
        toLateUpdate.clear();
        toStart.reserve(activeCache.size());
        toUpdate.reserve(activeCache.size());
        toLateUpdate.reserve(activeCache.size());
        for (Component* c : activeCache) {
            if (!LifecycleAccess::Started(*c)) toStart.push_back(c);
            if (LifecycleAccess::HasUpdate(*c)) toUpdate.push_back(c);
            if (LifecycleAccess::HasLateUpdate(*c)) toLateUpdate.push_back(c);
        }
    }
    return activeCache;
}

void Engine::Impl::PrunePassLists() {
    // Only while the lists still describe the current structure; otherwise they are collected
    // again anyway. Components are alive until the end of the frame's sweep, which comes later.
    if (!activeValid || activeVersion != detail::StructureChanges::Get()) return;
    std::erase_if(toStart, [](const Component* c) { return LifecycleAccess::Started(*c); });
    std::erase_if(toUpdate, [](const Component* c) { return !LifecycleAccess::HasUpdate(*c); });
    std::erase_if(toLateUpdate, [](const Component* c) { return !LifecycleAccess::HasLateUpdate(*c); });
}

void Engine::Impl::Sweep() {
    if (destroyedObjects.empty() && destroyedComponents.empty()) return;
    detail::StructureChanged();
    // Keep everything alive until every container has let go, then release in one go.
    std::vector<std::shared_ptr<void>> keep;
    for (Component* c : destroyedComponents) {
        SceneObject& o = c->gameObject();
        auto& list = LifecycleAccess::Components(o);
        auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
        if (it != list.end()) {
            keep.push_back(*it);
            list.erase(it);
        }
    }
    for (SceneObject* o : destroyedObjects) {
        std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
        if (SceneObject* p = o->Parent()) list = &LifecycleAccess::Children(*p);
        else if (o->scene()) list = &LifecycleAccess::Roots(*o->scene());
        if (!list) continue;
        auto it = std::find_if(list->begin(), list->end(), [o](auto& p) { return p.get() == o; });
        if (it != list->end()) {
            for (size_t i = 0; i < engine->m_Systems.size(); ++i) engine->m_Systems[i]->OnObjectDestroyed(*o);
            keep.push_back(*it);
            list->erase(it);
        }
    }
    destroyedComponents.clear();
    destroyedObjects.clear();
    keep.clear();
}

Component& Engine::Impl::GlobalRunner() {
    if (!globalRunner || !globalRunner->IsAlive()) {
        Scene* saved = buildTarget;
        buildTarget = &KeepScene();
        SceneObject& o = CreateObject("[Global Routine Runner]");
        buildTarget = saved;
        globalRunnerObject = &o;
        globalRunner = &o.AddComponent<GlobalRoutineRunner>();
    }
    return *globalRunner;
}

// ---- Object operations ----

SceneObject& CreateObject(std::string name, Transform* parent) {
    Engine::Impl& m = CurrentImpl();
    auto obj = std::make_shared<SceneObject>(std::move(name));
    SceneObject& ref = *obj;
    if (parent) {
        SceneObject& p = parent->gameObject();
        LifecycleAccess::SetParentRaw(ref, &p);
        LifecycleAccess::SetScene(ref, p.scene());
        LifecycleAccess::SetBuilding(ref, LifecycleAccess::Building(p));
        auto& children = LifecycleAccess::Children(p);
        if (children.empty()) children.reserve(4);
        children.push_back(std::move(obj));
    } else {
        Scene* s = m.ActiveScene();
        LifecycleAccess::SetScene(ref, s);
        LifecycleAccess::Roots(*s).push_back(std::move(obj));
        if (m.buildDepth > 0) {
            LifecycleAccess::SetBuilding(ref, true);
            m.pendingBuildRoots.back().push_back(&ref);
        }
    }
    return ref;
}

SceneObject& Instantiate(const Template& tmpl, Transform* parent) {
    Engine::Impl& m = CurrentImpl();
    ++m.buildDepth;
    m.pendingBuildRoots.emplace_back();
    SceneObject& root = CreateObject(tmpl.name, parent);
    LifecycleAccess::SetBuilding(root, true);
    if (tmpl.build) {
        try {
            tmpl.build(root);
        } catch (const std::exception& e) {
            log::Error("Template ", tmpl.name, " failed to build: ", e.what());
        }
    }
    std::vector<SceneObject*> extraRoots = std::move(m.pendingBuildRoots.back());
    m.pendingBuildRoots.pop_back();
    --m.buildDepth;
    // A template built inside another build is finished together with the outer one.
    const bool nested = (parent && LifecycleAccess::Building(parent->gameObject())) ||
                        (!parent && m.buildDepth > 0);
    if (nested) {
        if (!parent) m.pendingBuildRoots.back().push_back(&root);
        for (SceneObject* o : extraRoots)
            if (o != &root) m.pendingBuildRoots.back().push_back(o);
        return root;
    }
    LifecycleAccess::FinishBuild(root);
    for (SceneObject* o : extraRoots)
        if (o != &root) LifecycleAccess::FinishBuild(*o);
    return root;
}

SceneObject& Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    // The pose is applied before the lifecycle runs, so Awake sees it.
    Template placed{tmpl.name, [&](SceneObject& root) {
                        root.transform().SetPosition(position);
                        root.transform().SetRotation(rotation);
                        if (tmpl.build) tmpl.build(root);
                    }};
    return Instantiate(placed, parent);
}

void Destroy(SceneObject& object) {
    if (!object.IsAlive()) return;
    LifecycleAccess::DestroyTree(object);
    CurrentImpl().destroyedObjects.push_back(&object);
}

void Destroy(Component& component) { LifecycleAccess::DestroyComponent(component); }

void DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->Parent()) root = root->Parent();
    if (root != &object) log::Error("DontDestroyOnLoad only works for root objects; keeping ", root->name());
    Engine::Impl& m = CurrentImpl();
    Scene* from = root->scene();
    Scene& keep = m.KeepScene();
    if (from == &keep) return;
    auto& list = LifecycleAccess::Roots(*from);
    auto it = std::find_if(list.begin(), list.end(), [root](auto& p) { return p.get() == root; });
    if (it == list.end()) return;
    LifecycleAccess::Roots(keep).push_back(*it);
    list.erase(it);
    LifecycleAccess::SetScene(*root, &keep);
}

scene_detail::TypeVerdicts* scene_detail::NewTypeVerdicts() {
    // Owned by the thread: its tables go when it ends. Made outside any arena, so a table put
    // back to an earlier state never takes them along.
    struct Owned {
        arena::HeapVector<TypeVerdicts*> tables;
        ~Owned() {
            for (TypeVerdicts* t : tables) {
                t->~TypeVerdicts();
                arena::HeapFree(t);
            }
        }
    };
    thread_local Owned owned;  // not engine state: tables made outside any arena
    arena::Outside outside;
    auto* t = new (arena::HeapAllocate(sizeof(TypeVerdicts))) TypeVerdicts();
    owned.tables.push_back(t);
    return t;
}

uint64_t scene_detail::StructureVersion() {
    // 0 is kept for "never looked"; the counter starts at 0, so show it one higher. An arena put
    // back winds the counter back: the caches keyed by this value see a new epoch then.
    return (detail::StructureChanges::Get() + 1) ^ (arena::Rewinds() << 40);
}

const std::vector<Component*>& scene_detail::ActiveComponentList() { return CurrentImpl().ActiveComponents(); }

void ForEachActiveComponent(const std::function<bool(Component&)>& visit) {
    const std::vector<Component*> all = CurrentImpl().ActiveComponents();
    for (Component* c : all)
        if (c->IsAlive() && !visit(*c)) return;
}

SceneObject* FindObject(std::string_view name) {
    Engine::Impl& m = CurrentImpl();
    for (const auto& s : m.scenes)
        for (const auto& r : s->roots()) {
            SceneObject* found = nullptr;
            r->VisitTree(false, [&](SceneObject& o) {
                if (o.name() == name && !LifecycleAccess::Building(o)) found = &o;
                return found == nullptr;
            });
            if (found) return found;
        }
    return nullptr;
}

}  // namespace lumen
