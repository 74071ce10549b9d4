#pragma once
// The pause transition. Opened by the HUD's pause button it waits for the player: continue,
// quit or settings. Opened by the HUD's restart or back button (which set Restart and Forward
// first) it carries that request out by itself after its Delay: continue (the level starts
// again) when Restart is set, quit otherwise. Forward lasts one showing.
#include <memory>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class PauseMenu : public View {
public:
    // Authored.
    Ref<ScreenButton> m_ContinueButton;
    Ref<ScreenButton> m_QuitButton;
    Ref<ScreenButton> m_SettingsButton;
    std::shared_ptr<AbstractGameEvent> m_ContinueEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_QuitEvent;      ///< BackEvent
    /// The menu card, and the notice shown instead while the menu carries out a request (its
    /// text says which); all optional.
    Ref<SceneObject> m_MenuObject;
    Ref<SceneObject> m_NoticeObject;
    Ref<TextLabel> m_NoticeText;

    /// Set by the HUD before it raises the pause event: true from its restart button, false
    /// from its back button.
    bool Restart = false;
    /// Set with Restart by the HUD's restart and back buttons: carry the request out after
    /// Delay instead of waiting for the player. Cleared when the menu hides.
    bool Forward = false;
    /// Set by the player's continue: play goes on with the same table, where it stopped (the
    /// HUD's restart continues with a fresh one). Read by the game flow as continue is raised.
    bool ResumePlay = false;

    /// Time scale 1; no spinner on the loading screen, no exit animation; raises continue.
    void OnContinueClicked();
    /// The continue button: back to the table as it was.
    void OnResumeClicked();
    /// Time scale 1; the loading screen spins, the menu leaves animated; raises quit.
    void OnQuitClicked();
    /// The settings menu, kept in the history; plays the button sound.
    void OnSettingsButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine _ResumeForward();
    /// The level is played on its own, without the game flow.
    static bool StandAlone();
};

}  // namespace lumen
