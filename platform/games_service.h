#pragma once
// The platform games service: sign-in and achievement reports. On desktop the sandbox signs in
// a local player (or refuses, as configured) and appends each answered report to
// "achievements.jsonl" in the data folder; answers arrive on the main thread after a short delay,
// like a real service's.
#include <functional>
#include <string>
#include <vector>

namespace lumen::games_service {

enum class SignInStatus { Success = 0, InternalError = 1, Canceled = 2 };
/// "Success", "InternalError", "Canceled".
const char* ToString(SignInStatus status);

struct Player {
    std::string userName;
    std::string id;
};

/// The SDK's own debug log lines.
void SetDebugLogging(bool on);
/// Makes the games service the platform's social service (achievement reports go to it).
void Activate();
void SignIn(std::function<void(SignInStatus, const Player&)> done);
/// Asks for a server-side authorization code for the signed-in player; done(code) comes later,
/// with "" when there is no signed-in player. The code is a credential: never log or store it.
void RequestServerSideAccess(bool forceRefreshToken, std::function<void(const std::string& code)> done);
/// Reports progress (100 = complete) for an achievement id through the social service;
/// done(success) comes later.
void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done);

/// Achievement ids reported so far in this engine, in order (answered or not).
std::vector<std::string> ReportedAchievements();

}  // namespace lumen::games_service
