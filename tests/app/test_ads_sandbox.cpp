// The stand-in SDKs' configuration: the file, NAME=VALUE settings over it, and errors that name
// the bad setting. Also the command line that carries them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/command_line.h"
#include "platform/sandbox/sandbox.h"

using namespace lumen;

TEST(SandboxConfigTest, SettingsOverrideTheFileAndBadOnesAreNamed) {
    const auto ok = sandbox::ParseConfig(R"({"seed": 7, "ads": {"interstitialFill": 0.25}, "store": {"owned": ["x"]}})",
                                         "sandbox.json", {"ads.interstitialFill=0", "store.purchaseFailure=PaymentDeclined",
                                                          "games.signIn=Canceled", "ads.initFails=true"});
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.config.seed, 7u);
    EXPECT_EQ(ok.config.ads.interstitialFill, 0);
    EXPECT_TRUE(ok.config.ads.initFails);
    EXPECT_EQ(ok.config.store.purchaseFailure, "PaymentDeclined");
    EXPECT_EQ(ok.config.store.owned, std::vector<std::string>{"x"});
    EXPECT_EQ(ok.config.games.signIn, "Canceled");

    struct Case {
        const char* json;
        std::vector<std::string> settings;
        const char* error;
    } cases[] = {
        {"[1]", {}, "sandbox.json: not a JSON object"},
        {R"({"ads": {"fill": 1}})", {}, "unknown setting ads.fill"},
        {R"({"ads": {"interstitialFill": 2}})", {}, "bad value for ads.interstitialFill: 2"},
        {R"({"ads": {"loadSeconds": "1"}})", {}, "bad value for ads.loadSeconds"},
        {"", {"games.signIn=Maybe"}, "bad value for games.signIn"},
        {"", {"store.initFailure=Broken"}, "bad value for store.initFailure"},
        {"", {"noequals"}, "expected NAME=VALUE"},
    };
    for (const Case& c : cases) {
        const auto r = sandbox::ParseConfig(c.json, "sandbox.json", c.settings);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.json << " gave: " << r.error;
    }
    EXPECT_FALSE(sandbox::LoadConfig("/nonexistent/sandbox.json", true, {}).ok()) << "a named file must exist";
    EXPECT_TRUE(sandbox::LoadConfig("/nonexistent/sandbox.json", false, {}).ok()) << "the data folder's is optional";
}

TEST(SandboxConfigTest, TheCommandLineCollectsSandboxSettingsInOrder) {
    const auto r = app::ParseCommandLine({"--sandbox", "ads.interstitialFill=0", "--sandbox-config", "my.json", "--sandbox",
                                          "store.autoAnswer=confirm"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.line.sandboxConfig, "my.json");
    EXPECT_EQ(r.line.sandboxSettings, (std::vector<std::string>{"ads.interstitialFill=0", "store.autoAnswer=confirm"}));
    EXPECT_NE(app::ParseCommandLine({"--sandbox", "=1"}).error.find("--sandbox"), std::string::npos);
    EXPECT_NE(app::ParseCommandLine({"--sandbox-config"}).error.find("missing value"), std::string::npos);
}
