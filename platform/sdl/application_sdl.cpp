#include <SDL.h>

#include <string>

namespace lumen::Application {

bool PlatformOpenURL(const std::string& url);
bool PlatformOpenURL(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace lumen::Application

namespace lumen::Application {

std::string DefaultDataDir();
std::string DefaultDataDir() {
    // Letters, digits and spaces only, and never changed: players' progress lives there.
    char* p = SDL_GetPrefPath("Quorla", "Lumen Drift");
    if (!p) return {};
    std::string out(p);
    SDL_free(p);
    return out;
}

}  // namespace lumen::Application
