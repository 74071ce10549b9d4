#include "platform/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/time.h"

namespace lumen::log {

namespace {
std::atomic<bool> g_Trace{false};
// Not engine state: the thread's log, whatever engine runs on it.
thread_local Sink t_Sink;
thread_local bool t_Quiet = false;  // not engine state (above)
std::mutex g_OutMutex;
}  // namespace

// The platform output itself lives in the SDL layer (SDL_Log).
void PlatformWrite(Level level, const char* line);

void Write(Level level, std::string_view line) {
    std::string text;
    if (level == Level::Trace) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%.3f] ", static_cast<double>(Time::GameTime()));
        text = stamp;
        text += line;
    } else if (level == Level::Error) {
        text = "ERROR: ";
        text += line;
    } else {
        text = line;
    }
    // Sinks get trace lines with their stamp but errors without the prefix.
    if (t_Sink) t_Sink(level, level == Level::Trace ? std::string_view(text) : line);
    if (t_Quiet) return;
    std::lock_guard lock(g_OutMutex);
    PlatformWrite(level, text.c_str());
}

// A sink is fed even on a quiet thread.
bool Wanted() { return !t_Quiet || t_Sink; }

void SetTraceEnabled(bool on) { g_Trace = on; }
bool TraceEnabled() { return g_Trace; }
void SetSink(Sink sink) { t_Sink = std::move(sink); }
void SetQuiet(bool quiet) { t_Quiet = quiet; }

}  // namespace lumen::log
