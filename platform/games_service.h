#pragma once
// The platform games service: sign-in and achievement reports. On desktop the sandbox signs in
// a local player and writes reports to "achievements.jsonl" in the data folder; answers arrive
// on the main thread in a later frame, like a real service's.
#include <functional>
#include <string>
#include <vector>

namespace lumen::games_service {

enum class SignInStatus { Success = 0, InternalError = 1, Canceled = 2 };
struct Player {
    std::string userName;
    std::string id;
};

void SignIn(std::function<void(SignInStatus, const Player&)> done);
/// Reports progress (100 = complete) for an achievement id; done(success) comes later.
void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done);

/// Sandbox settings for tests and demos.
void SetSignInResult(SignInStatus status);
void SetReportsSucceed(bool succeed);
/// Achievement ids reported so far in this engine, in order.
std::vector<std::string> ReportedAchievements();

}  // namespace lumen::games_service
