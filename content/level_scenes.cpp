#include "content/level_scenes.h"

#include <charconv>
#include <regex>
#include <stdexcept>

#include "CoreGameplay/flow/LevelManager.h"
#include "content/game_assets.h"
#include "game/aim/InputControler.h"
#include "game/shot/Stick.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelData.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace lumen::content {

/// Fires the first shot once the table is ready (its stick has started) and the release time
/// has come. Lives across level scenes; fires once.
class ShotCommand final : public Component {
public:
    float degrees = 0;
    std::optional<double> release;
    long firedAt = 0;

protected:
    void Update() override {
        if (m_Done) return;
        if (release && Time::GameTime() + 1e-6 < *release) return;
        InputControler* input = InputControler::Instance();
        // The stick initialises before its first frame; a frame later the table is ready.
        if (!input || !input->stick || !m_SeenStick) {
            m_SeenStick = input && input->stick;
            return;
        }
        firedAt = Time::FrameCount();
        input->FireAt(degrees);
        m_Done = true;
    }

private:
    bool m_SeenStick = false;
    bool m_Done = false;
};

void RegisterLevelScenes() {
    levels::DefineLayers();
    scenes::RegisterLoader(".json", [](Scene& scene, const std::string& fullPath) {
        levels::LevelParse parsed = levels::LoadLevelFile(fullPath);
        if (!parsed.level) throw std::runtime_error(parsed.error);
        GameAssets& assets = Assets();
        levels::LevelContext context{assets.settings, assets.events.win, assets.events.loose};
        // The level's index from its file name (level_01.json is index 0), for the trace.
        static const std::regex kName(R"(level_(\d+)\.json$)");
        std::smatch m;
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

ShotCommand& AddShotCommand(float degrees, std::optional<double> release) {
    SceneObject& o = CreateObject("[Shot Command]");
    DontDestroyOnLoad(o);
    auto& cmd = o.AddComponent<ShotCommand>();
    cmd.degrees = degrees;
    cmd.release = release;
    return cmd;
}

void AimShotCommand(ShotCommand& command, float degrees) { command.degrees = degrees; }

long ShotCommandFiredAt(const ShotCommand& command) { return command.firedAt; }

}  // namespace lumen::content
