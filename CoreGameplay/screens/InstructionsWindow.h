#pragma once
// How to play, opened from the HUD and kept in the history: its button goes back.
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class InstructionsWindow : public View {
public:
    Ref<ScreenButton> m_Button;  ///< back

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Leaves with the exit animation and goes back.
    void OnBackButtonClick();
};

}  // namespace lumen
