#pragma once
// The hearts window (a plain stand-in until the full one arrives): the hearts left and the time
// to the next one; its back button goes back.
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class HeartsCountControler : public View {
public:
    Ref<TextLabel> m_HeartsText;
    Ref<TextLabel> m_TimerText;
    Ref<ScreenButton> m_BackButton;

    void OnBackButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace lumen
