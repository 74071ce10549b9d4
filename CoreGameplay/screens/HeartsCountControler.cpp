#include "CoreGameplay/screens/HeartsCountControler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

std::string HeartsCountControler::TimerText(float seconds) {
    // The countdown can overshoot 0 by a frame; never shown below 0:00.
    const float t = std::max(0.0f, seconds);
    const int minutes = static_cast<int>(t / 60);
    const int rest = static_cast<int>(std::fmod(t, 60.0f));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", minutes, rest);
    return text;
}

void HeartsCountControler::OnEnable() {
    AddClickListener(m_BackButton.get(), this, &HeartsCountControler::OnGoBack);
    if (const UIManager* ui = UIManager::Instance()) SetInterval(ui->HeartsCount() < ui->MaxHeartsCount());
}

void HeartsCountControler::OnDisable() {
    RemoveClickListener(m_BackButton.get(), this, &HeartsCountControler::OnGoBack);
}

void HeartsCountControler::Update() {
    const UIManager* ui = UIManager::Instance();
    if (!ui) return;
    SetInterval(ui->HeartCountInterval());
    SetCount(ui->HeartsCount());
}

void HeartsCountControler::SetCount(int count) {
    m_Count = count;
    if (TextLabel* text = m_CountText.get()) text->SetText("x" + std::to_string(count));
}

void HeartsCountControler::SetInterval(float seconds) {
    m_Interval = seconds;
    if (TextLabel* text = m_IntervalText.get()) text->SetText(TimerText(seconds));
}

void HeartsCountControler::SetInterval(bool status) {
    if (TextLabel* text = m_IntervalText.get()) SetObjectStatus(text->gameObject(), status);
}

void HeartsCountControler::OnGoBack() {
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

}  // namespace lumen
