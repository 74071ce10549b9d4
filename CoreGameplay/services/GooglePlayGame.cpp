/*
 * Signs the player in to the platform's games service, once at start and again on request, and
 * reports achievements as complete. Answers arrive later through callbacks, so the sign-in ones
 * hold a Ref to the manager and look it up again before touching its fields. The explicit login
 * chains two requests, sign-in and then a server-side code, and only the second can fill Token.
 */
#include "CoreGameplay/services/GooglePlayGame.h"

#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"

namespace lumen {

void GooglePlayGame::Awake() {
    // When InitSingleton refuses this object, the service is neither activated nor asked to sign
    // in.
    if (!InitSingleton()) return;
    games_service::SetDebugLogging(true);
    games_service::Activate();
    Ref<GooglePlayGame> self(this);
    games_service::SignIn([self](games_service::SignInStatus status, const games_service::Player& player) {
        if (GooglePlayGame* g = self.get()) g->OnSignInResult(status, player);
        else log::Info("Sign-in answer dropped: the games service manager is gone");
    });
}

void GooglePlayGame::OnSignInResult(games_service::SignInStatus signInStatus, const games_service::Player& player) {
    if (signInStatus == games_service::SignInStatus::Success)
        log::Info("Authenticated. Hello, ", player.userName, " (", player.id, ")");
    else
        log::Info("*** Failed to authenticate with ", games_service::ToString(signInStatus));
}

void GooglePlayGame::LoginGooglePlayGames() {
    log::Info("Login Started");
    Ref<GooglePlayGame> self(this);
    games_service::SignIn([self](games_service::SignInStatus status, const games_service::Player&) {
        GooglePlayGame* g = self.get();
        if (!g) {
            log::Info("Login answer dropped: the games service manager is gone");
            return;
        }
        UIManager* ui = UIManager::Instance();
        if (status != games_service::SignInStatus::Success) {
            g->Error = kLoginError;
            log::Info("Login Unsuccessful");
            if (ui) ui->AddSpecialPop("Sign-in failed. Try again later.", false, nullptr);
            return;
        }
        log::Info("Login with Google Play games successful.");
        if (ui) ui->AddSpecialPop("Signed in.", false, nullptr);
        // "Signed in." is shown before this request is answered, so Token may still hold its
        // earlier value at that moment.
        games_service::RequestServerSideAccess(true, [self](const std::string& code) {
            GooglePlayGame* g = self.get();
            if (!g) return;  // the code goes nowhere, and is not logged
            // An empty code leaves the earlier Token as it was.
            if (code.empty()) {
                log::Info("No authorization code received");
                return;
            }
            g->Token = code;
        });
    });
}

void GooglePlayGame::DoAchievementUnlock(const std::string& achievement) {
    log::Info("Unlocking achievement...");
    // The name is captured by value because the answer may come after the caller's string is gone.
    games_service::ReportProgress(achievement, 100.0, [achievement](bool ok) {
        if (ok) log::Info("Achivement Unlocked - ", achievement);
        else log::Info("Achievement Failed to unlock - ", achievement);
    });
}

}  // namespace lumen
