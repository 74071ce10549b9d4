#include "content/daily_button.h"

#include "CoreGameplay/save/SaveManager.h"
#include "content/endless_run.h"
#include "platform/log.h"

namespace lumen::content {

void DailyButton::OnEnable() {
    // Back on the menu: the endless button plays the run, whatever was played before.
    ChooseDailyTable(std::nullopt);
    AddClickListener(m_Button.get(), this, &DailyButton::OnClick);
}

void DailyButton::OnDisable() { RemoveClickListener(m_Button.get(), this, &DailyButton::OnClick); }

void DailyButton::OnClick() {
    MainMenu* menu = m_Menu.get();
    if (!menu) {
        log::Error("Daily button: no main menu to start from");
        return;
    }
    // As every way into a level: not without a heart.
    if (!MainMenu::CanPlay()) return;
    const uint32_t today = TodaysDate();
    ChooseDailyTable(today);
    log::Info("Daily table: ", today);
    // The day's table plays on the endless run's level.
    menu->StartEndless();
}

}  // namespace lumen::content
