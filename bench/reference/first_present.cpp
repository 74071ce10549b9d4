// Preloaded by bench/side_by_side.sh into the game and into the bare SDL program alike, so both
// are timed the same way: when the first SDL_RenderPresent returns, the seconds since
// LUMEN_BENCH_LAUNCH (microseconds since the epoch, read by the script just before it starts the
// program) are appended to the file LUMEN_BENCH_OUT. Without both variables it only presents.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool reported = false;
    if (real) real(renderer);
    if (reported) return;
    reported = true;
    const char* launch = std::getenv("LUMEN_BENCH_LAUNCH");
    const char* out = std::getenv("LUMEN_BENCH_OUT");
    if (!launch || !out) return;
    timeval now{};
    gettimeofday(&now, nullptr);
    const double seconds = (double(now.tv_sec) * 1e6 + double(now.tv_usec) - std::strtod(launch, nullptr)) / 1e6;
    if (FILE* f = std::fopen(out, "a")) {
        std::fprintf(f, "%.4f\n", seconds);
        std::fclose(f);
    }
}
