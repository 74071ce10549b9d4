#include <SDL.h>

#include "platform/log.h"

namespace lumen::log {

// Trace lines go to stdout unadorned so tools can read them; the rest through SDL_Log, which is
// the platform log on every target (logcat on Android).
void PlatformWrite(Level level, const char* line);
void PlatformWrite(Level level, const char* line) {
    if (level == Level::Trace) {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    if (level == Level::Error)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", line + (SDL_strncmp(line, "ERROR: ", 7) == 0 ? 7 : 0));
    else
        SDL_Log("%s", line);
}

}  // namespace lumen::log
