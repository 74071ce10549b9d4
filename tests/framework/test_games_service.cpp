// The games service: sign-in answers, the explicit login's authorization code, and achievement
// reports by their configured console identifiers, answered later and never deduplicated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CoreGameplay/services/GPGSIds_Android.h"
#include "CoreGameplay/services/GooglePlayGame.h"
#include "platform/engine.h"
#include "platform/games_service.h"
#include "platform/log.h"
#include "platform/sandbox/sandbox.h"
#include "tests/support/frames.h"
#include "tests/support/log_capture.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

// Drives the GooglePlayGame component against the sandboxed games service and judges it mostly by
// what it logs. Each test creates its own engine, sets the sandbox's answers where the defaults
// will not do, then makes a request. Answers arrive on later frames, so Run has to be called
// between a request and the check of its result. The log capture belongs to the fixture and
// outlives the engines made inside a test, which is why lines are cleared where cases share it.
struct GamesServiceTest : ::testing::Test {
    support::LogCapture captured;
    std::vector<std::string>& lines = captured.lines;
    static void Run(double seconds) { support::RunFrames(seconds); }
    int Count(const std::string& line) const { return captured.Count(line); }
    bool Mentions(const std::string& part) const {
        return captured.Mentions(part);
    }
};

TEST_F(GamesServiceTest, SignInAtCreationLogsTheAnswerOrTheStatusName) {
    struct Case {
        const char* configured;
        const char* line;
    } cases[] = {
        {"Success", "Authenticated. Hello, Local Player (local-0001)"},
        {"Canceled", "*** Failed to authenticate with Canceled"},
        {"InternalError", "*** Failed to authenticate with InternalError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        Engine engine;
        lines.clear();
        sandbox::SandboxConfig config;
        config.games.signIn = c.configured;
        // Has to come before the component is created, as creation itself starts the sign-in.
        sandbox::Configure(config);
        CreateObject("GooglePlayGame").AddComponent<GooglePlayGame>();
        // Without its first letter the word matches both "Authenticated" and "authenticate with",
        // so neither answer can slip past.
        EXPECT_FALSE(Mentions("uthenticate")) << "the answer comes later";
        Run(1);
        EXPECT_EQ(Count(c.line), 1);
    }
}

TEST_F(GamesServiceTest, TheExplicitLoginKeepsAFreshCodeOutOfTheLog) {
    Engine engine;
    auto& games = CreateObject("GooglePlayGame").AddComponent<GooglePlayGame>();
    // Lets the sign-in begun at creation finish, so it does not mix with the explicit login.
    Run(1);
    games.LoginGooglePlayGames();
    Run(1);
    EXPECT_EQ(Count("Login with Google Play games successful."), 1);
    // Stops here on an empty code, for which the log check below would prove nothing.
    ASSERT_FALSE(games.Token.empty());
    EXPECT_FALSE(Mentions(games.Token));
    // A copy, because the next login overwrites Token.
    const std::string first = games.Token;
    games.LoginGooglePlayGames();
    Run(1);
    EXPECT_NE(games.Token, first) << "each login replaces the code";

    sandbox::SandboxConfig refused;
    refused.games.signIn = "Canceled";
    // Applied while the engine runs; the login that follows is answered by the new configuration.
    sandbox::Configure(refused);
    games.LoginGooglePlayGames();
    Run(1);
    EXPECT_EQ(Count("Login Unsuccessful"), 1);
    EXPECT_EQ(games.Error, "Failed to retrieve Google play games authorization code");
}

TEST_F(GamesServiceTest, EveryQualifyingWinReportsAgainAndAnsweredReportsAreAppendedToTheFile) {
    const fs::path data = fs::temp_directory_path() / ("lumen-games-service-test-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    {
        // The block ends the engine before the file is read back.
        EngineOptions options;
        options.dataDir = data;
        Engine engine(options);
        auto& games = CreateObject("GooglePlayGame").AddComponent<GooglePlayGame>();
        // Reports use the console identifier looked up from the achievement's constant. The next
        // two checks pin its shape, so passing the constant straight through would be noticed.
        const std::string id = GPGSIds_Android::ConsoleId(GPGSIds_Android::achievement_first_strike);
        EXPECT_EQ(id.size(), 18u);
        EXPECT_EQ(id.rfind("CgkI", 0), 0u);
        games.DoAchievementUnlock(id);
        games.DoAchievementUnlock(id);  // the next win: no memory of the first report
        EXPECT_EQ(Count("Achivement Unlocked - " + id), 0) << "answered later";
        Run(1);
        EXPECT_EQ(Count("Achivement Unlocked - " + id), 2);
        EXPECT_EQ(games_service::ReportedAchievements(), (std::vector<std::string>{id, id}));

        sandbox::SandboxConfig down;
        // The third report fails. It is logged but adds no row, hence two rows for three reports.
        down.games.reportsSucceed = false;
        sandbox::Configure(down);
        games.DoAchievementUnlock(id);
        Run(1);
        EXPECT_EQ(Count("Achievement Failed to unlock - " + id), 1);
    }
    std::ifstream file(data / "achievements.jsonl");
    std::vector<std::string> rows;
    for (std::string row; std::getline(file, row);) rows.push_back(row);
    // Cleaned up before the ASSERT, which would leave the test early; the rows are already in
    // memory.
    fs::remove_all(data);
    ASSERT_EQ(rows.size(), 2u) << "only answered reports are written";
    EXPECT_NE(rows[0].find(R"("progress":100.0)"), std::string::npos) << rows[0];
}

TEST_F(GamesServiceTest, AnAnswerAfterTheManagerIsGoneIsDropped) {
    Engine engine;
    auto& games = CreateObject("GooglePlayGame").AddComponent<GooglePlayGame>();
    // Destroyed before a single frame has run, so the sign-in is still waiting for its answer.
    Destroy(games.gameObject());
    Run(1);
    EXPECT_FALSE(Mentions("Authenticated"));
    EXPECT_TRUE(Mentions("Sign-in answer dropped"));
    EXPECT_EQ(GPGSIds_Android::ConsoleId("achievement_unknown"), "");
}

}  // namespace
