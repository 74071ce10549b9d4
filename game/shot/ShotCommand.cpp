#include "game/shot/ShotCommand.h"

#include "game/aim/InputControler.h"
#include "game/shot/Stick.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace lumen {

/// Fires the first shot once the table is ready (its stick has started) and the release time
/// has come. Lives across level scenes; fires once.
class ShotCommand final : public Component {
public:
    float degrees = 0;
    std::optional<double> release;
    bool fired = false;

protected:
    void Update() override {
        if (fired) return;
        if (release && Time::GameTime() + 1e-6 < *release) return;
        InputControler* input = InputControler::Instance();
        // The stick initialises before its first frame; a frame later the table is ready.
        if (!input || !input->stick || !m_SeenStick) {
            m_SeenStick = input && input->stick;
            return;
        }
        input->FireAt(degrees);
        fired = true;
    }

private:
    bool m_SeenStick = false;
};

ShotCommand& AddShotCommand(float degrees, std::optional<double> release) {
    SceneObject& o = CreateObject("[Shot Command]");
    DontDestroyOnLoad(o);
    auto& cmd = o.AddComponent<ShotCommand>();
    cmd.degrees = degrees;
    cmd.release = release;
    return cmd;
}

void AimShotCommand(ShotCommand& command, float degrees) {
    command.degrees = degrees;
    if (command.fired)
        if (InputControler* input = InputControler::Instance()) input->TurnStroke(degrees);
}

}  // namespace lumen
