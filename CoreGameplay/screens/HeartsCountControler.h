#pragma once
// The hearts window: the hearts left and, while they are below the maximum, the time until the
// next one ("10:00" down to "0:00"). Whether the timer shows is decided when the window opens.
// Its back button goes back.
#include <string>

#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class HeartsCountControler : public View {
public:
    // Authored.
    Ref<TextLabel> m_CountText;
    Ref<TextLabel> m_IntervalText;  ///< its object shows only below the maximum
    Ref<ScreenButton> m_BackButton;

    int Count() const { return m_Count; }
    /// Writes "x<count>".
    void SetCount(int count);
    float Interval() const { return m_Interval; }
    /// Writes the seconds as minutes:seconds.
    void SetInterval(float seconds);
    /// Shows or hides the timer (changed only when it differs).
    void SetInterval(bool status);
    void OnGoBack();

    /// Whole minutes, ":", the whole seconds left over in two digits: 65.4 s is "1:05".
    static std::string TimerText(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int m_Count = 0;
    float m_Interval = 0;
};

}  // namespace lumen
