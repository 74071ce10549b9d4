// The stand-in SDKs' configuration: the file, NAME=VALUE settings over it, and errors that name
// the bad setting. Also the command line that carries them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/runner/command_line.h"
#include "platform/sandbox/sandbox.h"

using namespace lumen;

// Settings are laid over the file: interstitialFill is 0.25 in the JSON and 0 in the settings, and
// 0 must win, while seed and owned, which no setting touches, keep the file's values. The rest
// checks that each kind of mistake is named in the error.
TEST(SandboxConfigTest, SettingsOverrideTheFileAndBadOnesAreNamed) {
    const auto ok = sandbox::ParseConfig(R"({"seed": 7, "ads": {"interstitialFill": 0.25}, "store": {"owned": ["x"]}})",
                                         "sandbox.json", {"ads.interstitialFill=0", "store.purchaseFailure=PaymentDeclined",
                                                          "games.signIn=Canceled", "ads.initFails=true"});
    // Stops the test on failure, as the values below mean nothing unless the parse succeeded.
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.config.seed, 7u);
    EXPECT_EQ(ok.config.ads.interstitialFill, 0);
    EXPECT_TRUE(ok.config.ads.initFails);
    EXPECT_EQ(ok.config.store.purchaseFailure, "PaymentDeclined");
    EXPECT_EQ(ok.config.store.owned, std::vector<std::string>{"x"});
    EXPECT_EQ(ok.config.games.signIn, "Canceled");

    // Each row holds one mistake, in the JSON or in a setting, and `error` is only a part of the
    // message that must come back.
    struct Case {
        const char* json;
        std::vector<std::string> settings;
        const char* error;
    } cases[] = {
        {"[1]", {}, "sandbox.json: not a JSON object"},
        {"{", {}, "sandbox.json: not valid JSON"},
        {R"({"ads": {"fill": 1}})", {}, "unknown setting ads.fill"},
        {R"({"ads": {"interstitialFill": 2}})", {}, "bad value for ads.interstitialFill: 2"},
        {R"({"ads": {"loadSeconds": "1"}})", {}, "bad value for ads.loadSeconds"},
        {"", {"games.signIn=Maybe"}, "bad value for games.signIn"},
        {"", {"store.initFailure=Broken"}, "bad value for store.initFailure"},
        {"", {"noequals"}, "expected NAME=VALUE"},
    };
    for (const Case& c : cases) {
        const auto r = sandbox::ParseConfig(c.json, "sandbox.json", c.settings);
        // A mistake that went unnoticed fails here too: an empty error does not contain the
        // expected text.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.json << " gave: " << r.error;
    }
    // The flag says whether the file is required, so the same missing path fails with true and
    // passes with false. It excuses only absence: a folder at that path is an error either way, as
    // AFolderIsNotAConfiguration checks.
    EXPECT_FALSE(sandbox::LoadConfig("/nonexistent/sandbox.json", true, {}).ok()) << "a named file must exist";
    EXPECT_TRUE(sandbox::LoadConfig("/nonexistent/sandbox.json", false, {}).ok()) << "the data folder's is optional";
}

// Hostile configurations: bytes that are not UTF-8, nesting far past what a config has, huge
// values and numbers out of range. Each gives one short line, whatever it quotes.
TEST(SandboxConfigTest, HostileInputGivesOneShortLine) {
    // Both texts close every bracket they open, so they are well-formed JSON and only their depth
    // can be the reason to refuse them.
    std::string objects, lists;
    for (int i = 0; i < 20000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(20000, '}');
    lists = "{\"store\": {\"owned\": " + std::string(100000, '[') + std::string(100000, ']') + "}}";
    // 52,428,800 bytes, far over the 1 MiB limit on a file.
    const std::string huge(50u << 20, 'x');
    // 614,400 bytes against a limit of 1,048,576: it gets past the size check, so the message
    // about the value itself has to cut the quote short.
    const std::string big(600u << 10, 'y');  // under the size limit, far over a quoted value
    // `what` names the row in a failure, since the input can run to megabytes or hold unprintable
    // bytes. Expected texts show the escaped form: "\\xff" is four plain characters, not the byte.
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> settings;
        const char* error;
    } cases[] = {
        {"bytes that are not UTF-8", "", {"store.currency=\xff\xfe"}, "\"\\xff\\xfe\""},
        {"not UTF-8 in the file", "{\"store\": {\"currency\": \"\xff\xfe\"}}", {}, "not valid JSON"},
        {"a newline in a value", "", {"games.signIn=Suc\ncess"}, "\"Suc\\ncess\""},
        {"a newline in a name", "", {"ads.x\ny=1"}, "unknown setting ads.x\\ny"},
        {"objects 20,000 deep", objects, {}, "nested more than 8"},
        {"a list 100,000 deep", lists, {}, "nested more than 8"},
        {"a list 100,000 deep as a setting", "", {"store.owned=" + std::string(100000, '[') + std::string(100000, ']')},
         "bad value for store.owned"},
        {"a 50 MB file", "{\"store\": {\"currency\": \"" + huge + "\"}}", {}, "larger than 1 MiB"},
        {"a 50 MB setting", "", {"store.currency=" + huge}, "bad value for store.currency: \"xxx"},
        {"a long bad string", "{\"store\": {\"currency\": \"" + big + "\"}}", {}, "bad value for store.currency: \"yyy"},
        {"a list of numbers", R"({"store": {"owned": [1, 2]}})", {}, "bad value for store.owned: a list of 2"},
        {"seconds past an int", "", {"ads.rewardedSeconds=2147483648"}, "bad value for ads.rewardedSeconds: 2147483648 (expected a number of seconds from 0 to 86400)"},
        {"seconds past a day", R"({"dialog": {"autoPressSeconds": 86401}})", {}, "bad value for dialog.autoPressSeconds"},
        {"seconds beyond a double", R"({"ads": {"loadSeconds": 1e400}})", {}, "not valid JSON"},
        {"negative seconds", "", {"store.purchaseSeconds=-1"}, "bad value for store.purchaseSeconds"},
        {"a seed past 32 bits", "", {"seed=4294967296"}, "bad value for seed"},
    };
    for (const Case& c : cases) {
        const auto r = sandbox::ParseConfig(c.json, "sandbox.json", c.settings);
        // The cut at 500 characters keeps the test's own output readable should an error ever
        // quote a huge input whole.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << " gave: " << r.error.substr(0, 500);
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what;
        EXPECT_LE(r.error.size(), 300u) << c.what;
    }
    // The largest values still accepted: 86400 seconds is one day, and 4294967295 is one below the
    // seed refused in the table.
    const auto edge = sandbox::ParseConfig("", "sandbox.json", {"ads.rewardedSeconds=86400", "seed=4294967295"});
    EXPECT_TRUE(edge.ok()) << edge.error;
    EXPECT_EQ(edge.config.ads.rewardedSeconds, 86400);
}

// A folder where a configuration file belongs is named, not read as an empty file.
TEST(SandboxConfigTest, AFolderIsNotAConfiguration) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lumen-sandbox-folder-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Both values, because an optional file may be absent but not be a folder.
    for (bool required : {true, false}) {
        const auto r = sandbox::LoadConfig(dir, required, {});
        EXPECT_NE(r.error.find(dir.string() + ": it is a folder"), std::string::npos) << r.error;
    }
    // Reached even after a failed check, since EXPECT, unlike ASSERT, lets the test go on to clean
    // up.
    std::filesystem::remove_all(dir);
}

// --sandbox may be repeated, and its values are kept as unsplit NAME=VALUE text in the order
// given, even with another flag between them.
TEST(SandboxConfigTest, TheCommandLineCollectsSandboxSettingsInOrder) {
    const auto r = app::ParseCommandLine({"--sandbox", "ads.interstitialFill=0", "--sandbox-config", "my.json", "--sandbox",
                                          "store.autoAnswer=confirm"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.line.sandboxConfig, "my.json");
    EXPECT_EQ(r.line.sandboxSettings, (std::vector<std::string>{"ads.interstitialFill=0", "store.autoAnswer=confirm"}));
    // An equals sign alone is not enough: a setting with no name is refused while the command line
    // is read.
    EXPECT_NE(app::ParseCommandLine({"--sandbox", "=1"}).error.find("--sandbox"), std::string::npos);
    // The flag comes last, so there is no argument left for it to take as its file.
    EXPECT_NE(app::ParseCommandLine({"--sandbox-config"}).error.find("missing value"), std::string::npos);
}
