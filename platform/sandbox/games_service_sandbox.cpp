/*
 * Plays the part of a games service: sign-in, one-time server codes and achievement reports, each
 * answered after the configured delay through Later. State is kept per engine and looked up again
 * when a sign-in or code answer is due. Activate has to come before ReportProgress for a report to
 * succeed, and a successful SignIn before RequestServerSideAccess for a code to be given.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/games_service.h"
#include "platform/log.h"
#include "platform/sandbox/sandbox.h"
#include "platform/sandbox/sandbox_internal.h"

namespace lumen::games_service {

namespace {

using sandbox::detail::Later;

struct ServiceState : EngineSystem {
    bool debugLog = false;
    bool active = false;
    bool signedIn = false;
    Player player;
    int codes = 0;
    // Ids in call order, with repeats and failed reports included.
    std::vector<std::string> reported;
};

ServiceState* State() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto* s = e->GetSystem<ServiceState>();
    return s ? s : &e->AddSystem<ServiceState>();
}

// Any other text counts as Success, so a new status name needs a case here as well as in the check
// that the settings parser makes.
SignInStatus Configured() {
    const std::string& s = sandbox::Config().games.signIn;
    if (s == "InternalError") return SignInStatus::InternalError;
    if (s == "Canceled") return SignInStatus::Canceled;
    return SignInStatus::Success;
}

void Debug(const std::string& line) {
    if (ServiceState* s = State(); s && s->debugLog) log::Info("Games sandbox: ", line);
}

void Append(const std::string& achievementId, double progress) {
    const std::string dir = Application::DataDir();
    if (dir.empty()) return;
    std::ofstream out(std::filesystem::path(dir) / "achievements.jsonl", std::ios::app);
    if (!out) {
        log::Error("Games sandbox: cannot write achievements.jsonl in ", dir);
        return;
    }
    out << nlohmann::ordered_json{{"achievement", achievementId}, {"progress", progress},
                                  {"time", Application::ToSeconds(Application::Now())}}
               .dump()
        << '\n';
}

}  // namespace

const char* ToString(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::InternalError: return "InternalError";
        case SignInStatus::Canceled: return "Canceled";
    }
    return "InternalError";
}

void SetDebugLogging(bool on) {
    if (ServiceState* s = State()) s->debugLog = on;
}

void Activate() {
    if (ServiceState* s = State()) s->active = true;
    Debug("activated as the social service");
}

void SignIn(std::function<void(SignInStatus, const Player&)> done) {
    // Without an engine or a callback nothing is scheduled, and the call ends with no answer.
    if (!State() || !done) return;
    Debug("sign-in started");
    Later(sandbox::Config().games.answerSeconds, [done] {
        ServiceState* s = State();
        if (!s) return;
        // Read when the answer is due, so a Configure call made during the wait still decides the
        // result.
        const SignInStatus status = Configured();
        s->signedIn = status == SignInStatus::Success;
        // A failed attempt also clears the player and the signed-in flag left by an earlier
        // success.
        s->player = s->signedIn ? Player{"Local Player", "local-0001"} : Player{};
        Debug(std::string("sign-in answered: ") + ToString(status));
        done(status, s->player);
    });
}

void RequestServerSideAccess(bool forceRefreshToken, std::function<void(const std::string&)> done) {
    if (!State() || !done) return;
    Later(sandbox::Config().games.answerSeconds, [done, forceRefreshToken] {
        ServiceState* s = State();
        if (!s) return;
        if (!s->signedIn) {
            // An empty code is how the caller learns that nobody is signed in.
            done("");
            return;
        }
        // A fresh one-time code per request (always fresh here, refresh asked or not).
        (void)forceRefreshToken;
        // The seed depends only on the request count, so each engine gives the same series of
        // codes. The product is unsigned and wraps at 2^32: the first request seeds with
        // 2654435761, the second with 1013904226.
        std::mt19937 gen(static_cast<uint32_t>(++s->codes * 2654435761u));
        std::string code = "4/sandbox-";
        // 16 divides the generator's 2^32 range evenly, so each hex digit is equally likely.
        for (int i = 0; i < 24; ++i) code += "0123456789abcdef"[gen() % 16];
        done(code);
    });
}

void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done) {
    ServiceState* s = State();
    if (!s) return;
    s->reported.push_back(achievementId);
    // Decided at the time of the call, unlike the sign-in result: activating during the wait
    // doesn't rescue a report already made. An empty id fails too, though it has been listed
    // above.
    const bool ok = sandbox::Config().games.reportsSucceed && s->active && !achievementId.empty();
    Later(sandbox::Config().games.answerSeconds, [achievementId, progress, ok, done] {
        // Only successful reports reach the file, and only once the delay is over.
        if (ok) Append(achievementId, progress);
        if (done) done(ok);
    });
}

std::vector<std::string> ReportedAchievements() {
    auto* s = State();
    return s ? s->reported : std::vector<std::string>{};
}

}  // namespace lumen::games_service
