#pragma once
// The engine: owns the loaded scenes, the clocks, the routines and the backend systems, and runs
// the frame. One engine per thread at most (the solver runs one per worker); everything in the
// platform headers acts on the current thread's engine.
//
// Frame order: time advances -> pending scene loads/unloads -> input is sampled -> fixed physics
// steps (0..n of 1/60 s, each followed by its queued contact/trigger notifications) -> Start and
// Update -> routines resume -> LateUpdate -> render -> deferred destruction.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace lumen {

/// A backend that plugs into the frame (physics world, input, renderer, audio...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}          ///< after time and scenes, before physics (input here)
    virtual void FixedStep(float /*dt*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}            ///< after deferred destruction
    virtual void OnObjectDestroyed(SceneObject& /*object*/) {}
    /// True while the system has work for the next frame without any input (an answer to
    /// deliver, an overlay in motion): the windowed loop then does not go idle.
    virtual bool WantsFrame() const { return false; }
    /// The engine is going away: every scene is dropped next, then the systems. No frame runs
    /// again, so what is torn down needs no more than to let go.
    virtual void BeforeTeardown() {}
};

/// Where the game's assets are when no one says otherwise: beside the program, in the install
/// prefix's share/lumen-drift/assets, or in the source tree it was built from (checked in that
/// order, once per process).
const std::filesystem::path& DefaultAssetsDir();

struct EngineOptions {
    bool headless = true;
    /// Fixed frame duration for headless runs (and tests); <= 0 means real measured time.
    double fixedFrameSeconds = 1.0 / 60.0;
    std::filesystem::path assetsDir = DefaultAssetsDir();
    std::filesystem::path dataDir;  // empty: the preference store lives in memory
    /// With no data folder: reuse this thread's in-memory store (emptied first) instead of opening
    /// a new one. Many short runs on one thread (solver shots) then skip the store's set-up.
    bool reuseThreadStore = false;
    /// With a data folder: open the store on a thread of its own while the caller goes on (the
    /// game makes its window meanwhile); its first use waits for it.
    bool openStoreAhead = false;
    std::string identifier = "com.quorla.LumenDrift";
    /// false: nothing will ever show this engine's frames (solver shots). Work done only for the
    /// eye is skipped: animated poses of objects without physics are not written. Events, state
    /// times and everything physics reads run exactly as when presenting.
    bool presentation = true;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this thread; logs and aborts when there is none (a programming error).
    static Engine& Current();
    static Engine* CurrentOrNull();
    /// False when this thread's engine runs without presentation (nothing will ever show its
    /// frames: solver shots); true with no engine. Work done only for the eye may be skipped
    /// then, never anything physics or the rules read.
    static bool Presenting();

    const EngineOptions& options() const { return m_Options; }

    /// Runs one frame. realSeconds is the measured frame time (ignored when a fixed frame
    /// duration is set).
    void Frame(double realSeconds = 0);
    /// Runs frames until `gameSeconds` of game time passed or quit was requested.
    void RunFor(double gameSeconds);
    /// Application quit: OnApplicationQuit to every awake component, then every scene is
    /// unloaded (OnDisable, OnDestroy). Idempotent.
    void Shutdown();
    void SendPause(bool paused);

    /// How long the engine may sleep before it has work of its own: 0 when the next frame is
    /// needed at once (a scene load or unload pending, a routine waiting for the next frame, a
    /// system that wants frames); else the real seconds to the earliest timed routine wake, at
    /// most `cap` (routines polling a condition are looked at again after `cap`).
    double SecondsUntilWork(double cap) const;

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        const void* key = SystemKey<T>();
        auto it = std::find_if(m_SystemIndex.begin(), m_SystemIndex.end(), [key](const auto& e) { return e.first == key; });
        if (it != m_SystemIndex.end()) it->second = s.get();
        else m_SystemIndex.emplace_back(key, s.get());
        m_Systems.push_back(std::move(s));
        return ref;
    }
    /// The system added as T, or nullptr. Asked for many times a frame (every input or physics
    /// call finds its system here): a short scan over one address per system type.
    template <class T>
    T* GetSystem() const {
        const void* key = SystemKey<T>();
        for (const auto& [k, system] : m_SystemIndex)
            if (k == key) return static_cast<T*>(system);
        return nullptr;
    }

    struct Impl;
    Impl& impl() { return *m_Impl; }

private:
    EngineOptions m_Options;
    Engine* m_Previous = nullptr;
    std::unique_ptr<Impl> m_Impl;
    std::vector<std::unique_ptr<EngineSystem>> m_Systems;
    template <class T>
    static const void* SystemKey() {
        static const char key = 0;  // one address per system type in the program
        return &key;
    }
    std::vector<std::pair<const void*, EngineSystem*>> m_SystemIndex;
};

/// Delivery of physics notifications to every active-and-enabled component of an object, each
/// call guarded (an exception is logged and the other components still get theirs).
namespace dispatch {
void CollisionEnter(SceneObject& object, const Collision2D& collision);
void TriggerEnter(SceneObject& object, Collider2D& other);
void TriggerExit(SceneObject& object, Collider2D& other);
/// Runs fn guarded like every engine callback: an escaping exception is logged as an error.
void Guarded(const char* what, const std::function<void()>& fn);
}  // namespace dispatch

}  // namespace lumen
