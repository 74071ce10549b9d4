#include "CoreGameplay/services/GooglePlayGame.h"

#include "platform/games_service.h"
#include "platform/log.h"

namespace lumen {

void GooglePlayGame::Awake() {
    if (!InitSingleton()) return;
    games_service::SignIn([](games_service::SignInStatus status, const games_service::Player& player) {
        if (status == games_service::SignInStatus::Success)
            log::Info("Authenticated. Hello, ", player.userName, " (", player.id, ")");
        else
            log::Info("*** Failed to authenticate with ", status == games_service::SignInStatus::Canceled ? "Canceled" : "InternalError");
    });
}

void GooglePlayGame::DoAchievementUnlock(const std::string& achievement) {
    log::Info("Unlocking achievement...");
    games_service::ReportProgress(achievement, 100.0, [achievement](bool ok) {
        if (ok) log::Info("Achivement Unlocked - ", achievement);
        else log::Info("Achievement Failed to unlock - ", achievement);
    });
}

}  // namespace lumen
