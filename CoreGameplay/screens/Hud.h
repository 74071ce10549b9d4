#pragma once
// The screen over the table while a level is played: the level number, the instruction hint
// (gone at the first touch on the table), the tips button and panel, the pause, settings,
// instructions, restart and back buttons, an optional tutorial object and an optional
// frame-rate readout.
//
// Restart and back go through the pause menu: the HUD marks it (Restart, Forward) and raises
// the pause event; the pause menu then restarts or quits by itself. The pause button raises the
// same event unmarked, and the pause menu waits for the player. Once the table has decided (won
// or lost) none of the three pauses: the result screen is on its way.
//
// Each time the HUD is enabled the hint shows and the tips panel hides, unless the tips were
// revealed in the level still being played (back from the instructions or the settings): they
// are shown again, since the player has paid for them.
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/screens/TipsControler.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class LevelManager;

class Hud : public View {
public:
    // Authored.
    std::shared_ptr<AbstractGameEvent> m_PauseEvent;  ///< PauseEvent
    Ref<TextLabel> m_LevelDisplay;
    Ref<ScreenButton> m_InstructionsButton;
    Ref<ScreenButton> m_TipsButton;
    Ref<TextLabel> m_RefreshRateText;
    bool m_HideRefreshRate = true;  ///< hides the readout (its parent object) and its sampling
    Ref<SceneObject> m_TutorialObject;
    Ref<ScreenButton> m_BackButton;
    Ref<ScreenButton> m_RestartButton;
    Ref<SceneObject> m_InstructonObject;  ///< the instruction hint
    Ref<TipsControler> m_TipContainer;
    Ref<ScreenButton> m_PauseButton;
    Ref<ScreenButton> m_SettingsButton;
    /// Shown above the level display while it shows a level number; optional.
    Ref<SceneObject> m_LevelCaption;

    int Level() const { return m_Level; }
    /// Above 0 the number itself; otherwise "High Score: <best>" when there is a best score,
    /// else nothing.
    void SetLevel(int level);
    /// The instruction hint's active flag.
    bool EnableInstructions() const;
    void EnableInstructions(bool status);
    /// The tips button object's active flag (changed only when it differs).
    bool EnableTipsButton() const;
    void EnableTipsButton(bool status);
    /// Shows the tips panel with the tips revealed so far out of totalCount.
    void ShowTips(int totalCount, std::vector<std::string> text);
    void HideTips();
    void ShowTutorialObject(bool status);
    float RefreshRate() const { return m_RefreshRate; }
    /// Changes the value only when it is not approximately equal to the old one.
    void SetRefreshRate(float rate);

    /// The tips last given to ShowTips and their total.
    const std::vector<std::string>& ShownTips() const { return m_Tips; }
    int TipsTotal() const { return m_TipsTotal; }

    void OnPauseButtonClick();
    void OnSettingsButtonClick();
    void OnBackButtonClicked();
    void OnRestartButtonClicked();
    void OnInstructionButtonClicked();
    void OnTipsButtonClicked();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// Marks the pause menu (when there is one) and raises the pause event.
    void Pause(bool forward, bool restart);
    /// One frame of the readout, dt the frame's duration.
    void UpdateRefreshRate(float dt);

    int m_Level = 0;
    float m_RefreshRate = 0;
    float m_StaticTFR = 0;
    float m_CurInterval = 0;
    std::vector<float> m_RRList;
    bool m_HasRRList = false;
    std::vector<std::string> m_Tips;
    int m_TipsTotal = 0;
    Ref<LevelManager> m_TipsLevel;  ///< the level the shown tips belong to
};

}  // namespace lumen
