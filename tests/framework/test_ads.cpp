// Ads: the no-ads switch, the interstitial countdown and the level-7 rule, rewarded videos with
// and without fill, and SDK answers that must not reach a manager (destroyed, failed start).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "CoreGameplay/monetisation/AdsManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sandbox/sandbox.h"
#include "platform/ui.h"
#include "tests/support/frames.h"
#include "tests/support/log_capture.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

// Fixture for tests that drive AdsManager against the sandbox SDK inside a live engine. A test may
// first change the sandbox, then calls Start, then Run to let time pass, and judges the outcome
// from captured log lines, sent analytics events and the objects on screen. Settings that concern
// the SDK's start have to be in place before Start.
struct AdsTest : ::testing::Test {
    // Declared first, so the engine exists before the constructor body uses the preferences and
    // the sandbox, and it outlives the log capture on teardown.
    Engine engine;
    support::LogCapture captured;
    std::vector<std::string>& lines = captured.lines;
    sandbox::SandboxConfig base;  // quick answers, short videos

    AdsTest() {
        // Starts from empty preferences, so nothing an earlier test stored can change the outcome.
        Prefs().DeleteAll();
        // Answers after 0.1 s fit well inside the 0.5 s that Start runs. A rewarded video of 1 s
        // lets a test close one after 0.5 s or watch it out in 1.5 s.
        base.ads.initSeconds = 0.1;
        base.ads.loadSeconds = 0.1;
        base.ads.rewardedSeconds = 1;
        sandbox::Configure(base);
    }
    /// The base configuration with one change, on the current engine.
    void Configure(void (*change)(sandbox::SandboxConfig&)) {
        // Changes a copy, so base keeps the constructor's values and two calls do not add up.
        sandbox::SandboxConfig c = base;
        change(c);
        sandbox::Configure(c);
    }
    AdsManager& Start() {
        auto& ads = CreateObject("AdsManager").AddComponent<AdsManager>();
        // Lets the SDK's start answer arrive before the test goes on. This half second counts
        // towards the 120 s countdown, so a later Run(118) ends at 118.5 s.
        Run(0.5);
        return ads;
    }
    static void Run(double seconds) { support::RunFrames(seconds); }
    int Logged(const std::string& part) const {
        int n = 0;
        // Adds one per line that holds the text, however often it occurs within that line.
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    static int AdEvents(const char* action, const char* adType) {
        int n = 0;
        for (const std::string& line : analytics::SentEvents()) {
            const auto e = nlohmann::json::parse(line);
            // The type is compared first, so action and adType are read from ad events alone. The
            // json object is const, and its operator[] needs the key to exist.
            n += e["type"] == "ad" && e["action"] == action && e["adType"] == adType;
        }
        return n;
    }
    static bool Click(const char* button) { return support::ClickButton(button); }
    static bool AdOnScreen() { return FindObject("AdCloseButton") != nullptr; }
};

TEST_F(AdsTest, NoAdsOwnedAtStartKeepsTheSdkOffAndGivesRewardsWithoutAVideo) {
    // Set before the manager exists, so it meets the flag at its very start.
    SaveManager::SetNoAds(true);
    AdsManager& ads = Start();
    EXPECT_TRUE(ads.DissableAds);
    EXPECT_FALSE(ads.SdkStartRequested());
    EXPECT_FALSE(ads::IsInitialized());

    int rewards = 0;
    // No frame runs between this call and the check of the count, so the callback has to run
    // inside the call itself.
    EXPECT_TRUE(ads.ShowRewardedVideo([&] { ++rewards; }));
    EXPECT_EQ(rewards, 1) << "granted at once";
    EXPECT_FALSE(AdOnScreen());

    // With the 0.5 s of Start this is 130.5 s, well past the first 120 s step, so a running
    // countdown would have fallen due.
    Run(130);
    EXPECT_FALSE(ads.InterstitialDue()) << "the countdown does not run";
    ads.LoadInterstialAds();
    ads.ShowIntersitalAds();
    // Long enough for a load of 0.1 s to answer and an ad to open, had either call got through.
    Run(1);
    EXPECT_EQ(Logged("[Ads] Loading"), 0);
    EXPECT_FALSE(AdOnScreen());
}

TEST_F(AdsTest, NoAdsBoughtDuringARunStopsTheCountdownAndEveryAdAtOnce) {
    AdsManager& ads = Start();
    // Reaches 125.5 s, so an interstitial is already due when the flag is set and has to be held
    // back as well.
    Run(125);
    ASSERT_TRUE(ads.InterstitialDue());
    SaveManager::SetNoAds(true);
    EXPECT_TRUE(ads.DissableAds);
    // Compared for exact equality after 5 s, so not even one frame may move the countdown.
    const float left = ads.Interval();
    Run(5);
    EXPECT_EQ(ads.Interval(), left) << "the countdown stands still";

    ads.LoadInterstialAds();
    Run(1);
    ads.ShowIntersitalAds();
    Run(1);
    EXPECT_FALSE(AdOnScreen());
    EXPECT_EQ(AdEvents("show", "interstitial"), 0);
    int rewards = 0;
    ads.ShowRewardedVideo([&] { ++rewards; });
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(AdOnScreen()) << "the reward needs no video";
}

TEST_F(AdsTest, InterstitialsFallDueEvery120SecondsFromTheStartAndAShowClearsTheDueFlag) {
    AdsManager& ads = Start();
    Run(118);
    EXPECT_FALSE(ads.InterstitialDue());
    ads.LoadInterstialAds();  // not due: nothing is loaded
    Run(1);
    EXPECT_EQ(Logged("[Ads] Loading"), 0);

    // The clock goes from 119.5 s to 122.5 s and so crosses the 120 s step.
    Run(3);
    ASSERT_TRUE(ads.InterstitialDue());
    EXPECT_FALSE(sandbox::Busy()) << "nothing on screen, no answer on its way";
    ads.LoadInterstialAds();
    EXPECT_TRUE(sandbox::Busy()) << "the load's answer is on its way";
    Run(1);  // loaded, reported ready, shown by the ready handler
    EXPECT_TRUE(AdOnScreen());
    EXPECT_TRUE(sandbox::Busy()) << "an ad is on screen";
    EXPECT_FALSE(ads.InterstitialDue());
    EXPECT_EQ(AdEvents("show", "interstitial"), 1);
    EXPECT_TRUE(Click("AdCloseButton"));
    // Gives the SDK a few frames to take the overlay down and report the close.
    Run(0.1);
    EXPECT_FALSE(AdOnScreen());
    EXPECT_FALSE(sandbox::Busy());
    EXPECT_EQ(Logged("[Ads] I got InterstitialOnAdClosedEvent"), 1);

    // The next one falls due at the next 120 s step from the start, not 120 s after the ad.
    Run(235 - 123.6);
    // The runs so far, 0.5 + 118 + 1 + 3 + 1 + 0.1, make 123.6 s, so the clock now stands at 235
    // s. Seven more seconds reach 242 s: past the 240 s step, but less than 120 s after the ad,
    // which opened later than 122.5 s. A countdown restarted by the ad would therefore fail the
    // second check.
    EXPECT_FALSE(ads.InterstitialDue());
    Run(7);
    EXPECT_TRUE(ads.InterstitialDue());
}

TEST_F(AdsTest, ADueInterstitialWithoutFillIsRecordedAsAFailedShowAndStaysDue) {
    Configure([](sandbox::SandboxConfig& c) { c.ads.interstitialFill = 0; });
    AdsManager& ads = Start();
    Run(121);
    ads.LoadInterstialAds();
    Run(1);
    EXPECT_EQ(Logged("[Ads] I got InterstitialOnAdLoadFailed"), 1);
    ads.ShowIntersitalAds();  // the next level's start
    EXPECT_EQ(AdEvents("failedShow", "interstitial"), 1);
    // A failed show leaves the flag set, so the next attempt need not wait for another 120 s step.
    EXPECT_TRUE(ads.InterstitialDue());
    EXPECT_FALSE(AdOnScreen());
}

TEST_F(AdsTest, ARewardComesOncePerVideoWatchedToTheEndAndNeverForOneClosedEarly) {
    struct Case {
        const char* name;
        double fill;
        double watchSeconds;  // before the close button is pressed; < 0: no video opens
        int rewards;
        int shows, failedShows;
    } cases[] = {
        {"watched to the end", 1, 1.5, 1, 1, 0},
        {"closed early", 1, 0.5, 0, 1, 0},
        {"no fill", 0, -1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's engine and ends with the pass, so the event counts below start
        // afresh for each case.
        Engine engine;  // a fresh SDK per case
        Prefs().DeleteAll();
        sandbox::SandboxConfig config = base;
        config.ads.rewardedFill = c.fill;
        // Calls the sandbox directly because the fixture's Configure takes a plain function
        // pointer, and a lambda that captures c cannot become one.
        sandbox::Configure(config);
        AdsManager& ads = Start();
        int rewards = 0;
        const bool shown = ads.ShowRewardedVideo([&] { ++rewards; });
        // The return value says whether a video opens. Without fill it is false and the callback
        // must stay unused.
        EXPECT_EQ(shown, c.watchSeconds >= 0);
        if (c.watchSeconds >= 0) {
            Run(0.4);  // the SDK opens the video
            ASSERT_TRUE(AdOnScreen());
            // Closing early happens at most 0.4 + 0.5 = 0.9 s after the request, short of the 1 s
            // video; the full watch allows 1.9 s.
            Run(c.watchSeconds);
            EXPECT_TRUE(Click("AdCloseButton"));
        }
        Run(0.5);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(AdEvents("show", "rewardedVideo"), c.shows);
        EXPECT_EQ(AdEvents("failedShow", "rewardedVideo"), c.failedShows);
        // A second rewarded event for the same video is not a second reward.
        ads::Events().rewardedVideoRewarded.Invoke(ads::Placement{"DefaultRewardedVideo", "Tip", 1}, ads::AdInfo{});
        // For the early close and the missing fill the event comes with no reward earned, so the
        // count has to stay 0 there too.
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST_F(AdsTest, AnswersAfterTheManagerIsGoneOrAfterAFailedStartAreIgnored) {
    {
        AdsManager& ads = Start();
        // Asks the SDK itself, since the manager loads nothing while no interstitial is due. The
        // manager is destroyed before the 0.1 s answer comes, so its handler must no longer be
        // called.
        ads::LoadInterstitial();
        Destroy(ads.gameObject());
        Run(1);  // the SDK reports the interstitial ready to nobody
        EXPECT_EQ(Logged("I got InterstitialOnAdReadyEvent"), 0);
    }
    {
        Engine engine;
        Prefs().DeleteAll();
        Configure([](sandbox::SandboxConfig& c) { c.ads.initFails = true; });
        AdsManager& ads = Start();
        EXPECT_EQ(Logged("The ad SDK could not start"), 1);
        EXPECT_FALSE(ads.IsRewardedVideoAvailable());
        int rewards = 0;
        EXPECT_FALSE(ads.ShowRewardedVideo([&] { ++rewards; }));
        // Raised by hand with no video pending. The manager has to log it as ignored and grant
        // nothing.
        ads::Events().rewardedVideoRewarded.Invoke(ads::Placement{}, ads::AdInfo{});
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(Logged("RewardedVideoOnAdRewardedEvent ignored"), 1);
    }
}

// The whole game, headless: a saved progress at an unlocked level, the first shot after the
// first 120 s, and the trace of what follows the level's end.
std::string PlayPastTheFirstInterval(int unlocked, double fill) {
    // Named by process too: other checkouts may run the same test on this machine at once.
    const fs::path data = fs::temp_directory_path() / ("lumen-ads-test-" + std::to_string(getpid()) + "-" +
                                                       std::to_string(unlocked) + "-" + std::to_string(static_cast<int>(fill * 10)));
    fs::remove_all(data);
    {
        // The inner block closes the store before the game opens the same file in its own process.
        PreferenceStore store(data / "prefs.sqlite3");
        store.SetInt(SaveManager::k_UnlockedLevel, unlocked);
        store.SetInt(SaveManager::k_LevelProgress, 0);
    }
    const fs::path script = data / "play.json";
    {
        // The main menu's play button, once the splash has gone.
        std::ofstream out(script);
        // The stream closes at the end of its block, which flushes the script to disk before the
        // game reads it.
        out << R"([{"t": 3.0, "action": "tap", "target": "StartButton"}])";
    }
    // The tap at 3 s starts play, the shot is released at 125 s and the run ends at 136 s. An
    // interstitial closes itself after 3 s, as nobody is there to press its button.
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-drift --headless --seconds 136 --trace --data-dir " +
                            data.string() + " --script " + script.string() + " --shot 180 --release 125" +
                            " --sandbox ads.interstitialFill=" + std::to_string(fill) +
                            " --sandbox ads.autoCloseSeconds=3 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 512> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    std::ifstream analytics(data / "analytics.jsonl");
    // The analytics go after the whole trace, so a list of expected texts has to name its
    // analytics entries last, whenever the events were sent.
    out += std::string(std::istreambuf_iterator<char>(analytics), {});
    fs::remove_all(data);
    return out;
}

TEST(AdsGameTest, PastUnlockedLevelSevenALevelEndAfter120SecondsShowsAnInterstitial) {
    struct Case {
        int unlocked;
        double fill;
        bool overlay;
        std::vector<std::string> expected;  // in this order in the output
    } cases[] = {
        {7, 1, false, {"loss level 0", "enter GameOverState", "enter GamePlayState"}},
        {8, 1, true,
         {"loss level 0", "[Ads] Loading an interstitial", "InterstitialOnAdReadyEvent", "overlay interstitial shown",
          "InterstitialOnAdShowSucceededEvent", "overlay interstitial closed",
          R"("action":"show","adType":"interstitial","network":"Mediation","placement":"Interstitial-iOS")"}},
        {8, 0, false,
         {"loss level 0", "[Ads] Loading an interstitial", "[Ads] I got InterstitialOnAdLoadFailed", "enter GamePlayState",
          R"("action":"failedShow","adType":"interstitial")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked << ", fill " << c.fill);
        const std::string out = PlayPastTheFirstInterval(c.unlocked, c.fill);
        EXPECT_EQ(out.find("overlay interstitial shown") != std::string::npos, c.overlay) << out;
        size_t at = 0;
        for (const std::string& e : c.expected) {
            // The search resumes at the start of the last match, not behind it, so the same text
            // listed twice in a row would be met by one occurrence. A missing text leaves the
            // position alone, and the later ones are still looked for.
            const size_t found = out.find(e, at);
            EXPECT_NE(found, std::string::npos) << "\"" << e << "\" missing or out of order in:\n" << out;
            if (found != std::string::npos) at = found;
        }
        // Level 7 is the last one without interstitials: the due ad is not even requested. With 8
        // unlocked the load is tried.
        if (c.unlocked <= 7) {
            EXPECT_EQ(out.find("[Ads] Loading"), std::string::npos);
        }
    }
}

}  // namespace
