#include "platform/engine.h"

#include <system_error>

#include "platform/arena/arena.h"

namespace lumen {

namespace {
namespace fs = std::filesystem;

[[maybe_unused]] bool HasAssets(const fs::path& dir) {  // not in the browser: its assets are preloaded
    std::error_code ec;
    return fs::is_directory(dir / "levels", ec);
}

fs::path FindAssets() {
#ifdef __EMSCRIPTEN__
    return "/assets";  // the page's preloaded files
#else
    // Beside the program (a build folder with a copy or link), then where an install puts them
    // (<prefix>/bin/lumen-drift → <prefix>/share/lumen-drift/assets), then the source tree the
    // program was built from, for runs from the build folder.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path bin = exe.parent_path();
        for (const fs::path& dir : {bin / "assets", bin.parent_path() / "share" / "lumen-drift" / "assets"})
            if (HasAssets(dir)) return dir;
    }
#ifdef LUMEN_SOURCE_ASSETS_DIR
    if (HasAssets(LUMEN_SOURCE_ASSETS_DIR)) return LUMEN_SOURCE_ASSETS_DIR;
#endif
    return "assets";  // relative to the working folder: the last guess, reported when it fails
#endif
}
}  // namespace

const fs::path& DefaultAssetsDir() {
    // Process-wide: made outside any memory arena, whichever thread asks first.
    static const fs::path dir = [] {
        arena::Outside outside;
        return FindAssets();
    }();
    return dir;
}

}  // namespace lumen
