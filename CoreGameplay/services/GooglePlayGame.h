#pragma once
// The games service of the Android build: sign-in at start and achievement reports.
// Answers come later through callbacks; an answer that arrives after this manager is gone is
// logged and dropped.
#include <string>

#include "CoreGameplay/flow/AbstractSingleton.h"
#include "platform/games_service.h"

namespace lumen {

class GooglePlayGame : public AbstractSingleton<GooglePlayGame> {
public:
    /// The server-side authorization code of the last successful explicit login. A credential:
    /// kept in memory only, never logged or stored.
    std::string Token;
    /// Set when the explicit login fails.
    std::string Error;

    static constexpr const char* kLoginError = "Failed to retrieve Google play games authorization code";

    void OnSignInResult(games_service::SignInStatus signInStatus, const games_service::Player& player);
    /// The explicit login (from an authored control): sign-in, then a fresh authorization code.
    void LoginGooglePlayGames();
    /// Reports an achievement as complete (progress 100); the answer is logged when it comes.
    void DoAchievementUnlock(const std::string& achievement);

protected:
    void Awake() override;
};

}  // namespace lumen
