/*
 * Reads and sets the clock values of the current thread's engine. Each call looks the engine up
 * anew, and without one the getters return fixed defaults and the setters do nothing.
 */
#include "platform/time.h"

#include "platform/core/engine_impl.h"

namespace lumen::Time {

namespace {
Engine::Impl* Impl() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->impl() : nullptr;
}
}  // namespace

// Game time is kept in double and handed out as float: 120 frames of 1/60 s read exactly 2.0.
float GameTime() { auto* m = Impl(); return m ? static_cast<float>(m->gameTime) : 0.0f; }
float DeltaTime() { auto* m = Impl(); return m ? static_cast<float>(m->delta) : 0.0f; }
float UnscaledDeltaTime() { auto* m = Impl(); return m ? static_cast<float>(m->unscaledDelta) : 0.0f; }
float UnscaledTime() { auto* m = Impl(); return m ? static_cast<float>(m->realTime) : 0.0f; }
// Constant, whatever the engine or the time scale.
float FixedDeltaTime() { return 1.0f / 60.0f; }
float TimeScale() { auto* m = Impl(); return m ? m->timeScale : 1.0f; }
void SetTimeScale(float scale) {
    // Negative values and NaN fail the comparison and become 0, so game time cannot be set to run
    // backwards.
    if (auto* m = Impl()) m->timeScale = scale > 0 ? scale : 0.0f;
}
long FrameCount() { auto* m = Impl(); return m ? m->frameCount : 0; }
int TargetFrameRate() { auto* m = Impl(); return m ? m->targetFps : -1; }
void SetTargetFrameRate(int fps) {
    if (auto* m = Impl()) m->targetFps = fps;
}

}  // namespace lumen::Time
