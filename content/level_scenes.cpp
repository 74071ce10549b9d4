/*
 * Teaches the scene system to open .json level files. For each one the loader parses the file,
 * takes the engine's shared settings and its win and loose events from Assets(), and builds the
 * table with the LevelSettings found for the scene's path, or null for a table that is not
 * shipped.
 */
#include "content/level_scenes.h"

#include <charconv>
#include <regex>
#include <stdexcept>

#include "CoreGameplay/flow/LevelManager.h"
#include "content/game_assets.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelData.h"
#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen::content {

void RegisterLevelScenes() {
    levels::DefineLayers();
    scenes::RegisterLoader(".json", [](Scene& scene, const std::string& fullPath) {
        levels::LevelParse parsed = levels::LoadLevelFile(fullPath);
        if (!parsed.level) throw std::runtime_error(parsed.error);
        GameAssets& assets = Assets();
        levels::LevelContext context{assets.settings, assets.events.win, assets.events.loose,
                                     ShippedLevelSettings(scene.path())};
        // The level's index from its file name (level_01.json is index 0), for the trace.
        static const std::regex kName(R"(level_(\d+)\.json$)");
        std::smatch m;
        // Stays -1 when the name holds no usable number. from_chars reports overflow where
        // std::stoi would throw, so level_00.json or an overlong number still loads.
        int index = -1;
        if (std::regex_search(scene.path(), m, kName)) {
            const std::string digits = m[1].str();
            int number = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (ec == std::errc() && end == digits.data() + digits.size() && number > 0) index = number - 1;
        }
        levels::BuildLevel(*parsed.level, context, index);
    });
}

}  // namespace lumen::content
