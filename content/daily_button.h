#pragma once
// The main menu's daily button: it starts the day's table (today's UTC date) in the endless
// run's scene, as the endless button starts the run; showing the menu again chooses the run.
#include <memory>

#include "CoreGameplay/screens/MainMenu.h"
#include "CoreGameplay/ui/ScreenButton.h"

namespace lumen::content {

class DailyButton final : public Component {
public:
    Ref<ScreenButton> m_Button;
    Ref<MainMenu> m_Menu;  ///< whose leaving animation and start event the button shares

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClick();
};

}  // namespace lumen::content
