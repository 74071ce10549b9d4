#pragma once
// The shipped level with the most balls, walls, pockets and obstacles: the table the per-frame
// benchmarks play.
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/levels/LevelData.h"

namespace lumen::bench {

inline levels::LevelData Busiest() {
    levels::LevelData best;
    size_t most = 0;
    for (int i = 1;; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "level_%02d.json", i);
        const std::filesystem::path file =
            std::filesystem::path(LUMEN_ASSETS_DIR) / "levels" / name;
        if (!std::filesystem::exists(file)) break;
        auto parsed = levels::LoadLevelFile(file.string());
        if (!parsed.level) continue;
        const auto& l = *parsed.level;
        const size_t n = l.balls.size() + l.supporting.size() + l.walls.size() + l.pockets.size() +
                         l.obstacles.size();
        if (n > most) {
            most = n;
            best = l;
        }
    }
    return best;
}

}  // namespace lumen::bench
