// Achievements are reported by their configured console identifiers, answered a frame later.
#include <gtest/gtest.h>

#include "CoreGameplay/services/GPGSIds_Android.h"
#include "CoreGameplay/services/GooglePlayGame.h"
#include "platform/engine.h"
#include "platform/games_service.h"
#include "platform/log.h"

using namespace lumen;

// The identifier is looked up from the configured name, and the same string must then appear in
// the log line and in the service's record.
TEST(GamesServiceTest, ReportsTheConfiguredIdentifierAndLogsTheAnswerLater) {
    Engine engine;
    const std::string id = GPGSIds_Android::ConsoleId(GPGSIds_Android::achievement_first_strike);
    EXPECT_EQ(id.size(), 18u);
    EXPECT_EQ(id.rfind("CgkI", 0), 0u);

    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so it has to be removed before the test
    // returns.
    log::SetSink([&](log::Level, std::string_view l) { lines.emplace_back(l); });
    log::SetQuiet(true);
    EXPECT_EQ(GPGSIds_Android::ConsoleId("achievement_unknown"), "");
    auto& service = CreateObject("service").AddComponent<GooglePlayGame>();
    service.DoAchievementUnlock(id);
    // Sampled before any frame runs, but checked only after the sink is gone.
    const bool answeredAtOnce = std::find(lines.begin(), lines.end(), "Achivement Unlocked - " + id) != lines.end();
    engine.Frame();
    engine.Frame();
    log::SetSink(nullptr);
    log::SetQuiet(false);
    EXPECT_FALSE(answeredAtOnce) << "the service answers asynchronously";
    // The spelling of the message is matched exactly, so changing it in the service breaks this
    // test.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Achivement Unlocked - " + id), lines.end());
    EXPECT_EQ(games_service::ReportedAchievements(), std::vector<std::string>{id});
}
