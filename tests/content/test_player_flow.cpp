// The game as a player meets it: the shipped binary driven through its menus by taps on named
// buttons (and drags on the table), read back through the trace and the stored keys. Pausing,
// hearts, leaving a rolling shot, a level played on its own, the endless run's replay and the
// star clock under an advertisement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CoreGameplay/save/SaveManager.h"
#include "content/endless_run.h"
#include "game/levels/LevelData.h"
#include "sim/aim_tips.h"
#include "platform/prefs.h"

namespace fs = std::filesystem;
using namespace lumen;

namespace {

// Level 0 (level_01.json): at 19 degrees the golden ball drops 1.78 s after the strike; at 180
// the table comes to rest without it 4.37 s after. Star thresholds 5, 8 and 12 s.
constexpr const char* kSlowWin = "19";
constexpr double kSlowWinSeconds = 1.783;
constexpr const char* kLoss = "180";

struct Keys {
    std::vector<std::pair<std::string_view, int>> ints;
};


struct Played {
    int code = -1;
    std::string out;
    fs::path data;

    /// Game time of the first trace line "] <line>" at or after `from`, or nullopt.
    std::optional<double> At(const std::string& line, double from = 0) const {
        size_t pos = 0;
        while ((pos = out.find("] " + line, pos)) != std::string::npos) {
            const size_t open = out.rfind('[', pos);
            const double t = std::stod(out.substr(open + 1, pos - open - 1));
            const size_t end = pos + 2 + line.size();
            if (t >= from && (end >= out.size() || out[end] == '\n')) return t;
            ++pos;
        }
        return std::nullopt;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (size_t pos = 0; (pos = out.find(text, pos)) != std::string::npos; ++pos) ++n;
        return n;
    }
    /// A stored whole number, or `missing` when the key is not stored.
    int Stored(std::string_view key, int missing = -1) const {
        std::string error;
        const auto store = PreferenceStore::OpenReadOnly(data / "prefs.sqlite3", error);
        return store && store->HasKey(key) ? store->GetInt(key) : missing;
    }
};

// Plays `script` for `seconds` of game time from a fresh data folder seeded with `keys`.
// With `keepData` the folder of an earlier run of that name is played on as it was left.
Played Play(const std::string& name, const std::string& script, double seconds, const std::string& args = "",
            const Keys& keys = {}, bool keepData = false) {
    Played run;
    std::string folder = name;
    for (char& ch : folder)
        if (ch == ' ') ch = '-';
    run.data = fs::temp_directory_path() / ("lumen-flow-" + std::to_string(getpid()) + "-" + folder);
    if (!keepData) fs::remove_all(run.data);
    fs::create_directories(run.data);
    if (!keys.ints.empty()) {
        PreferenceStore store(run.data / "prefs.sqlite3");
        for (const auto& [key, value] : keys.ints) store.SetInt(key, value);
    }
    const fs::path file = run.data / "script.json";
    std::ofstream(file) << script;
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-drift --headless --trace --seconds " +
                            std::to_string(seconds) + " --script " + file.string() + " --data-dir " + run.data.string() +
                            " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 512> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe)) run.out += buf.data();
    const int status = pipe ? pclose(pipe) : -1;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Tap(double t, const std::string& target) {
    return R"({"t": )" + std::to_string(t) + R"(, "action": "tap", "target": ")" + target + R"("})";
}

std::string Script(const std::vector<std::string>& events) {
    std::string s = "[";
    for (size_t i = 0; i < events.size(); ++i) s += (i ? ", " : "") + events[i];
    return s + "]";
}

// A drag on level 0's table that turns the stick from its resting 0 degrees to 35 (a win in
// 1.4 s) and lets go: pressed below the cue ball, moved anticlockwise around it.
std::vector<std::string> AimAndShoot35(double t) {
    constexpr double cx = 709, cy = 584, r = 400, pi = 3.14159265358979;
    auto at = [&](double deg, const char* action, double when) {
        const double a = deg * pi / 180;
        return R"({"t": )" + std::to_string(when) + R"(, "action": ")" + action + R"(", "x": )" +
               std::to_string(cx + r * std::cos(a)) + R"(, "y": )" + std::to_string(cy - r * std::sin(a)) + "}";
    };
    std::vector<std::string> events{at(-90, "down", t)};
    for (int i = 1; i <= 10; ++i) events.push_back(at(-90 + 3.5 * i, "move", t + 0.05 * i));
    events.push_back(at(-55, "up", t + 1.0));
    return events;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PauseTest, APauseWhileTheBallsRollHoldsTheShotAndContinueFinishesItOnTheSameTable) {
    // The shot leaves at 5 s; the pause button is tapped while it rolls, continue 2.7 s later.
    const Played run = Play("pause", Script({Tap(2.8, "StartButton"), Tap(5.3, "PauseButton"), Tap(8.0, "ContinueButton")}),
                         14, std::string("--shot ") + kSlowWin + " --release 5");
    ASSERT_EQ(run.code, 0) << run.out;
    const auto pause = run.At("click PauseButton"), resume = run.At("click ContinueButton"), win = run.At("win level 0");
    ASSERT_TRUE(pause && resume && win) << run.out;
    EXPECT_GT(*win, *resume) << "nothing is decided under the pause menu\n" << run.out;
    // The table stood still for exactly the pause: the shot took its own time of play.
    EXPECT_NEAR((*pause - 5.0) + (*win - *resume), kSlowWinSeconds, 0.05) << run.out;
    EXPECT_FALSE(run.At("show LoadingScreen", *pause).has_value() && *run.At("show LoadingScreen", *pause) < *win)
        << "continue goes back to the same table, it does not load it again\n" << run.out;
    EXPECT_TRUE(run.At("enter LevelCompleteState", *win)) << run.out;
    EXPECT_EQ(run.Stored(SaveManager::k_LevelProgress), 1) << "the win counts";
    EXPECT_EQ(run.Stored("LevelStars0"), 3) << "the pause is not play time";
    EXPECT_EQ(run.Stored(SaveManager::k_Hearts), 5);
}

TEST(HeartsTest, WithoutAHeartEveryWayIntoALevelOpensTheHeartsWindow) {
    const struct {
        const char* name;
        std::vector<std::string> taps;
    } cases[] = {
        {"play", {Tap(2.8, "StartButton")}},
        {"endless", {Tap(2.8, "EndlessStartButton")}},
        {"daily", {Tap(2.8, "DailyButton")}},
        {"level button", {Tap(2.8, "LevelSelectButton"), Tap(4.3, "Level1")}},
        {"quick play", {Tap(2.8, "LevelSelectButton"), Tap(4.3, "QuickPlayButton")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> taps = c.taps;
        taps.push_back(Tap(6.5, "BackButton"));  // the hearts window's
        const Played run = Play(std::string("noheart-") + c.name, Script(taps), 8.5, "", {{{SaveManager::k_Hearts, 0}}});
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_TRUE(run.At("show HeartsCountControler")) << run.out;
        EXPECT_FALSE(run.At("enter GamePlayState")) << run.out;
        EXPECT_FALSE(run.At("enter LoadSceneState")) << run.out;
    }
}

TEST(HeartsTest, TheLastHeartLostStopsTheCardsReplayAndItsPlayAgain) {
    // One heart, a losing shot: the card takes the heart, and neither its own replay nor its
    // (greyed) play-again button starts the level; its own replay opens the hearts window.
    const Played run = Play("lastheart", Script({Tap(2.8, "StartButton"), Tap(13.5, "BackButton"), Tap(15.5, "PlayAgainButton")}),
                         18, std::string("--shot ") + kLoss + " --release 5", {{{SaveManager::k_Hearts, 1}}});
    ASSERT_EQ(run.code, 0) << run.out;
    const auto card = run.At("show GameOverScreen");
    ASSERT_TRUE(card) << run.out;
    EXPECT_TRUE(run.At("show HeartsCountControler", *card)) << "the card's own replay asks for a heart\n" << run.out;
    EXPECT_EQ(run.Count("] enter GamePlayState"), 1) << run.out;
    EXPECT_EQ(run.Count("] show HeartsCountControler"), 1)
        << "back from the hearts window the card waits, and its greyed play again does nothing\n" << run.out;
    EXPECT_TRUE(run.At("show GameOverScreen", 13.5)) << run.out;
    EXPECT_EQ(run.Stored(SaveManager::k_Hearts), 0);
}

TEST(HeartsTest, LeavingAfterTheShotCostsTheHeartALossWouldAndBeforeItNothing) {
    const struct {
        const char* name;
        const char* button;
        bool shot;
        int heartsAfter;
        bool lossCard;
    } cases[] = {
        {"back before", "BackButton", false, 5, false},   {"back rolling", "BackButton", true, 4, false},
        {"restart before", "RestartButton", false, 5, false}, {"restart rolling", "RestartButton", true, 4, true},
        {"pause quit rolling", "QuitButton", true, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> taps{Tap(2.8, "StartButton")};
        if (std::string(c.button) == "QuitButton") taps.push_back(Tap(5.3, "PauseButton"));
        taps.push_back(Tap(std::string(c.button) == "QuitButton" ? 6.5 : 5.3, c.button));
        const Played run = Play(std::string("leave-") + c.name, Script(taps), 10,
                             c.shot ? std::string("--shot ") + kLoss + " --release 5" : "");
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(run.Stored(SaveManager::k_Hearts, 5), c.heartsAfter) << run.out;
        EXPECT_EQ(run.At("show GameOverScreen").has_value(), c.lossCard) << run.out;
        if (c.shot) {
            EXPECT_EQ(run.Stored(SaveManager::k_LevelWinStreak, 0), 0);
        }
    }
}

TEST(LevelOnItsOwnTest, PauseRestartAndBackWorkAndAWinKeepsItsStarsUnderItsOwnNumber) {
    const Played buttons = Play("own-buttons",
                             Script({Tap(1.0, "PauseButton"), Tap(2.5, "ContinueButton"), Tap(4.0, "RestartButton"),
                                     Tap(6.5, "BackButton")}),
                             10, "--level 2");
    ASSERT_EQ(buttons.code, 0) << buttons.out;
    const auto pause = buttons.At("show PauseMenu"), hud = buttons.At("show Hud", 2.5);
    ASSERT_TRUE(pause && hud) << buttons.out;
    EXPECT_TRUE(buttons.At("show Hud", 4.0)) << "restart lays the table again\n" << buttons.out;
    EXPECT_TRUE(buttons.At("enter MainMenuState", 6.5)) << "back leads to the menus\n" << buttons.out;

    // Level 2 (level_03.json) wins at the angle its tip names.
    const auto parsed = levels::LoadLevelFile(LUMEN_ASSETS_DIR "/levels/level_03.json");
    ASSERT_TRUE(parsed.level) << parsed.error;
    const auto tip = solver::ParseAimTip(*parsed.level, parsed.level->tips);
    ASSERT_TRUE(tip && !tip->phase) << "a still table whose tip names an angle";
    const Played win = Play("own-win", "[]", 3, "--level 2 --shot " + std::to_string(tip->angle) + " --release 1");
    ASSERT_EQ(win.code, 0) << win.out;
    ASSERT_TRUE(win.At("win level 2")) << win.out;
    EXPECT_EQ(win.Stored("LevelStars2"), 3);
    EXPECT_EQ(win.Stored("LevelStars0"), -1) << "nothing under level 0";
}

TEST(EndlessCardTest, RestartOnTheCompleteCardReplaysTheWonTableAndNextMovesOn) {
    constexpr int kSeed = 7;
    const levels::GeneratedTable first = content::EndlessTable(kSeed, 0);
    const auto tip = solver::ParseAimTip(first.level, first.level.tips);
    ASSERT_TRUE(tip) << "the run's tables carry a winning aim";
    const std::string shot = "--seed " + std::to_string(kSeed) + " --shot " + std::to_string(tip->angle) + " --release 5";
    for (const char* button : {"RestartButton", "NextButton"}) {
        SCOPED_TRACE(button);
        // The card's moment is read from a first run, then the button is tapped in a second.
        const Played probe = Play("endless-probe", Script({Tap(2.8, "EndlessStartButton")}), 9, shot);
        const auto card = probe.At("show LevelCompleteScreen");
        ASSERT_TRUE(card) << probe.out;
        const Played play = Play(std::string("endless-") + button,
                              Script({Tap(2.8, "EndlessStartButton"), Tap(*card + 0.1, button)}), *card + 3, shot);
        ASSERT_EQ(play.code, 0) << play.out;
        EXPECT_EQ(play.Count("Endless run: seed 7, table 1\n"), std::string(button) == "RestartButton" ? 2 : 1) << play.out;
        EXPECT_EQ(play.Count("Endless run: seed 7, table 2\n"), std::string(button) == "NextButton" ? 1 : 0) << play.out;
    }
}

TEST(StarClockTest, AnAdvertisementAndTheLoadingAreNoPlayTime) {
    // A first try lost after the ads' first interval loads an interstitial; the card's replay
    // starts the level again under it. A shot at the first moment of play earns 3 stars, with
    // the advertisement (6 s) as without.
    for (const bool ad : {true, false}) {
        SCOPED_TRACE(ad ? "with the advertisement" : "without");
        const double firstMoment = ad ? 137.0 : 133.1;  // the ad closes at 136.7; the HUD shows at 133.0
        const Played run = Play(std::string("stars-") + (ad ? "ad" : "none"),
                             Script(Join({Tap(2.8, "StartButton")}, AimAndShoot35(firstMoment))), firstMoment + 4,
                             std::string("--shot ") + kLoss + " --release 125 --sandbox ads.autoCloseSeconds=6" +
                                 " --sandbox ads.interstitialFill=" + (ad ? "1" : "0"),
                             {{{SaveManager::k_UnlockedLevel, 8}, {SaveManager::k_LevelProgress, 0}}});
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(run.At("overlay interstitial closed").has_value(), ad) << run.out;
        ASSERT_TRUE(run.At("win level 0", 130)) << run.out;
        EXPECT_EQ(run.Stored("LevelStars0"), 3) << run.out;
    }
}

}  // namespace

namespace {

TEST(NoAdsTest, BoughtOnceItIsOwnedFromTheNextStartAndCannotBeBoughtAgain) {
    const std::string script = Script({Tap(2.8, "SettingsButton"), Tap(4.3, "IAPButton")});
    const std::string answers = "--sandbox store.autoAnswer=confirm --sandbox dialog.autoPressSeconds=1";
    const Played bought = Play("noads", script, 9, answers);
    ASSERT_EQ(bought.code, 0) << bought.out;
    EXPECT_EQ(bought.Count("] overlay store purchase shown"), 1) << bought.out;
    EXPECT_EQ(bought.Count("] overlay dialog shown"), 2) << "processing, then the thanks\n" << bought.out;
    EXPECT_EQ(bought.Stored(SaveManager::k_NoAds), 1);

    // The game again on the same store account with its own saved data gone (a new install):
    // the store says what is owned at start, and the settings do not sell it again.
    fs::remove(bought.data / "prefs.sqlite3");
    const Played again = Play("noads", script, 8, answers, {}, true);
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.Stored(SaveManager::k_NoAds), 1) << "owned from the start, without a restore\n" << again.out;
    EXPECT_EQ(again.Count("] overlay store purchase shown"), 0) << again.out;
}

}  // namespace

namespace {

TEST(MenuPagesTest, TheHomeScreenPagesByItsTabsAndBySwipe) {
    // The progress tab slides the play page away: PLAY is out of reach until a swipe brings it back.
    const Played away = Play("pages-away", Script({Tap(3.0, "MenuTab2"), Tap(5.0, "StartButton")}), 6);
    EXPECT_EQ(away.code, 2) << away.out;
    EXPECT_NE(away.out.find("no active object called \"StartButton\""), std::string::npos) << away.out;

    const std::string swipeBack = R"({"t": 5.0, "action": "down", "x": 200, "y": 900},
        {"t": 5.05, "action": "move", "x": 300, "y": 900}, {"t": 5.1, "action": "move", "x": 450, "y": 900},
        {"t": 5.15, "action": "move", "x": 600, "y": 900}, {"t": 5.2, "action": "move", "x": 750, "y": 900},
        {"t": 5.25, "action": "up", "x": 750, "y": 900})";
    const Played back = Play("pages-back", Script({Tap(3.0, "MenuTab2"), swipeBack, Tap(7.0, "StartButton")}), 9);
    ASSERT_EQ(back.code, 0) << back.out;
    EXPECT_TRUE(back.At("enter GamePlayState", 7.0)) << back.out;

    const Played tabs = Play("pages-tabs", Script({Tap(3.0, "MenuTab2"), Tap(4.5, "MenuTab1"), Tap(6.0, "StartButton")}), 8);
    ASSERT_EQ(tabs.code, 0) << tabs.out;
    EXPECT_TRUE(tabs.At("enter GamePlayState", 6.0)) << tabs.out;
}

}  // namespace

namespace {

TEST(SettingsTest, TheRateButtonSaysOnceThatTheStorePageIsNotHereAndTheLeaderboardSignsIn) {
    const Played run = Play("settings-links",
                            Script({Tap(2.8, "SettingsButton"), Tap(4.3, "RateButton"), Tap(5.3, "RateButton"),
                                    Tap(6.3, "LeaderboardButton")}),
                            8);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.Count("] click RateButton"), 2) << run.out;
    EXPECT_EQ(run.Count("Settings: the store page cannot be opened here"), 1) << run.out;
    EXPECT_EQ(run.Count("Login Started"), 1) << "the explicit sign-in, beside the one at start\n" << run.out;
    EXPECT_EQ(run.Count("Login with Google Play games successful."), 1) << run.out;
}

}  // namespace

namespace {

TEST(LevelCompleteCardTest, TheStarsAreHeldInSightAndATapOnTheCardMovesOnAtOnce) {
    const std::string shot = "--shot 30 --release 5";  // level 0 won in 0.4 s: three stars
    const Played waits = Play("card-waits", Script({Tap(2.8, "StartButton")}), 11, shot);
    ASSERT_EQ(waits.code, 0) << waits.out;
    const auto shown = waits.At("show LevelCompleteScreen");
    ASSERT_TRUE(shown) << waits.out;
    const auto left = waits.At("show LoadingScreen", *shown);
    ASSERT_TRUE(left) << waits.out;
    EXPECT_GT(*left - *shown, 2.8) << "the card stays while its stars light and then a second more\n" << waits.out;

    const std::string tapOnCard = R"({"t": 7.0, "action": "down", "x": 540, "y": 300},
        {"t": 7.05, "action": "up", "x": 540, "y": 300})";
    const Played hurried = Play("card-tap", Script({Tap(2.8, "StartButton"), tapOnCard}), 11, shot);
    ASSERT_EQ(hurried.code, 0) << hurried.out;
    const auto hurriedLeft = hurried.At("show LoadingScreen", *shown);
    ASSERT_TRUE(hurriedLeft) << hurried.out;
    EXPECT_LT(*hurriedLeft, 7.6) << "a tap skips the wait\n" << hurried.out;
    EXPECT_EQ(hurried.Stored(SaveManager::k_CurrentLevel), 1) << "and moves on to the next level";
    EXPECT_EQ(hurried.Stored("LevelStars0"), 3);
}

}  // namespace
