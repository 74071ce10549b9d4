#include "platform/application.h"

#include <chrono>
#include <ctime>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/engine_impl.h"
#include "platform/log.h"

namespace lumen::Application {

// The SDL layer opens addresses; declared here so the core does not include SDL.
bool PlatformOpenURL(const std::string& url);

std::string Identifier() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->options().identifier : "com.quorla.LumenDrift";
}

std::string Version() { return LUMEN_VERSION; }

void SettleAllocator() {
#if defined(__GLIBC__)
    // glibc's own starting value, kept: the driver's many 64 KB frame blocks stay on the heap to
    // be used again, while text images, painted sprites and larger driver buffers are mapped and
    // given back when freed. Measured on the menus: 0.3 to 0.5 MB less at the peak; a limit of
    // 64 KB saves more but maps and unmaps those frame blocks several times a frame.
    constexpr int kMapFrom = 128 * 1024;
    if (mallopt(M_MMAP_THRESHOLD, kMapFrom) != 1) log::Info("The allocator kept its own limit for mapped blocks");
    // What was freed so far (the graphics driver's start makes and drops many large blocks) goes
    // back to the system now: left on the heap, the menus' peak is about a megabyte higher.
    malloc_trim(0);
#endif
}

std::string DataDir() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->options().dataDir.string() : std::string();
}

bool IsHeadless() {
    Engine* e = Engine::CurrentOrNull();
    return !e || e->options().headless;
}

bool OpenURL(const std::string& url) {
    if (IsHeadless()) {
        log::Info("Open address: ", url);
        return false;
    }
    // Web and mail addresses have a handler on any desktop; a store's own scheme has none, and
    // the opener would fail out of sight.
    const std::string scheme = url.substr(0, url.find(':'));
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "file") {
        log::Info("No handler for ", scheme, " addresses: ", url);
        return false;
    }
    if (PlatformOpenURL(url)) return true;
    log::Error("Could not open address: ", url);
    return false;
}

void Quit() {
    if (Engine* e = Engine::CurrentOrNull()) e->impl().quitRequested = true;
}

bool QuitRequested() {
    Engine* e = Engine::CurrentOrNull();
    return e && e->impl().quitRequested;
}

LocalDateTime Now() {
    if (Engine* e = Engine::CurrentOrNull())
        if (e->impl().clock) return e->impl().clock();
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

double ToSeconds(const LocalDateTime& t) {
    // Civil-from-days on the proleptic Gregorian calendar; local wall time, so differences are
    // what a player's clock shows (a DST change moves them by an hour, as on the device).
    int y = t.year;
    const unsigned m = static_cast<unsigned>(t.month);
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<unsigned>(t.day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const double days = static_cast<double>(era) * 146097.0 + static_cast<double>(doe) - 719468.0;
    return days * 86400.0 + t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

void SetClock(std::function<LocalDateTime()> clock) {
    if (Engine* e = Engine::CurrentOrNull()) e->impl().clock = std::move(clock);
}

}  // namespace lumen::Application
