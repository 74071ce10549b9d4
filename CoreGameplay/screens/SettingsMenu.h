#pragma once
// The settings menu (a plain stand-in until the full menu arrives): opened from the HUD and the
// pause menu, kept in the history; its back button goes back.
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class SettingsMenu : public View {
public:
    Ref<ScreenButton> m_Button;  ///< back

    void OnBackButtonClick();

protected:
    void OnEnable() override { AddClickListener(m_Button.get(), this, &SettingsMenu::OnBackButtonClick); }
    void OnDisable() override { RemoveClickListener(m_Button.get(), this, &SettingsMenu::OnBackButtonClick); }
};

}  // namespace lumen
