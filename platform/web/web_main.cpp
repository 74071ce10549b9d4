// The browser build's frame loop, page lifecycle and storage. The browser owns the loop: one
// frame per animation frame it asks for, never a loop that blocks. A hidden page (another tab,
// a locked phone) pauses the game as a phone pauses an app, and its store is copied to the
// browser's storage at once; shown again, it goes on from where it was.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/arena/arena.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/audio_device.h"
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
std::atomic<bool> g_SoundsArrived{false};

struct Loop {
    Engine* engine = nullptr;
    double last = 0;
    bool hidden = false;
    double frameSeconds = 0;  ///< spent in frames since the benchmark last asked
    long frames = 0;
    double longestSeconds = 0;  ///< the longest of them
};
Loop g_Loop;

double Now() { return emscripten_get_now() / 1000.0; }

void Frame(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (loop.hidden) return;  // browsers stop animation frames for hidden pages; some keep a few
    // The page wrote the sound files into the assets folder: the clips waiting for them open.
    if (g_SoundsArrived.exchange(false)) audio::FilesArrived();
    const double now = Now();
    const double dt = std::min(now - loop.last, 0.25);
    loop.last = now;
    try {
        loop.engine->Frame(dt);
    } catch (const std::exception& e) {
        // Out of the page's frame it would stop the frames for good: logged, and the next goes on.
        log::Error("A frame ended early on an error: ", e.what());
    } catch (...) {
        log::Error("A frame ended early on an error");
    }
    // Each frame's own time on the page's thread, for the benchmark (lumen_web_frame_ms).
    const double spent = Now() - now;
    loop.frameSeconds += spent;
    ++loop.frames;
    loop.longestSeconds = std::max(loop.longestSeconds, spent);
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
// The page fetches them after its first frame (web/lumen.js): they cannot play before a touch.
bool SoundFilesArriveLater() { return true; }
bool FramesMustNotWait() { return true; }

void RunWindowed(Engine& engine, std::optional<double> /*realSeconds*/) {
    g_Loop.engine = &engine;
    g_Loop.last = Now();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    // Never returns: the page runs the frames from here on. The JavaScript exception that hands
    // control back may run the destructors of the callers' locals on its way out.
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
// The longest frame on the page's thread since the last call, in milliseconds.
EMSCRIPTEN_KEEPALIVE double lumen_web_longest_frame_ms() {
    const double ms = lumen::g_Loop.longestSeconds * 1000.0;
    lumen::g_Loop.longestSeconds = 0;
    return ms;
}
// The page is being left (closed, reloaded, navigated away): paused as when hidden, and saved.
EMSCRIPTEN_KEEPALIVE void lumen_web_page_leaving() { lumen::SetHidden(true); }
// True while the music stream sounds, audibly, on the mixer (whether the browser lets the page's
// audio out yet is its own matter: a touch first).
EMSCRIPTEN_KEEPALIVE int lumen_web_music_heard() {
    for (const lumen::detail::VoiceState& v : lumen::detail::AudioBackend::Get().Sounding())
        if (v.voice < 0 && v.heard > 0) return 1;
    return 0;
}
// The page has written every sound file into /assets/sounds.
EMSCRIPTEN_KEEPALIVE void lumen_web_sounds_arrived() { lumen::g_SoundsArrived.store(true); }
EMSCRIPTEN_KEEPALIVE void lumen_web_storage_failed() { lumen::log::Error("Saved progress cannot be kept in this browser's storage"); }
}
