// The browser build's frame loop, page lifecycle and storage. The browser owns the loop: one
// frame per animation frame it asks for, never a loop that blocks. A hidden page (another tab,
// a locked phone) pauses the game as a phone pauses an app, and its store is copied to the
// browser's storage at once; shown again, it goes on from where it was.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <atomic>

#include "platform/arena/arena.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/png_file.h"
#include "platform/time.h"
#include "platform/web/web_storage.h"
#include "platform/window.h"

// The page's side (web/lumen.js): copies /data into IndexedDB, reports a storage it cannot use.
EM_JS(void, lumen_web_page_sync, (), {
    if (Module.lumenSync) Module.lumenSync();
});

namespace lumen {

namespace {

std::atomic<bool> g_StoreWritten{false};

struct Loop {
    Engine* engine = nullptr;
    double last = 0;
    bool hidden = false;
    double frameSeconds = 0;  ///< spent in frames since the benchmark last asked
    long frames = 0;
};
Loop g_Loop;

double Now() { return emscripten_get_now() / 1000.0; }

void Frame(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (loop.hidden) return;  // browsers stop animation frames for hidden pages; some keep a few
    const double now = Now();
    const double dt = std::min(now - loop.last, 0.25);
    loop.last = now;
    loop.engine->Frame(dt);
    // Each frame's own time on the page's thread, for the benchmark (lumen_web_frame_ms).
    const double spent = Now() - now;
    loop.frameSeconds += spent;
    ++loop.frames;
    if (g_StoreWritten.exchange(false)) web::SyncStore();
}

void SetHidden(bool hidden) {
    Loop& loop = g_Loop;
    if (!loop.engine || hidden == loop.hidden) {
        web::SyncStore();
        return;
    }
    loop.hidden = hidden;
    log::Info(hidden ? "Page hidden: the game pauses" : "Page shown: the game resumes");
    loop.engine->SendPause(hidden);
    // Game time goes on from where it stopped, not from the time the page was away.
    loop.last = Now();
    web::SyncStore();
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    SetHidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

namespace web {

void NoteStoreWritten() { g_StoreWritten.store(true); }
void SyncStore() {
    g_StoreWritten.store(false);
    lumen_web_page_sync();
}

}  // namespace web

bool FrameLoopOutlivesCaller() { return true; }

void RunWindowed(Engine& engine, std::optional<double> /*realSeconds*/) {
    g_Loop.engine = &engine;
    g_Loop.last = Now();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    // Never returns: the page runs the frames from here on. The JavaScript exception that hands
    // control back runs the destructors of the callers' locals on its way out.
    emscripten_set_main_loop_arg(Frame, &g_Loop, 0, 1);
}

namespace sdl {

std::string WritePng(const std::string&, const uint8_t*, int, int, size_t) {
    return "screenshots are not written in the browser";
}

}  // namespace sdl

namespace arena {

// Box2D is linked in statically: its allocator stays its own, so solver shots all play fresh.
bool PhysicsAllocationsFollow() { return false; }

}  // namespace arena

}  // namespace lumen

// For the page and its tests: the game time, and whether the store could not be copied.
extern "C" {
EMSCRIPTEN_KEEPALIVE double lumen_web_game_time() { return lumen::Engine::CurrentOrNull() ? lumen::Time::GameTime() : -1.0; }
// The mean time of a frame on the page's thread since the last call, in milliseconds.
EMSCRIPTEN_KEEPALIVE double lumen_web_frame_ms() {
    lumen::Loop& loop = lumen::g_Loop;
    const double ms = loop.frames > 0 ? loop.frameSeconds * 1000.0 / double(loop.frames) : 0.0;
    loop.frameSeconds = 0;
    loop.frames = 0;
    return ms;
}
// The page is being left (closed, reloaded, navigated away): paused as when hidden, and saved.
EMSCRIPTEN_KEEPALIVE void lumen_web_page_leaving() { lumen::SetHidden(true); }
EMSCRIPTEN_KEEPALIVE void lumen_web_storage_failed() { lumen::log::Error("Saved progress cannot be kept in this browser's storage"); }
}
