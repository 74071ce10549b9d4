/*
 * Loads, unloads and finds scenes by their path inside the assets folder. A path is first
 * normalized by ResolvePath, and the result is the key for registered builders and for lookups.
 * The async calls only queue an operation; ProcessSceneOps runs it in a later frame through
 * RunLoad or RunUnload and reports back through the shared AsyncOperation, while LoadSceneNow runs
 * RunLoad on the spot. Handles resolve by id and only while the scene is marked loaded, so the
 * loaded flag decides what callers can see, both during a build and after an unload.
 */
#include "platform/scenes.h"

#include <filesystem>
#include <sstream>

#include "platform/core/engine_impl.h"
#include "platform/log.h"

namespace lumen {

namespace fs = std::filesystem;

bool SceneHandle::IsValid() const { return get() != nullptr; }

Scene* SceneHandle::get() const {
    Engine* e = Engine::CurrentOrNull();
    if (!e || m_Id == 0) return nullptr;
    Scene* s = e->impl().FindScene(m_Id);
    // A scene that is still being built or already unloaded may be in the list, but its handle
    // reads as invalid.
    return s && s->isLoaded() ? s : nullptr;
}

std::string SceneHandle::path() const {
    Scene* s = get();
    return s ? s->path() : std::string();
}

bool Engine::Impl::BuildScene(Scene& scene, const std::string& path, std::string& error) {
    scenes::Builder builder;
    if (auto it = builders.find(path); it != builders.end()) {
        builder = it->second;
    } else {
        // The extension keeps its dot, so "levels/one.scene" looks up ".scene" and RegisterLoader
        // must be given the same form. A builder registered for the exact path wins over a loader.
        const std::string ext = fs::path(path).extension().string();
        auto lt = loaders.find(ext);
        auto file = scenes::AssetFile(path, &error);
        if (!file) return false;
        if (lt == loaders.end()) {
            error = "no scene registered at \"" + path + "\"";
            return false;
        }
        if (!fs::exists(*file)) {
            error = "scene file not found: " + *file;
            return false;
        }
        builder = [loader = lt->second, full = *file](Scene& s) { loader(s, full); };
    }
    // Saved and put back because a builder may itself load another scene. The target stays set
    // through the activation below, and is restored on the failure path as well.
    Scene* savedTarget = buildTarget;
    buildTarget = &scene;
    ++buildDepth;
    pendingBuildRoots.emplace_back();
    bool ok = true;
    try {
        builder(scene);
    } catch (const std::exception& e) {
        error = e.what();
        ok = false;
    }
    pendingBuildRoots.pop_back();
    --buildDepth;
    if (!ok) {
        buildTarget = savedTarget;
        // Nothing of a half-built scene ever ran a callback: drop it silently.
        LifecycleAccess::Roots(scene).clear();
        return false;
    }
    // Snapshot: activation may create more roots, which activate themselves. Objects made by
    // the scene's own Awake and OnEnable calls belong to this scene too.
    std::vector<SceneObject*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());
    for (SceneObject* r : roots) LifecycleAccess::FinishBuild(*r);
    buildTarget = savedTarget;
    return true;
}

void Engine::Impl::UnloadScene(Scene& scene) {
    if (!scene.isLoaded()) return;
    std::vector<SceneObject*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());
    // Destroying goes through the snapshot, so changes to the root list meanwhile cannot upset the
    // loop. The objects stay in the scene until they are swept.
    for (SceneObject* r : roots) Destroy(*r);
    LifecycleAccess::SetLoaded(scene, false);
}

void Engine::Impl::RunLoad(PendingSceneOp& op) {
    Scene& scene = CreateScene(op.path);
    // Not loaded until the build has succeeded: handles and GetSceneByPath do not find the
    // half-built scene, and a failed one is removed without ever having been visible as loaded.
    LifecycleAccess::SetLoaded(scene, false);
    std::string error;
    if (BuildScene(scene, op.path, error)) {
        LifecycleAccess::SetLoaded(scene, true);
        op.op->scene = scene.handle();
        if (op.makeActive) activeScene = scene.id();
    } else {
        log::Error("Scene \"", op.path, "\" failed to load: ", error);
        op.op->failed = true;
        op.op->error = error;
        detail::StructureChanged();
    std::erase_if(scenes, [&](auto& s) { return s.get() == &scene; });
    }
    op.op->isDone = true;
}

void Engine::Impl::RunUnload(PendingSceneOp& op) {
    // Resolved only now, since the scene may have been unloaded between the request and this
    // frame, for example by an earlier request for the same scene.
    Scene* scene = op.scene.get();
    if (!scene) {
        op.op->failed = true;
        op.op->error = "scene is not loaded";
    } else if (scene == &KeepScene()) {
        op.op->failed = true;
        op.op->error = "the keep-across-loads scene cannot be unloaded";
    } else {
        UnloadScene(*scene);
        // The scene can still be read here: UnloadScene only marks it, and ProcessSceneOps takes
        // it off the list later.
        if (activeScene == scene->id()) {
            // The next loaded scene becomes active; the engine's empty start scene only when
            // nothing else is loaded.
            activeScene = 0;
            // Index 1 holds the start scene, so the search begins at 2. The scene just unloaded is
            // no longer marked loaded and is passed over; 0 means that none has been found yet.
            for (size_t i = 2; i < scenes.size() && !activeScene; ++i)
                if (scenes[i]->isLoaded()) activeScene = scenes[i]->id();
            if (!activeScene && scenes.size() > 1) activeScene = scenes[1]->id();
        }
    }
    if (op.op->failed) log::Error("Scene unload failed: ", op.op->error);
    op.op->isDone = true;
}

void Engine::Impl::ProcessSceneOps() {
    // Operations requested during a frame run at the start of a later one, in request order.
    size_t n = sceneOps.size();
    for (size_t i = 0; i < n && !sceneOps.empty(); ++i) {
        // A request made in frame 10 waits while frameCount is 10 and runs at 11. Entries are
        // queued in frame order, so the first one that is too new ends the loop.
        if (sceneOps.front().requestFrame >= frameCount) break;
        // Taken off the queue before it runs, because scene code may queue further operations.
        // Those lie beyond the count read above.
        PendingSceneOp op = std::move(sceneOps.front());
        sceneOps.pop_front();
        if (op.kind == PendingSceneOp::Kind::Load) RunLoad(op);
        else RunUnload(op);
    }
    // Unloaded scenes leave the list once their objects are swept (end of this frame is fine:
    // handles already read invalid because the scene is marked unloaded).
    const size_t dropped = std::erase_if(scenes, [&](auto& s) {
        // The first scene is never dropped. The others must also be empty, because their objects
        // may still be waiting for destruction.
        return s.get() != scenes.front().get() && !s->isLoaded() && s->roots().empty();
    });
    if (dropped) detail::StructureChanged();
}

namespace scenes {

void RegisterScene(const std::string& path, Builder builder) {
    std::string error;
    auto resolved = ResolvePath(path, &error);
    if (!resolved) {
        log::Error("Scene not registered: ", error);
        return;
    }
    // Stored under the normalized path, the same form the load calls look up. Registering a path
    // again replaces its builder.
    CurrentImpl().builders[*resolved] = std::move(builder);
}

void RegisterLoader(const std::string& extension, FileLoader loader) {
    CurrentImpl().loaders[extension] = std::move(loader);
}

// Turns a path into its one normal form, or explains why it is refused: "levels//./one.scene"
// becomes "levels/one.scene". Any ".." part is refused, even in "a/../b", which would stay inside
// the folder.
std::optional<std::string> ResolvePath(std::string_view path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (path.empty()) return fail("empty scene path");
    if (path.find('\0') != std::string_view::npos) return fail("scene path contains a NUL byte");
    if (path.find('\\') != std::string_view::npos) return fail("scene path \"" + std::string(path) + "\" uses backslashes");
    if (path.front() == '/' || (path.size() > 1 && path[1] == ':'))
        return fail("scene path \"" + std::string(path) + "\" is absolute; scenes live inside the assets folder");
    std::vector<std::string> parts;
    std::stringstream in{std::string(path)};
    for (std::string part; std::getline(in, part, '/');) {
        if (part.empty() || part == ".") continue;
        if (part == "..") return fail("scene path \"" + std::string(path) + "\" leaves the assets folder");
        parts.push_back(part);
    }
    if (parts.empty()) return fail("scene path \"" + std::string(path) + "\" names no scene");
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::optional<std::string> AssetFile(std::string_view path, std::string* error) {
    auto resolved = ResolvePath(path, error);
    if (!resolved) return std::nullopt;
    Engine* e = Engine::CurrentOrNull();
    const fs::path root = e ? e->options().assetsDir : DefaultAssetsDir();
    const fs::path full = root / *resolved;
    // A link inside the assets folder must not lead out of it either.
    std::error_code ec;
    const fs::path canonRoot = fs::weakly_canonical(root, ec);
    const fs::path canonFull = fs::weakly_canonical(full, ec);
    // With a root of /g/assets, a link that resolves to /g/other/x gives "../other/x", whose first
    // part is "..", and is refused. A file that does not exist passes, so BuildScene checks for
    // existence itself.
    auto rel = canonFull.lexically_relative(canonRoot);
    if (ec || rel.empty() || *rel.begin() == "..") {
        if (error) *error = "scene path \"" + std::string(path) + "\" leaves the assets folder";
        return std::nullopt;
    }
    return full.string();
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view path) {
    auto op = std::make_shared<AsyncOperation>();
    std::string error;
    auto resolved = ResolvePath(path, &error);
    // A refused path yields an operation that is already done and failed. Nothing is queued, so
    // callers poll the result in the same way in both cases.
    if (!resolved) {
        log::Error("Scene load refused: ", error);
        op->failed = true;
        op->error = error;
        op->isDone = true;
        return op;
    }
    Engine::Impl& m = CurrentImpl();
    m.sceneOps.push_back({PendingSceneOp::Kind::Load, *resolved, {}, m.frameCount, op});
    return op;
}

std::shared_ptr<AsyncOperation> UnloadSceneAsync(SceneHandle scene) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = scene;
    Engine::Impl& m = CurrentImpl();
    m.sceneOps.push_back({PendingSceneOp::Kind::Unload, scene.path(), scene, m.frameCount, op});
    return op;
}

// Builds within the call, ahead of any queued operations. When the build fails the operation's
// scene is never filled in, so the returned handle is an empty one.
SceneHandle LoadSceneNow(std::string_view path) {
    std::string error;
    auto resolved = ResolvePath(path, &error);
    if (!resolved) {
        log::Error("Scene load refused: ", error);
        return {};
    }
    Engine::Impl& m = CurrentImpl();
    PendingSceneOp op{PendingSceneOp::Kind::Load, *resolved, {}, m.frameCount, std::make_shared<AsyncOperation>()};
    m.RunLoad(op);
    return op.op->scene;
}

SceneHandle GetSceneByPath(std::string_view path) {
    auto resolved = ResolvePath(path);
    if (!resolved) return {};
    // With the same path loaded twice, the scene earlier in the list is returned.
    for (const auto& s : CurrentImpl().scenes)
        if (s->isLoaded() && s->path() == *resolved) return s->handle();
    return {};
}

SceneHandle GetActiveScene() {
    Scene* s = CurrentImpl().ActiveScene();
    return s ? s->handle() : SceneHandle();
}

bool SetActiveScene(SceneHandle scene) {
    Scene* s = scene.get();
    if (!s) {
        log::Error("SetActiveScene: the scene is not loaded");
        return false;
    }
    CurrentImpl().activeScene = s->id();
    return true;
}

std::shared_ptr<AsyncOperation> ReloadActiveScene() { return ReplaceActiveScene(GetActiveScene().path()); }

std::shared_ptr<AsyncOperation> ReplaceActiveScene(std::string_view next) {
    SceneHandle active = GetActiveScene();
    const std::string path(next);
    // The unload is queued first, so the old scene is marked unloaded before the new one is built.
    // A refused load never enters the queue; comparing the last entry's operation with op keeps
    // makeActive off the unload request.
    UnloadSceneAsync(active);
    std::shared_ptr<AsyncOperation> op = LoadSceneAsync(path);
    // The new scene is active, so that a reload finds it (not whatever the unload left active).
    if (Engine::Impl& m = CurrentImpl(); !m.sceneOps.empty() && m.sceneOps.back().op == op) m.sceneOps.back().makeActive = true;
    return op;
}

int LoadedSceneCount() {
    int n = 0;
    for (const auto& s : CurrentImpl().scenes)
        if (s->isLoaded()) ++n;
    return n - 1;  // the keep-across-loads scene does not count
}

}  // namespace scenes
}  // namespace lumen
