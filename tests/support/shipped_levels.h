#pragma once
// The shipped levels as the game lists them (content::LevelScenePaths), for the tests that play
// every one: their files and their parsed data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/main_scene.h"
#include "game/levels/LevelData.h"
#include "platform/engine.h"

namespace lumen::support {

inline std::vector<std::filesystem::path> ShippedLevelPaths() {
    std::vector<std::filesystem::path> out;
    Engine engine;  // LevelScenePaths reads the engine's assets folder
    for (const std::string& p : content::LevelScenePaths()) out.push_back(std::filesystem::path(LUMEN_ASSETS_DIR) / p);
    return out;
}

/// Each shipped level parsed (a file that does not parse fails the test and is left out).
inline std::vector<levels::LevelData> ShippedLevels() {
    std::vector<levels::LevelData> out;
    for (const std::filesystem::path& file : ShippedLevelPaths()) {
        auto parsed = levels::LoadLevelFile(file.string());
        EXPECT_TRUE(parsed.level) << parsed.error;
        if (parsed.level) out.push_back(std::move(*parsed.level));
    }
    return out;
}

}  // namespace lumen::support
