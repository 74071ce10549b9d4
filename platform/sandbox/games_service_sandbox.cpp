#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/games_service.h"
#include "platform/log.h"
#include "platform/routine.h"

namespace lumen::games_service {

namespace {

struct ServiceState : EngineSystem {
    SignInStatus signIn = SignInStatus::Success;
    bool reportsSucceed = true;
    std::vector<std::string> reported;
};

ServiceState* State() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto* s = e->GetSystem<ServiceState>();
    return s ? s : &e->AddSystem<ServiceState>();
}

// Answers come back a frame later on the main thread, as a real service's callbacks do.
Routine Later(std::function<void()> answer) {
    co_await NextFrame{};
    answer();
}

}  // namespace

void SignIn(std::function<void(SignInStatus, const Player&)> done) {
    ServiceState* s = State();
    if (!s || !done) return;
    const SignInStatus status = s->signIn;
    StartGlobalRoutine(Later([done, status] { done(status, Player{"Local Player", "local-0001"}); }));
}

void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done) {
    ServiceState* s = State();
    if (!s) return;
    s->reported.push_back(achievementId);
    const bool ok = s->reportsSucceed;
    if (ok) {
        const std::string dir = Application::DataDir();
        if (!dir.empty()) {
            std::ofstream out(std::filesystem::path(dir) / "achievements.jsonl", std::ios::app);
            out << nlohmann::ordered_json{{"achievement", achievementId}, {"progress", progress}}.dump() << '\n';
        }
    }
    if (done) StartGlobalRoutine(Later([done, ok] { done(ok); }));
}

void SetSignInResult(SignInStatus status) {
    if (auto* s = State()) s->signIn = status;
}

void SetReportsSucceed(bool succeed) {
    if (auto* s = State()) s->reportsSucceed = succeed;
}

std::vector<std::string> ReportedAchievements() {
    auto* s = State();
    return s ? s->reported : std::vector<std::string>{};
}

}  // namespace lumen::games_service
