#pragma once
// The in-play HUD (a plain stand-in until the full HUD arrives): the level number, the
// instruction hint, the revealed tips, and the buttons for tips, instructions, restart and back.
// The game sets its values; the HUD brings its labels in step every frame.
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class Hud : public View {
public:
    std::shared_ptr<AbstractGameEvent> m_PauseEvent;  ///< PauseEvent
    Ref<TextLabel> m_LevelDisplay;
    Ref<SceneObject> m_InstructonObject;  ///< the instruction hint
    Ref<TextLabel> m_TipText;
    Ref<ScreenButton> m_TipsButton;
    Ref<ScreenButton> m_InstructionsButton;
    Ref<ScreenButton> m_RestartButton;
    Ref<ScreenButton> m_BackButton;

    /// The level number shown (index + 1).
    int Level = 0;
    bool InstructionsShown = true;
    bool TipsButtonEnabled = false;
    int TipsTotal = 0;
    std::vector<std::string> TipsShown;

    void EnableInstructions(bool on) { InstructionsShown = on; }
    void SetTipsButtonEnabled(bool on) { TipsButtonEnabled = on; }
    void ShowTips(int totalCount, std::vector<std::string> tips) {
        TipsTotal = totalCount;
        TipsShown = std::move(tips);
    }

    void OnTipsButtonClicked();
    void OnInstructionButtonClicked();
    void OnRestartButtonClicked();
    void OnBackButtonClicked();

protected:
    /// The hint shows each time the HUD is shown; it goes at the first touch on the table.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace lumen
