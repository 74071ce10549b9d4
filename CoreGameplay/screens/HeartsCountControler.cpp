/*
 * Polls the UI manager on every update for the heart count and the time to the next heart and
 * writes both into the labels, so nothing has to notify this view of a change.
 */
#include "CoreGameplay/screens/HeartsCountControler.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "CoreGameplay/ui/UIManager.h"

namespace lumen {

void HeartsCountControler::OnEnable() {
    AddClickListener(m_BackButton.get(), this, &HeartsCountControler::OnBackButtonClick);
}

void HeartsCountControler::OnDisable() {
    RemoveClickListener(m_BackButton.get(), this, &HeartsCountControler::OnBackButtonClick);
}

void HeartsCountControler::Update() {
    const UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (TextLabel* t = m_HeartsText.get()) t->SetText("x" + std::to_string(ui->HeartsCount()));
    if (TextLabel* t = m_TimerText.get()) {
        if (ui->HeartsCount() >= ui->MaxHeartsCount()) {
            t->SetText("Full");
        } else {
            // Rounded up, so the countdown reaches 0:00 only when the interval is used up, and
            // held at 0 or above. 61.2 seconds gives 62, shown as 1:02.
            const int left = std::max(0, int(std::ceil(ui->HeartCountInterval())));
            char text[32];
            std::snprintf(text, sizeof text, "Next heart in %d:%02d", left / 60, left % 60);
            t->SetText(text);
        }
    }
}

void HeartsCountControler::OnBackButtonClick() {
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

}  // namespace lumen
