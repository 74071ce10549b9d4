// The screens around play, on the game's own UI: the HUD and its tips panel, the pause menu, the
// level-complete and game-over cards, the hearts window and the small counters; and, through the
// game itself, a win that moves on, a loss that costs a heart and a pause that comes back.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "CoreGameplay/flow/GameManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/save/Inventory.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/Screens.h"
#include "CoreGameplay/ui/UIManager.h"
#include "content/game_assets.h"
#include "content/screens/ui_layout.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "tests/support/log_capture.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

// Level numbers start at 0, so the last level in the cases below is kShipped - 1, which is 19.
constexpr int kShipped = 20;  // levels the fixture's game manager knows

/// Counts the raises of one event and remembers the frame of the last one.
struct Raises {
    int count = 0;
    // -1 means no raise yet. Assigning {} to a Raises brings both fields back to this state.
    long frame = -1;
    // The listeners are bound to the addresses of the test's own Raises members, so a test clears
    // a count by assigning to the member in place and the binding goes on working.
    void Hit() {
        ++count;
        frame = Time::FrameCount();
    }
};

// The game's UI with a save store and a game manager of kShipped levels; no state machine, so
// the tests raise and answer the events themselves.
struct LevelScreensTest : ::testing::Test {
    // Declared first, so it is built before the other members and destroyed after them.
    Engine engine;
    content::FlowEvents events;
    Raises next, back, pause;
    // Must stay above errors, which is a reference bound to a member of this object.
    support::LogCapture captured;
    std::vector<std::string>& errors = captured.errors;
    GameManager* gm = nullptr;

    // Order matters here: the stored values are wiped first, then the save store and the game
    // manager are created, then the UI. The same events are handed to the UI template and given
    // counting listeners, so a raise by a screen ends up in next, back or pause.
    LevelScreensTest() {
        // Comes before the SaveManager is created, so hearts, levels or scores left by an earlier
        // test can't leak into this one.
        Prefs().DeleteAll();
        CreateObject("Save").AddComponent<SaveManager>();
        gm = &CreateObject("GameManager").AddComponent<GameManager>();
        gm->LevelCount = kShipped;
        // The settings need a real object because a later test sets EndlessLevel through this
        // pointer.
        gm->m_GameSettings = std::make_shared<GameSettings>();
        Instantiate(content::UiTemplate(events));
        events.next->AddListner(GameAction(&next, &Raises::Hit));
        events.back->AddListner(GameAction(&back, &Raises::Hit));
        events.pause->AddListner(GameAction(&pause, &Raises::Hit));
        engine.Frame();
    }

    // Dereferences the instance without a null check, so it may be used only once the constructor
    // has instantiated the UI.
    static UIManager& Ui() { return *UIManager::Instance(); }
    template <class V>
    static V& View() {
        // Looks the view up without showing it, for tests that must read or prepare a screen
        // before it appears.
        return *Ui().GetView<V>();
    }
    /// Shows V as the game flow does and runs the frame that shows it.
    template <class V>
    V& Show() {
        float delay = 0;
        Ui().Show<V>(delay, true);
        // This frame is already spent when the caller starts to count, which is why the timing
        // checks below compare waited + 1 with the expected number of frames.
        engine.Frame();
        return View<V>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }
    /// Frames from now until `done` holds (-1 after `limit` frames).
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            engine.Frame();
        }
        return -1;
    }
    // Adding a half before the cast rounds to the nearest frame: 1.01 s gives 60.6, then 61.1,
    // then 61. This holds for times that aren't negative.
    static int Frames60(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }
    // A null pointer counts as not active, so a check that something is hidden also passes when
    // the object isn't there.
    static bool Active(const SceneObject* o) { return o && o->activeInHierarchy(); }
    template <class T>
    static bool Active(const Ref<T>& c) {
        return c && c->gameObject().activeInHierarchy();
    }
    /// A level's counts, started (its start clears the score) and then given these.
    Inventory& MakeInventory(int score, int highScore) {
        auto& inv = CreateObject("Inventory").AddComponent<Inventory>();
        // The frame has to come before the two setters, or the start would wipe the score just
        // given.
        engine.Frame();
        inv.SetScore(score);
        inv.SetHighScore(highScore);
        return inv;
    }
};

// -- Tips panel and counters --------------------------------------------------------------

TEST_F(LevelScreensTest, TheTipsPanelNumbersEachTipAndCountsThemAll) {
    TipsControler& tips = *View<Hud>().m_TipContainer.get();
    ASSERT_EQ(tips.m_TipTexts.size(), 3u);
    struct Case {
        const char* what;
        // The doubled backslash puts the six characters of the escape into the input, while the
        // expected slots hold the degree sign itself, so the panel has to do the conversion.
        std::vector<std::string> text;
        int total;
        const char* counter;
        std::vector<std::string> slots;  // "" for a hidden slot
    } cases[] = {
        {"two of five", {"Bank off the left rail", "Aim a little higher"}, 5, "2/5",
         {"1. Bank off the left rail", "2. Aim a little higher", ""}},
        {"an escaped degree sign", {"Aim at about 30\\u00B0"}, 2, "1/2", {"1. Aim at about 30\u00B0", "", ""}},
        {"two escaped signs", {"Between 10\\u00B0 and 12\\u00B0"}, 1, "1/1", {"1. Between 10\u00B0 and 12\u00B0", "", ""}},
        {"more tips than slots", {"a", "b", "c", "d"}, 4, "4/4", {"1. a", "2. b", "3. c"}},
    };
    // One panel serves all the cases in turn, so they also prove that old text goes away: the
    // second case must hide the slot that the first one filled with its second tip.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tips.SetTipText(c.text, c.total);
        EXPECT_EQ(tips.m_TipCountText->text(), c.counter);
        // Three slots were asserted above. With four tips the last one, "d", finds no slot, yet
        // the counter still reads 4/4 because it counts tips and not slots.
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(tips.m_TipTexts[i]->gameObject().activeSelf(), !c.slots[i].empty()) << "slot " << i;
            if (!c.slots[i].empty()) {
                EXPECT_EQ(tips.m_TipTexts[i]->text(), c.slots[i]);
            }
        }
    }
}

TEST_F(LevelScreensTest, TheItemCounterCapsAtItsMaximumAndStoresTheHearts) {
    SceneObject& o = CreateObject("Counter");
    auto& label = o.AddComponent<TextLabel>();
    auto& counter = o.AddComponent<UIItemCountControler>();
    // The label has to be attached before SetCount, which writes the text the test reads back.
    counter.m_TextObject = Ref<TextLabel>(label);
    struct Case {
        int max, value, shown;
    } cases[] = {{5, 7, 5}, {5, 3, 3}, {-1, 7, 7}, {0, 7, 7}};
    // Only a maximum above zero caps: 7 with a maximum of 5 becomes 5, while 7 with a maximum of 0
    // or -1 stays 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.max << ", count " << c.value);
        counter.m_MaxCount = c.max;
        counter.SetCount(c.value);
        EXPECT_EQ(counter.Count(), c.shown);
        // The store receives the capped number and not the one passed in, so 7 against a maximum
        // of 5 saves 5 hearts.
        EXPECT_EQ(SaveManager::Hearts(), c.shown);
        EXPECT_EQ(label.text(), "x" + std::to_string(c.shown));
    }
}

TEST_F(LevelScreensTest, ANotificationShowsItsPictureOnlyWhenAskedTo) {
    SceneObject& o = CreateObject("Pop");
    auto& pop = o.AddComponent<SpecialPopController>();
    // The picture sits on a child object of its own, so it can be switched off while the text
    // beside it stays.
    SceneObject& picture = CreateObject("Picture", &o.transform());
    auto& image = picture.AddComponent<Image>();
    pop.m_ImageObject = Ref<Image>(image);
    pop.m_TextObject = Ref<TextLabel>(o.AddComponent<TextLabel>());
    const auto star = Sprite::Get("star"), heart = Sprite::Get("heart");
    // Starting from the star makes both later checks tell something: a heart that was wrongly
    // taken over, or a sprite cleared by null, would show.
    image.SetSprite(star);
    pop.SetText("only words", true, heart);
    EXPECT_FALSE(picture.activeSelf()) << "text only, whatever the sprite";
    EXPECT_EQ(image.sprite(), star);
    // The call before left the picture switched off, so this one must also switch it back on.
    pop.SetText("with a picture", false, nullptr);
    EXPECT_TRUE(picture.activeSelf());
    EXPECT_EQ(image.sprite(), star) << "no sprite given: the previous one stays";
    EXPECT_EQ(pop.m_TextObject->text(), "with a picture");
}

// -- HUD ----------------------------------------------------------------------------------

TEST_F(LevelScreensTest, TheHudShowsTheLevelOrTheBestScoreOutsideALevel) {
    Hud& hud = Show<Hud>();
    struct Case {
        int level, best;
        const char* shown;
    } cases[] = {{7, 0, "7"}, {1, 120, "1"}, {0, 120, "High Score: 120"}, {0, 0, ""}, {-3, 0, ""}};
    // A level above zero wins over the best score, as {1, 120} reads "1". At zero or below the
    // best score is shown if there is one, and otherwise the text is empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Stored before SetLevel, since the text is checked straight after that call with no frame
        // in between.
        SaveManager::SetHighScore(c.best);
        hud.SetLevel(c.level);
        EXPECT_EQ(hud.m_LevelDisplay->text(), c.shown);
        EXPECT_EQ(Active(hud.m_LevelCaption.get()), c.level > 0) << "\"LEVEL\" only over a level number";
    }
}

TEST_F(LevelScreensTest, TheFrameRateReadoutShowsOnlyWhenAskedAndNeverReadsNaN) {
    Hud& hud = View<Hud>();
    // What is hidden or shown is the parent of the text, so the test watches the parent and not
    // the label.
    SceneObject& readout = hud.m_RefreshRateText->transform().parent()->gameObject();
    Show<Hud>();
    EXPECT_FALSE(readout.activeSelf()) << "hidden as authored";
    Frames(5);
    EXPECT_EQ(hud.m_RefreshRateText->text(), "") << "no sampling while hidden";

    float delay = 0;
    // Another view takes over so that the HUD can be shown afresh with the changed flag.
    Ui().Show<InstructionsWindow>(delay, false);
    hud.m_HideRefreshRate = false;
    Show<Hud>();
    EXPECT_TRUE(readout.activeSelf());
    const std::string first = hud.m_RefreshRateText->text();
    EXPECT_EQ(first.find("nan"), std::string::npos) << first << ": the first window has no samples yet";
    // 90 frames are 1.5 s of headless time, long enough for real samples to replace the first
    // reading.
    Frames(90);
    EXPECT_NEAR(hud.RefreshRate(), 60.0f, 0.5f) << "headless frames are 1/60 s";
    const std::string text = hud.m_RefreshRateText->text();
    // Searching backwards from position 0 makes this a test of how the text starts. Whatever
    // follows "sfr:" is left open.
    EXPECT_EQ(text.rfind("60.00 cfr: 60.00 sfr:", 0), 0u) << text;
}

TEST_F(LevelScreensTest, TipsRevealedOnATableStayAfterATripToTheInstructions) {
    Hud& hud = Show<Hud>();
    auto settings = std::make_shared<LevelSettings>();
    settings->Tips = {"Aim at 00.0\\u00B0", "Let go gently"};
    SceneObject& level = CreateObject("Level");
    auto& manager = level.AddComponent<LevelManager>();
    manager.currentLevelSettings = settings;
    manager.SetLevelSettings(settings);  // as the game manager's SetLevel does
    engine.Frame();
    // An ASSERT, because the rest of the test makes no sense if the level offers no tips.
    ASSERT_TRUE(hud.EnableTipsButton()) << "a level with tips offers them";

    Ui().Reward();  // what the tips button's rewarded video grants
    TipsControler& tips = *hud.m_TipContainer.get();
    ASSERT_TRUE(tips.EnableTips());
    EXPECT_EQ(tips.m_TipTexts[0]->text(), "1. Aim at 00.0\u00B0");
    EXPECT_EQ(tips.m_TipCountText->text(), "1/2");

    hud.OnInstructionButtonClicked();
    engine.Frame();
    // The HUD really is switched off during the trip, so the checks after the return cover what it
    // does when it is switched on again.
    EXPECT_FALSE(hud.gameObject().activeSelf());
    Ui().GoBack();
    engine.Frame();
    ASSERT_TRUE(hud.gameObject().activeSelf());
    EXPECT_TRUE(tips.EnableTips()) << "the tip the player paid for is still there";
    EXPECT_EQ(tips.m_TipTexts[0]->text(), "1. Aim at 00.0\u00B0");

    // A new table: the HUD starts without tips.
    Destroy(level);
    engine.Frame();
    // The HUD was on screen until here. Going through another window makes the next Show a fresh
    // one, this time without the level.
    Show<InstructionsWindow>();
    Show<Hud>();
    EXPECT_FALSE(tips.EnableTips());
    EXPECT_TRUE(hud.EnableInstructions()) << "the hint is back for the new table";
}

// -- Pause menu ---------------------------------------------------------------------------

TEST_F(LevelScreensTest, TheHudsRestartAndBackAreCarriedOutByThePauseMenuAfterItsDelay) {
    struct Case {
        const char* what;
        // A pointer to the button's handler lets both buttons run through the same steps. They
        // differ only in the event they end in and in the spinner.
        void (Hud::*button)();
        bool continues;     // the continue event, else the quit (back) event
        bool spinner;       // the loading screen will show its spinner
    } cases[] = {
        {"restart", &Hud::OnRestartButtonClicked, true, false},
        {"back", &Hud::OnBackButtonClicked, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hud& hud = Show<Hud>();
        // Only these two are cleared. The pause count runs on from case to case, which is why it
        // is compared with the value noted before the click.
        next = back = {};
        // A time scale other than 1 serves two checks: the delay must stretch with game time, and
        // the scale must be back at 1 when the request is carried out.
        Time::SetTimeScale(0.5f);
        const int pausesBefore = pause.count;
        (hud.*c.button)();
        EXPECT_EQ(pause.count, pausesBefore + 1);
        PauseMenu& menu = Show<PauseMenu>();
        EXPECT_FALSE(Active(menu.m_MenuObject.get())) << "a notice, not the menu";
        EXPECT_TRUE(Active(menu.m_NoticeObject.get()));
        const long shown = Time::FrameCount();
        // Waits for either event, so a wrong one ends the wait as well and is then told apart by
        // the two counts. At half speed a delay of 1 s would take 2 s, or 120 frames.
        const int waited = FramesUntil([&] { return next.count + back.count > 0; });
        // Half speed: the menu's delay counts game time.
        EXPECT_NEAR(waited + 1, Frames60(menu.Delay() * 2), 1) << "shown at frame " << shown;
        EXPECT_EQ(next.count, c.continues ? 1 : 0);
        EXPECT_EQ(back.count, c.continues ? 0 : 1);
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_EQ(View<LoadingScreen>().SkipDelay(), !c.spinner);
        Show<LoadingScreen>();
        Frames(Frames60(menu.Delay()) + 2);  // a quit leaves with the menu's exit animation
        ASSERT_EQ(Ui().CurrentView(), &View<LoadingScreen>());
        EXPECT_EQ(Active(View<LoadingScreen>().m_Image.get()), c.spinner);
    }
}

TEST_F(LevelScreensTest, ThePauseButtonsMenuWaitsForThePlayer) {
    Hud& hud = Show<Hud>();
    hud.OnPauseButtonClick();
    EXPECT_EQ(pause.count, 1);
    PauseMenu& menu = Show<PauseMenu>();
    EXPECT_TRUE(Active(menu.m_MenuObject.get()));
    EXPECT_FALSE(Active(menu.m_NoticeObject.get()));
    // Runs a full second past the menu's delay, when a restart or quit request would long have
    // been carried out.
    Frames(Frames60(menu.Delay()) + 60);
    EXPECT_EQ(next.count + back.count, 0) << "no request to carry out: the menu stays";

    // Settings and back: the menu is shown again and still waits.
    menu.OnSettingsButtonClick();
    Frames(2);
    EXPECT_EQ(Ui().CurrentView(), &View<SettingsMenu>());
    Ui().GoBack();
    // The same wait again, since coming back from the settings shows the menu anew and could start
    // its delay once more.
    Frames(Frames60(menu.Delay()) + 60);
    EXPECT_EQ(Ui().CurrentView(), &menu);
    EXPECT_EQ(next.count + back.count, 0);

    menu.OnContinueClicked();
    EXPECT_EQ(next.count, 1);
    EXPECT_TRUE(View<LoadingScreen>().SkipDelay()) << "a restart shows no spinner";
}

TEST_F(LevelScreensTest, OnceTheTableHasDecidedThePauseButtonsWaitForTheResult) {
    Hud& hud = Show<Hud>();
    SceneObject& level = CreateObject("Level");
    auto& manager = level.AddComponent<LevelManager>();
    engine.Frame();
    hud.OnPauseButtonClick();
    EXPECT_EQ(pause.count, 1) << "undecided: the game pauses";
    // From here on the result is fixed. The pause count already stands at 1 and must not move,
    // whichever of the three handlers is called.
    manager.OnLevelFailed(LossReason::CueBallPocketed);
    for (void (Hud::*button)() : {&Hud::OnPauseButtonClick, &Hud::OnRestartButtonClicked, &Hud::OnBackButtonClicked})
        (hud.*button)();
    EXPECT_EQ(pause.count, 1) << "decided: the result screen comes instead";
}

// -- Level complete -----------------------------------------------------------------------

TEST_F(LevelScreensTest, AWinNamesTheLevelCelebratesAndMovesOnByItself) {
    // Stored levels count from 0 and the card counts from 1, so 3 reads "Level 4". The progress of
    // 4 is what allows the move to the next level.
    SaveManager::SetCurrentLevel(3);
    SaveManager::SetLevelProgress(4);  // raised by the level-complete state
    LevelCompleteScreen& screen = Show<LevelCompleteScreen>();
    EXPECT_EQ(screen.m_Text->text(), "Level 4");
    SceneObject& badge = *screen.m_EnlargeObject.get();
    // Copied by value before the badge grows, so it can be compared with the scale after the
    // second showing.
    const Vec3 authored = badge.transform().localScale();
    const int waited = FramesUntil([&] { return next.count > 0; });
    // After the badge, the lit stars are held in sight before the card moves on.
    EXPECT_NEAR(waited + 1, Frames60(screen.Delay() + screen.m_EnlargeDuration + screen.m_StarsHold), 5);
    EXPECT_EQ(SaveManager::CurrentLevel(), 4) << "the next level is stored";
    EXPECT_NEAR(badge.transform().localScale().x, screen.m_EnlargeSize, 0.01f);
    EXPECT_NEAR(screen.m_Chekmark->color().a, 0, 1e-3f);
    Frames(10);
    EXPECT_EQ(next.count, 1) << "one move on";

    // Shown again, the badge starts from its authored size and colours.
    Show<Hud>();
    // The win above stored level 4, so the same screen now reads "Level 5" without the test
    // setting anything.
    Show<LevelCompleteScreen>();
    EXPECT_NEAR(badge.transform().localScale().x, authored.x, 1e-4f);
    EXPECT_NEAR(screen.m_Chekmark->color().a, 1, 1e-3f);
    EXPECT_EQ(screen.m_Text->text(), "Level 5");
}

TEST_F(LevelScreensTest, TheNextLevelFollowsTheProgressAndEndsAtTheLastShippedLevel) {
    struct Case {
        const char* what;
        // The next level is current + 1, held at the progress: 3 with progress 3 stays 3. The
        // unlocked level rises to current + 1 and never falls: 1 becomes 4 in that case, while 6
        // stays 6 when level 1 is replayed. The last level leaves it unchanged, and -1 stands for
        // the endless run.
        int current, progress, unlocked;
        int currentAfter, unlockedAfter;
        bool toMenu;   // the back event instead of the next-level event
        bool endless;  // the game has an endless run
    } cases[] = {
        {"the furthest level", 3, 4, 3, 4, 4, false, true},
        {"an earlier level", 1, 6, 6, 2, 6, false, true},
        {"never past the progress", 3, 3, 1, 3, 4, false, true},
        {"the endless run goes on", -1, 5, 5, -1, 5, false, true},
        {"the last level, on to the endless run", kShipped - 1, kShipped - 1, kShipped - 1, -1, kShipped - 1, false, true},
        {"the last level of a game without one", kShipped - 1, kShipped - 1, kShipped - 1, kShipped - 1, kShipped - 1, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null EndlessLevel means a game without an endless run. In that case the last level
        // leads to the back event.
        gm->m_GameSettings->EndlessLevel = c.endless ? std::make_shared<SceneRef>(SceneRef{"endless"}) : nullptr;
        SaveManager::SetCurrentLevel(c.current);
        SaveManager::SetLevelProgress(c.progress);
        SaveManager::SetUnlockedLevel(c.unlocked);
        next = back = {};
        LevelCompleteScreen& screen = Show<LevelCompleteScreen>();
        const bool last = c.current == kShipped - 1;
        EXPECT_EQ(Active(screen.m_FinalMessage.get()), last);
        EXPECT_EQ(Active(screen.m_NextButton), !last);
        // Calls the handler directly, so it also runs on the last level, where the button itself
        // is hidden.
        screen.OnNextButtonClicked();
        EXPECT_EQ(SaveManager::CurrentLevel(), c.currentAfter);
        EXPECT_EQ(SaveManager::UnlockedLevel(), c.unlockedAfter);
        EXPECT_EQ(next.count, c.toMenu ? 0 : 1);
        EXPECT_EQ(back.count, c.toMenu ? 1 : 0);
        EXPECT_FALSE(View<LoadingScreen>().SkipDelay()) << "the spinner shows while the next table loads";
        // Leaves the card so that the next case shows it afresh with its own stored levels.
        Show<Hud>();
    }
    // Two of the six cases are on the last level, and the other four must add no notification.
    EXPECT_EQ(Ui().SpecialPopCount(), 2u) << "each last level says every table is cleared";
}

// A plain TEST: the check is static and needs neither the engine nor the UI.
TEST(LevelCompleteCheckTest, ALevelBelowTheEndlessRunIsAnError) {
    // The save store reads no level below -1; a caller handing one in is a fault.
    try {
        LevelCompleteScreen::CheckLevel(-2);
        // Records the failure without throwing, so the handler below doesn't catch it.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Button is not initialized");
    }
    EXPECT_NO_THROW(LevelCompleteScreen::CheckLevel(-1)) << "the endless run";
    EXPECT_NO_THROW(LevelCompleteScreen::CheckLevel(0));
}

TEST_F(LevelScreensTest, RestartAfterAWinNeedsAHeart) {
    SaveManager::SetCurrentLevel(2);
    for (int hearts : {0, 1}) {
        SCOPED_TRACE(hearts);
        // The hearts are set before the card is shown, since the button's state is checked right
        // after it appears.
        Ui().SetHeartsCount(hearts);
        next = {};
        LevelCompleteScreen& screen = Show<LevelCompleteScreen>();
        EXPECT_EQ(screen.m_RestartButton->GetComponent<Button>()->enabled(), hearts > 0);
        // Calling the handler directly goes past the disabled button, so with 0 hearts this proves
        // that the handler refuses on its own.
        screen.OnRestartButtonClicked();
        EXPECT_EQ(next.count, hearts > 0 ? 1 : 0);
        EXPECT_EQ(SaveManager::CurrentLevel(), 2) << "the same level";
        Show<Hud>();
    }
}

TEST_F(LevelScreensTest, StarsShowTheBestCountOneByOneAndNeverMoreThanThereAre) {
    // Only looked up here. The inventory has to exist before the card is shown, so that the card
    // waits for its star count.
    LevelCompleteScreen& screen = View<LevelCompleteScreen>();
    auto shown = [&] {
        int n = 0;
        // Active gives a bool, so each lit star adds 1.
        for (const Ref<Image>& star : screen.m_Stars) n += Active(star);
        return n;
    };
    SaveManager::SetCurrentLevel(0);
    SaveManager::SaveStarCount(0, 2);
    Inventory& inventory = MakeInventory(0, 0);
    Show<LevelCompleteScreen>();
    Frames(30);
    EXPECT_EQ(shown(), 0) << "waiting for the count";
    // The card has been up for half a second by now, and the wait for the first star is measured
    // from this flag and not from the showing.
    inventory.SetIsStarCountCompleted(true);
    const float d = screen.Delay(), step = screen.m_AnimationDelay;
    const int first = FramesUntil([&] { return shown() == 1; });
    const int second = FramesUntil([&] { return shown() == 2; });
    EXPECT_NEAR(first, Frames60(d + step), 2);
    EXPECT_NEAR(second, Frames60(step), 1);
    // Time enough to see whether a third star would follow, though only 2 were saved.
    Frames(30);
    EXPECT_EQ(shown(), 2);

    // Counts are held between 0 and the number of stars: 5 lights 3 and -2 lights none. Going from
    // 3 down to 0 also shows that stars already lit are switched off.
    for (auto [count, expected] : {std::pair{5, 3}, {-2, 0}, {1, 1}}) {
        screen.DisplayStars(count);
        EXPECT_EQ(shown(), expected) << count;
    }
}

// -- Game over and hearts -----------------------------------------------------------------

TEST_F(LevelScreensTest, ABetterScoreReadsNewHighScoreWithItsBadge) {
    // Only a strictly better score counts as new: 40 against 35 gets the badge, 40 against 40
    // doesn't.
    struct Case {
        int score, best;
        const char* label;
        bool badge;
    } cases[] = {{40, 35, "New High Score", true}, {40, 40, "Score", false}, {10, 35, "Score", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " against " << c.best);
        Inventory& inventory = MakeInventory(c.score, c.best);
        GameOverScreen& screen = Show<GameOverScreen>();
        EXPECT_EQ(screen.m_Text->text(), std::to_string(c.score));
        EXPECT_EQ(screen.m_LabelText->text(), c.label);
        EXPECT_EQ(Active(screen.m_NewLabel.get()), c.badge);
        EXPECT_EQ(Active(screen.m_IconMask.get()), !c.badge);
        Show<Hud>();
        // The next case makes an inventory of its own, so this one goes first and two never stand
        // side by side.
        Destroy(inventory.gameObject());
        engine.Frame();
    }
}

TEST_F(LevelScreensTest, TheLostHeartGoesOnceTheCardIsInThenTheLevelIsPlayedAgain) {
    Ui().SetHeartsCount(3);  // already one fewer: the loss took it
    SaveManager::SetCurrentLevel(6);
    GameOverScreen& screen = Show<GameOverScreen>();
    EXPECT_EQ(screen.m_LevelText->text(), "Level 7");
    // Three hearts are left, but the card first adds the lost one back, 3 + 1, so that the player
    // can watch it go.
    EXPECT_EQ(screen.m_HeartsCountText->text(), "x4");
    const int drop = FramesUntil([&] { return screen.HeartCount() == 3; });
    EXPECT_NEAR(drop + 1, Frames60(screen.HeartDropDelay()), 1);
    EXPECT_LT(screen.HeartDropDelay(), screen.Delay()) << "the card is still there when the heart goes";
    EXPECT_EQ(screen.m_HeartsCountText->text(), "x3");
    const int replay = FramesUntil([&] { return next.count > 0; });
    // The second wait starts where the first one stopped, so the two are added to measure from the
    // showing of the card.
    EXPECT_NEAR(drop + replay + 1, Frames60(screen.Delay()), 1);
    EXPECT_TRUE(View<LoadingScreen>().SkipDelay()) << "a replay shows no spinner";
}

TEST_F(LevelScreensTest, WithoutHeartsPlayAgainIsUnavailableAndTheLevelIsNotPlayedAgain) {
    Ui().SetHeartsCount(0);
    GameOverScreen& screen = Show<GameOverScreen>();
    EXPECT_FALSE(screen.m_PlayAgainButton->GetComponent<Button>()->enabled());
    // A heart back while the card is up makes play again possible.
    Ui().SetHeartsCount(1);
    // The button follows the heart count while the card is open, and these frames give the card
    // time to notice the change.
    Frames(2);
    EXPECT_TRUE(screen.m_PlayAgainButton->GetComponent<Button>()->enabled());
    Ui().SetHeartsCount(0);
    Frames(2);
    EXPECT_FALSE(screen.m_PlayAgainButton->GetComponent<Button>()->enabled());
    Frames(Frames60(screen.Delay()) + 2);
    EXPECT_EQ(next.count, 0) << "no heart, no replay: the hearts window instead";
    EXPECT_EQ(Ui().CurrentView(), &View<HeartsCountControler>());
}

TEST_F(LevelScreensTest, TheCardSaysWhyTheShotLost) {
    SceneObject& level = CreateObject("Level");
    auto& manager = level.AddComponent<LevelManager>();
    engine.Frame();
    // The reason is held by the level manager, so the loss must be reported before the card is
    // shown.
    manager.OnLevelFailed(LossReason::SupportingBallPocketed);
    manager.OnLevelFailed(LossReason::CueBallPocketed);  // too late: the first reason holds
    GameOverScreen& screen = Show<GameOverScreen>();
    EXPECT_EQ(screen.m_ReasonText->text(), GameOverScreen::ReasonLine(LossReason::SupportingBallPocketed));
    const LossReason reasons[] = {LossReason::TableAtRest, LossReason::CueBallPocketed,
                                  LossReason::SupportingBallPocketed, LossReason::BallOffTable};
    // Compares the four reasons pair by pair, so a new reason added to the list can't share its
    // line with another.
    for (LossReason a : reasons) {
        EXPECT_FALSE(GameOverScreen::ReasonLine(a).empty());
        for (LossReason b : reasons)
            if (a != b) {
                EXPECT_NE(GameOverScreen::ReasonLine(a), GameOverScreen::ReasonLine(b));
            }
    }
}

TEST_F(LevelScreensTest, TheHeartsTimerReadsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{600, "10:00"}, {599.5f, "9:59"}, {65.4f, "1:05"}, {59.6f, "0:59"}, {0, "0:00"}, {-0.01f, "0:00"}};
    // Fractions are cut off and not rounded: 59.6 s reads "0:59", which rules out a "0:60". Times
    // below zero read "0:00".
    for (const Case& c : cases) EXPECT_EQ(HeartsCountControler::TimerText(c.seconds), c.text) << c.seconds;
}

TEST_F(LevelScreensTest, TheHeartsWindowShowsTheTimerOnlyBelowTheMaximum) {
    for (int hearts : {5, 2}) {
        SCOPED_TRACE(hearts);
        Ui().SetHeartsCount(hearts);
        // Gives the hearts window a view to return to, which the last check of the loop relies on.
        Show<Hud>();
        HeartsCountControler& window = Show<HeartsCountControler>();
        EXPECT_EQ(window.m_CountText->text(), "x" + std::to_string(hearts));
        EXPECT_EQ(Active(window.m_IntervalText), hearts < Ui().MaxHeartsCount());
        window.OnGoBack();
        Frames(Frames60(window.Delay()) + 2);
        EXPECT_EQ(Ui().CurrentView(), &View<Hud>()) << "back where it was opened";
    }
}

// -- Through the game ---------------------------------------------------------------------

struct GameRun {
    // Stays -1 unless the game exits normally, so a crash or a failed start never looks like exit
    // code 0.
    int code = -1;
    std::string out;    // trace and log
    std::string prefs;  // --dump-prefs afterwards
};

// Runs the real game twice on one temporary data directory: first to play the script, then to dump
// the stored values that play left behind. The directory is removed at the end, so the next call
// starts from nothing.
GameRun RunGame(const std::string& args, const std::string& script) {
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    const fs::path dir = fs::temp_directory_path() / ("lumen-level-screens-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the script is fully
    // written before the game starts.
    std::ofstream(dir / "script.json") << script;
    const std::string game = std::string(LUMEN_BINARY_DIR) + "/lumen-drift --data-dir " + (dir / "data").string();
    auto run = [](const std::string& cmd, std::string& out) {
        // Error output is sent into the same pipe, so the log and the trace arrive in one text.
        FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
        std::array<char, 512> buf{};
        while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
        // pclose waits for the game to end and returns its status. The status is -1 if the pipe
        // never opened, and that doesn't count as a normal exit, so the result is -1 too.
        const int status = pipe ? pclose(pipe) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    GameRun r;
    r.code = run(game + " --headless --trace " + args + " --script " + (dir / "script.json").string(), r.out);
    // The exit code is dropped here. A dump that fails shows up as missing text when a test
    // searches prefs.
    run(game + " --dump-prefs", r.prefs);
    fs::remove_all(dir);
    return r;
}

/// Trace events in order, without their time stamps, from the first one named `from`.
std::vector<std::string> Events(const std::string& out, const std::string& from) {
    std::vector<std::string> events;
    size_t at = 0;
    bool on = false;
    while ((at = out.find("] ", at)) != std::string::npos) {
        const size_t end = out.find('\n', at);
        std::string e = out.substr(at + 2, end - at - 2);
        on = on || e == from;
        // Keeps just the five kinds of event the tests compare, so other log lines can't upset an
        // exact match of the list.
        if (on && (e.rfind("show ", 0) == 0 || e.rfind("enter ", 0) == 0 || e.rfind("click ", 0) == 0 ||
                   e.rfind("win ", 0) == 0 || e.rfind("loss ", 0) == 0))
            events.push_back(e);
        // Goes on from the line's end, so a second "] " in the same line isn't taken for a new
        // event. On a last line without a newline this is npos, and the next search ends the loop.
        at = end;
    }
    return events;
}

// The tap at 3 s comes before the shot, which the run using this script releases at 6 s.
constexpr const char* kStart = R"([{"t": 3, "action": "tap", "target": "StartButton"}])";

TEST(LevelScreensGameTest, AWinMovesOnToTheNextLevelByItself) {
    const GameRun r = RunGame("--seconds 12 --shot 35 --release 6", kStart);  // level 1's tip: 35°
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {"win level 0",          "show LevelCompleteScreen", "enter LevelCompleteState",
                                               "show LoadingScreen",   "enter UnloadSceneState",   "enter LoadSceneState",
                                               "show Hud",             "enter GamePlayState"};
    EXPECT_EQ(Events(r.out, "win level 0"), expected) << r.out;
    // The level won was 0, so the stored current level must now be 1.
    EXPECT_NE(r.prefs.find("CurrentLevel\tint\t1"), std::string::npos) << r.prefs;
}

TEST(LevelScreensGameTest, ALossCostsAHeartAndThePauseMenusContinueGoesBackToTheSameTable) {
    // The loss comes at 9.37 s and the replay follows, so the taps at 13.5 s and 14.5 s fall on
    // the table laid again.
    const GameRun r = RunGame("--seconds 16 --shot 180 --release 5",  // straight down, away from the gold
                                 R"([{"t": 3, "action": "tap", "target": "StartButton"},
        {"t": 13.5, "action": "tap", "target": "PauseButton"},
        {"t": 14.5, "action": "tap", "target": "ContinueButton"}])");
    ASSERT_EQ(r.code, 0) << r.out;
    // After the loss the table goes through the loading screen and both scene states. After
    // ContinueButton the HUD follows directly, with no loading in between, which shows that the
    // same table is still there.
    const std::vector<std::string> expected = {
        "loss level 0",       "show GameOverScreen",    "enter GameOverState",  "show LoadingScreen",
        "enter UnloadSceneState", "enter LoadSceneState", "show Hud",           "enter GamePlayState",
        "click PauseButton",  "show PauseMenu",         "enter PauseState",     "click ContinueButton",
        "show Hud",           "enter GamePlayState"};
    EXPECT_EQ(Events(r.out, "loss level 0"), expected) << r.out;
    EXPECT_NE(r.prefs.find("HeartsCount\tint\t4"), std::string::npos) << r.prefs;
}

}  // namespace

namespace {

/// Game time of the first trace line `event` at or after `from` seconds (-1 when none).
double TimeOf(const std::string& out, const std::string& event, double from = 0) {
    size_t at = 0;
    while ((at = out.find('[', at)) != std::string::npos) {
        const size_t close = out.find("] ", at);
        const size_t end = out.find('\n', at);
        // A bracket that isn't closed on its own line is no time stamp, so the search moves on by
        // one character.
        if (close == std::string::npos || close > end) {
            ++at;
            continue;
        }
        // atof stops at the closing bracket, so it reads only the number.
        const double t = std::atof(out.c_str() + at + 1);
        if (t >= from && out.compare(close + 2, end - close - 2, event) == 0) return t;
        at = end;
    }
    return -1;
}

TEST(LevelScreensGameTest, ATapAnywhereAfterALossPlaysAgainAtOnce) {
    // Straight down, away from the gold: the loss comes at 9.37 s and the card a second later.
    struct Case {
        const char* where;
        // With the loss at 9.37 s and the card about a second later, 9.6 falls before the card and
        // 10.5 just after it.
        double t;
        int x, y;
    } cases[] = {
        {"on the table before the card", 9.6, 540, 1000},
        {"on the card's face", 10.5, 540, 1000},
        {"on the shade above the card", 10.5, 540, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Down and up carry the same time, which makes a tap at a point instead of on a named
        // target. The first part ends with a comma, so the other two steps join the same list.
        const std::string tap = std::string(R"([{"t": 3, "action": "tap", "target": "StartButton"},)") + R"({"t": )" +
                                std::to_string(c.t) + R"(, "action": "down", "x": )" + std::to_string(c.x) + R"(, "y": )" +
                                std::to_string(c.y) + R"(}, {"t": )" + std::to_string(c.t) + R"(, "action": "up", "x": )" +
                                std::to_string(c.x) + R"(, "y": )" + std::to_string(c.y) + "}]";
        const GameRun r = RunGame("--seconds 12 --shot 180 --release 5", tap);
        ASSERT_EQ(r.code, 0) << r.out;
        const double lost = TimeOf(r.out, "loss level 0");
        ASSERT_GT(lost, 0) << r.out;
        // Searching from the loss onwards passes over the earlier entry into play, the one before
        // the shot.
        const double playing = TimeOf(r.out, "enter GamePlayState", lost);
        ASSERT_GT(playing, 0) << r.out;
        // A tap at 10.5 s comes 1.13 s after the loss, which leaves about 0.37 s for the table to
        // be laid again.
        EXPECT_LE(playing - lost, 1.5) << r.out;
        // The card still came, with the reason, before the table was laid again.
        EXPECT_GT(TimeOf(r.out, "show GameOverScreen", lost), 0) << r.out;
    }
}

TEST(LevelScreensGameTest, ALevelPlayedOnItsOwnRestartsWhileTheBallsRoll) {
    // The shot at 5 s rolls until 9.37 s; the restart at 6 s lays the table again at once.
    const GameRun r = RunGame("--seconds 12 --level 0 --shot 180 --release 5",
                              R"([{"t": 6, "action": "tap", "target": "RestartButton"}])");
    ASSERT_EQ(r.code, 0) << r.out;
    const double clicked = TimeOf(r.out, "click RestartButton");
    ASSERT_GT(clicked, 0) << r.out;
    EXPECT_GT(TimeOf(r.out, "show Hud", clicked), 0) << "the table was laid again: " << r.out;
    // TimeOf gives -1 when no loss was traced. The run lasts until 12 s, well past 9.37 s, so a
    // shot that was still rolling would have had time to lose.
    EXPECT_LT(TimeOf(r.out, "loss level 0"), 0) << "the abandoned shot played on to a loss: " << r.out;
}

}  // namespace
