// Progress through a level: the stars a win earns by its time, the achievements and the win
// streak a win reports, and the tips revealed one by one.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/flow/LevelSettings.h"
#include "CoreGameplay/save/Inventory.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/services/GPGSIds_Android.h"
#include "CoreGameplay/ui/UIManager.h"
#include "CoreGameplay/screens/Hud.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/time.h"

using namespace lumen;
namespace ids = lumen::GPGSIds_Android;

namespace {

struct LevelSetup {
    std::vector<std::string> tips{};
    std::vector<float> starThresholds{};
};

// A level scene played on its own, without the state machine: a save store, the UI
// manager with the HUD, and the level's manager and inventory. Started by one frame.
class Progress {
public:
    explicit Progress(LevelSetup setup = {}) {
        log::SetQuiet(true);
        // An engine without a data folder keeps its preferences in a store of the thread, which
        // outlives it: each level here starts from an empty one.
        Prefs().DeleteAll();
        scenes::RegisterScene("test/progress", [setup](Scene&) {
            CreateObject("Save").AddComponent<SaveManager>();
            SceneObject& ui = CreateObject("UI");
            SceneObject& hud = CreateObject("Hud", &ui.transform());
            SceneObject& tips = CreateObject("TipsButton", &hud.transform());
            tips.AddComponent<Button>();
            hud.AddComponent<Hud>().m_TipsButton = Ref<ScreenButton>(tips.AddComponent<ScreenButton>());
            ui.AddComponent<UIManager>();
            SceneObject& level = CreateObject("Level");
            auto settings = std::make_shared<LevelSettings>();
            settings->Tips = setup.tips;
            level.AddComponent<LevelManager>().currentLevelSettings = settings;
            level.AddComponent<Inventory>().m_StartIntervals = setup.starThresholds;
        });
        scenes::SetActiveScene(scenes::LoadSceneNow("test/progress"));
        engine.Frame();
    }
    ~Progress() { log::SetQuiet(false); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    static LevelManager& Level() { return *LevelManager::Instance(); }
    static Inventory& Counts() { return *Inventory::Instance(); }
    static Hud& TheHud() { return *UIManager::Instance()->GetView<Hud>(); }
    /// The last object ball drops in, as a pocket reports it.
    static void Win() {
        Counts().SetBallCount(Level().TotalBallCount());
        Level().OnLevelComplete();
    }

    Engine engine;
};

TEST(StarsTest, AWinEarnsStarsByItsTimeAndOnlyAnImprovementAddsToTheTotal) {
    struct Case {
        std::vector<float> thresholds;
        float seconds;  // from the level's start to the win
        int storedBest;
        int stars;
        int totalAdded;
        int bestAfter;
    } cases[] = {
        {{10, 20, 30}, 5, 0, 3, 3, 3},  {{10, 20, 30}, 15, 0, 2, 2, 2}, {{10, 20, 30}, 25, 0, 1, 1, 1},
        {{10, 20, 30}, 30, 0, 0, 0, 0},  // a threshold met exactly costs its star
        {{10, 20, 30}, 10, 0, 2, 2, 2},  {{10, 20}, 25, 0, 3, 3, 3},      // two thresholds: no rule, 3 stars
        {{10, 20, 30}, 5, 2, 3, 1, 3},   {{10, 20, 30}, 25, 2, 1, 0, 2},
    };
    constexpr int kLevel = 4, kTotal = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thresholds.size() << " thresholds, " << c.seconds << " s, best "
                                        << c.storedBest);
        Progress p({.starThresholds = c.thresholds});
        SaveManager::SetCurrentLevel(kLevel);
        SaveManager::SaveStarCount(kLevel, c.storedBest);
        SaveManager::SetStars(kTotal);
        // Whole seconds of game time, so a threshold met exactly compares exactly.
        while (Time::GameTime() < 1.0f) p.engine.Frame();
        ASSERT_EQ(Time::GameTime(), 1.0f);
        Progress::Counts().SetLevelStartTime(Time::GameTime() - c.seconds);

        Progress::Win();
        EXPECT_TRUE(Progress::Counts().IsStarCountCompleted());
        EXPECT_EQ(Progress::Counts().StarsCount(), c.stars);
        EXPECT_EQ(SaveManager::Stars(), kTotal + c.totalAdded);
        EXPECT_EQ(SaveManager::LoadStarCount(kLevel), c.bestAfter);
    }
}

TEST(AchievementsTest, AWinReportsByTheUnlockedLevelThenFirstStrikeThenTheStreak) {
    struct Case {
        int unlocked, streak;
        std::vector<std::string> reported;
    } cases[] = {
        {2, 0, {ids::achievement_double_trouble, ids::achievement_first_strike}},
        {5, 0, {ids::achievement_first_strike}},
        {5, 9, {ids::achievement_first_strike}},
        {5, 10, {ids::achievement_first_strike, ids::achievement_strategic_genius}},
        {9, 0, {ids::achievement_final_shot_hero, ids::achievement_first_strike}},
        {16, 0, {ids::achievement_ultimate_ace, ids::achievement_first_strike}},
        {29, 0, {ids::achievement_combo_king, ids::achievement_first_strike}},
        {39, 0, {ids::achievement_precision_player, ids::achievement_first_strike}},
        {49, 12,
         {ids::achievement_pocket_perfectionist, ids::achievement_first_strike, ids::achievement_strategic_genius}},
        {50, 0, {ids::achievement_first_strike}},
    };
    for (const Case& c : cases) {
        const auto got = LevelManager::AchievementsFor(c.unlocked, c.streak);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.reported)
            << "unlocked " << c.unlocked << ", streak " << c.streak;
    }
}

TEST(WinStreakTest, AWinAboveUnlockedLevelTenRaisesItOnceAndAnyLossClearsIt) {
    struct Case {
        int unlocked, streakBefore;
        bool win;
        int streakAfter;
    } cases[] = {{10, 3, true, 3}, {11, 3, true, 4}, {30, 9, true, 10}, {11, 7, false, 0}, {3, 7, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked << (c.win ? ", won" : ", lost"));
        Progress p;
        SaveManager::SetUnlockedLevel(c.unlocked);
        SaveManager::SetLevelWinStreak(c.streakBefore);
        // Reported twice: only the first decision counts.
        for (int i = 0; i < 2; ++i) {
            if (c.win) Progress::Win();
            else Progress::Level().OnLevelFailed();
        }
        EXPECT_EQ(SaveManager::LevelWinStreak(), c.streakAfter);
    }
}

// Counters at the very top of their 32-bit range: a win adds to each of them without overflowing
// (the sanitizer build aborts on signed overflow) and nothing turns negative.
TEST(CounterOverflowTest, AWinOnCountersAtTheirLimitNeverOverflows) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* key;
        std::function<int32_t()> read;
    } cases[] = {
        {"StarsCount", SaveManager::Stars},
        {"LevelWinStreak", SaveManager::LevelWinStreak},
        {"UnloackedLevel", SaveManager::UnlockedLevel},
        {"CurrentLevel", SaveManager::CurrentLevel},
        {"LevelStars4", [] { return SaveManager::LoadStarCount(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Progress p({.starThresholds = {10, 20, 30}});
        SaveManager::SetUnlockedLevel(11);  // the streak counts wins from here on
        SaveManager::SetCurrentLevel(4);
        Prefs().SetInt(c.key, kMax);
        Progress::Win();
        EXPECT_TRUE(Progress::Level().LevelComplete());
        EXPECT_GE(c.read(), 0);
        EXPECT_GE(SaveManager::Stars(), 0);
        EXPECT_GE(SaveManager::LevelWinStreak(), 1);
    }
}

TEST(TipsTest, EachCallRevealsOneMoreTipUntilAllAreShown) {
    Progress p({.tips = {"Aim left of the ball", "Bank off the top rail", "Try 12.5\u00B0"}});
    Hud& hud = Progress::TheHud();
    EXPECT_TRUE(hud.EnableTipsButton()) << "a level with tips offers them";
    struct Step {
        std::vector<std::string> shown;
        bool buttonAfter;
    } steps[] = {
        {{"Aim left of the ball"}, true},
        {{"Aim left of the ball", "Bank off the top rail"}, true},
        {{"Aim left of the ball", "Bank off the top rail", "Try 12.5\u00B0"}, false},
        {{"Aim left of the ball", "Bank off the top rail", "Try 12.5\u00B0"}, false},  // nothing left
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "call " << i + 1);
        hud.EnableTipsButton(true);  // whatever the button was, the call sets it again
        Progress::Level().SetTips();
        EXPECT_EQ(hud.TipsTotal(), 3);
        EXPECT_EQ(hud.ShownTips(), steps[i].shown);
        EXPECT_EQ(hud.EnableTipsButton(), steps[i].buttonAfter);
    }
    EXPECT_EQ(Progress::Level().TipsCount(), 3);
}

TEST(TipsTest, ALevelWithoutTipsOffersNone) {
    Progress p;
    Hud& hud = Progress::TheHud();
    EXPECT_FALSE(hud.EnableTipsButton());
    Progress::Level().SetTips();
    EXPECT_TRUE(hud.ShownTips().empty());
    EXPECT_FALSE(hud.EnableTipsButton());
}

}  // namespace
