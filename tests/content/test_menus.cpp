// The menus as a player meets them, in the real game run in-process: the level number on the
// main menu, the paged main-menu strip, the level list, the shop's purchases and what they do to
// the table, the settings switches across a restart; and the shop's item records.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/Screens.h"
#include "CoreGameplay/ui/UIManager.h"
#include "content/endless_run.h"
#include "content/game_start.h"
#include "content/level_scenes.h"
#include "content/main_scene.h"
#include "game/cosmetics/ShopCatalog.h"
#include "game/cosmetics/TableLook.h"
#include "game/aim/InputControler.h"
#include "game/levels/LevelBuilder.h"
#include "sim/aim_tips.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/ui.h"
#include "tests/support/log_capture.h"

using namespace lumen;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps two test runs on one machine apart, and emptying the folder
// first means stored values left under the same name cannot leak into a test. Callers get an
// existing, empty folder and remove it themselves at the end.
fs::path TempDir(const std::string& what) {
    const fs::path dir = fs::temp_directory_path() / ("lumen-menus-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The whole game on one engine over a data folder; a new MenuGame on the same folder is a restart.
struct MenuGame {
    // Held by pointer because the options, with the data folder, are filled in the constructor
    // body. By then `captured` is already in place, so errors logged while the game starts are
    // collected too.
    std::unique_ptr<Engine> engine;
    support::LogCapture captured;
    // A second name for the vector inside `captured`, not a copy, so a test sees lines added after
    // construction.
    std::vector<std::string>& errors = captured.errors;

    /// `seed` writes stored values before anything starts, as an earlier session would have.
    explicit MenuGame(const fs::path& dataDir, const std::function<void()>& seed = {}) {
        EngineOptions options;
        options.dataDir = dataDir;
        engine = std::make_unique<Engine>(options);
        // The order matters: the seed needs the engine, which knows the data folder, and must run
        // before StartGame so that the game reads the values as it starts. The seed is called only
        // here, inside the constructor, so a lambda may capture the caller's locals by reference.
        if (seed) seed();
        UISystem::Get();
        // gtest's ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed start is thrown; gtest reports the exception as a failed test.
        if (!content::StartGame(content::GameStart{})) throw std::runtime_error("the game did not start");
        Frames(150);  // past the splash, onto the main menu
    }
    ~MenuGame() {
        // Shutdown comes before the engine is destroyed, and both happen in the body while
        // `captured` is still alive. Tests that restart put each MenuGame in its own block, so
        // this has finished before the next engine is made.
        engine->Shutdown();
        engine.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame();
    }
    /// A press and release on the object, as a finger would; false when nothing there is tappable.
    bool Tap(const std::string& name) {
        // The point is looked up once and used for both press and release, so a button that moves
        // or scales under the press still gets its release at the place where it was pressed.
        const auto at = UISystem::Get().TapPoint(name);
        if (!at) return false;
        Input::InjectPointer(Input::PointerAction::Down, *at);
        // A frame between the two lets the game see the press before the release; without it both
        // would arrive in the same frame.
        Frames(1);
        Input::InjectPointer(Input::PointerAction::Up, *at);
        Frames(1);
        return true;
    }
    /// Taps and waits out the button's delay and the screen change after it.
    void TapAndSettle(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the test that called it: the test goes on
        // and its own checks fail after this one. Use Tap where a miss has to be handled.
        ASSERT_TRUE(Tap(name)) << name;
        Frames(60);
    }
    template <class T>
    static T* View() {
        // Null when there is no UIManager, for instance before the game has started. Showing takes
        // a null view as not showing, so asserting Showing first also guards the dereferences that
        // follow it.
        return UIManager::Instance() ? UIManager::Instance()->GetView<T>() : nullptr;
    }
    // The parameter is spelled lumen::View because plain View means the member template here. The
    // null check comes first, so UIManager is not asked when View found none.
    static bool Showing(const lumen::View* v) { return v && UIManager::Instance()->CurrentView() == v; }
};

// The rows cover both ends and the steps between: at 0 the previous button stays at 0, at 5 with 5
// unlocked the next button stays at 5, and 3 of 5 moves on to 4. Progress counts from 0 and the
// label from 1, so progress 4 must read "5".
TEST(MainMenuTest, NextAndPreviousStepTheLevelBetweenTheFirstAndTheHighestUnlocked) {
    struct Case {
        int progress, unlocked;
        const char* button;
        int expected;
    } cases[] = {
        {0, 0, "NextButton", 0},  {0, 0, "PreviousButton", 0}, {3, 5, "NextButton", 4},
        {5, 5, "NextButton", 5},  {2, 5, "PreviousButton", 1},
    };
    const fs::path dir = TempDir("step");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.progress));
        // Each case starts from an empty folder, or the progress stored by the case before would
        // still be there under the seed.
        fs::remove_all(dir);
        MenuGame game(dir, [&] {
            SaveManager::SetLevelProgress(c.progress);
            SaveManager::SetUnlockedLevel(c.unlocked);
        });
        game.TapAndSettle(c.button);
        EXPECT_EQ(SaveManager::LevelProgress(), c.expected);
        EXPECT_EQ(MenuGame::View<MainMenu>()->m_LevelText->text(), std::to_string(c.expected + 1));
    }
    fs::remove_all(dir);
}

// Progress counts from 0, so 49 is the fiftieth level, still to be played, and 50 is the first
// value past it. The label goes on counting: at 50 it reads "51" beside the message.
TEST(MainMenuTest, TheClosingMessageShowsOncePastTheFiftiethLevel) {
    const fs::path dir = TempDir("final");
    for (int progress : {49, 50}) {
        fs::remove_all(dir);
        MenuGame game(dir, [&] { SaveManager::SetLevelProgress(progress); });
        MainMenu* menu = MenuGame::View<MainMenu>();
        ASSERT_TRUE(MenuGame::Showing(menu));
        EXPECT_EQ(menu->m_LevelText->text(), std::to_string(progress + 1));
        EXPECT_EQ(menu->m_FinalMessage->activeSelf(), progress == 50) << progress;
    }
    fs::remove_all(dir);
}

// Level -1 is what the endless scene stores as the current level, so it can never be mistaken for
// an index into the level list.
TEST(MainMenuTest, PlayStartsTheProgressLevelWithTheSpinnerAndEndlessStartsLevelMinusOneWithout) {
    struct Case {
        const char* button;
        int currentLevel;
        bool spinner;
    } cases[] = {{"StartButton", 6, true}, {"EndlessStartButton", -1, false}};
    const fs::path dir = TempDir("start");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        fs::remove_all(dir);
        MenuGame game(dir, [] { SaveManager::SetLevelProgress(6); });
        ASSERT_TRUE(game.Tap(c.button));
        game.Frames(12);  // the click's actions have run; the menu is still leaving
        EXPECT_EQ(SaveManager::CurrentLevel(), c.currentLevel);
        // The spinner is read as the opposite of SkipDelay: a listed level must leave it false,
        // and the endless start must set it true.
        EXPECT_EQ(!MenuGame::View<LoadingScreen>()->SkipDelay(), c.spinner);
    }
    fs::remove_all(dir);
}

// A stored page can outlive the layout it was saved under. Page 7 has no container here, so the
// menu must open on container 0, with that container active, and name the stored number in the
// log.
TEST(MainMenuTest, ASavedMenuPageBeyondTheContainersIsClampedAndLogged) {
    const fs::path dir = TempDir("page");
    MenuGame game(dir, [] { SaveManager::SetMainMenuPageIndex(7); });
    MainMenu* menu = MenuGame::View<MainMenu>();
    EXPECT_EQ(menu->CurrentButtonContainerIndex(), 0);
    EXPECT_TRUE(menu->m_ButtonContainers[0]->activeSelf());
    EXPECT_NE(std::find_if(game.errors.begin(), game.errors.end(),
                           [](const std::string& e) { return e.find("saved menu page 7") != std::string::npos; }),
              game.errors.end());
    fs::remove_all(dir);
}

// A strip of three pages over a scroll area, with a tab per page, as a layout would make it.
struct StripTest : ::testing::Test {
    // First member, so the engine exists before the constructor body builds the scene and is
    // destroyed after the other members.
    Engine engine;
    // `strip` and `bar` point at components that belong to the scene. They are set while the
    // template is built, so they are null until the constructor has run.
    MainMenuContainer* strip = nullptr;
    Scrollbar* bar = nullptr;

    StripTest() {
        // Quiet is a global setting; the destructor turns it off again so that later tests log as
        // usual.
        log::SetQuiet(true);
        UISystem::Get();
        Instantiate(Template{"UI", [this](SceneObject& root) {
            root.AddComponent<Canvas>();
            RectTransform::Of(root);
            SceneObject& o = CreateObject("Strip", &root.transform());
            RectTransform::Of(o).SetAnchors({0, 0}, {1, 1});
            RectTransform::Of(o).SetOffsets({}, {});
            SceneObject& area = CreateObject("ScrollView", &o.transform());
            // The scroll area takes the upper four fifths of the screen and the bar the lowest
            // twentieth, which leaves the bar row clear of the area. Pointer y grows downwards, so
            // a press at 900 is on the area and one at 1900 is on the bar.
            RectTransform::Of(area).SetAnchors({0, 0.2f}, {1, 1});
            RectTransform::Of(area).SetOffsets({}, {});
            area.AddComponent<Image>();
            SceneObject& barObject = CreateObject("Bar", &o.transform());
            RectTransform::Of(barObject).SetAnchors({0, 0}, {1, 0.05f});
            RectTransform::Of(barObject).SetOffsets({}, {});
            auto& scrollbar = barObject.AddComponent<Scrollbar>();
            SceneObject& tabs = CreateObject("Tabs", &o.transform());
            auto& view = o.AddComponent<MainMenuContainer>();
            // Page and tab are made in the same pass so that page i and tab i share an index; the
            // strip lights a tab by the number of the page it settles on.
            for (int i = 0; i < 3; ++i) {
                SceneObject& page = CreateObject("Page", &area.transform());
                view.m_SubViews.push_back({{}, Ref<lumen::View>(page.AddComponent<lumen::View>())});
                SceneObject& tab = CreateObject("Tab", &tabs.transform());
                tab.AddComponent<Image>();
                tab.AddComponent<Button>();
                tab.AddComponent<TabButton>();
            }
            view.m_ScrollRect = Ref<Scrollbar>(scrollbar);
            view.m_ButtonContainer = Ref<SceneObject>(tabs);
            view.m_ScrollView = Ref<RectTransform>(RectTransform::Of(area));
            strip = &view;
            bar = &scrollbar;
        }});
        // One frame passes before a test reads Positions or TabButtons, so the strip has started
        // by then.
        engine.Frame();
    }
    ~StripTest() override { log::SetQuiet(false); }
    /// A swipe over the scroll area that leaves the strip at `value` when the finger lifts.
    void SwipeTo(float value, Vec2 at = {540, 900}) {
        // The press gets a frame of its own before the value changes, since the strip has to know
        // that a finger is down on the area before it can treat the lift as the end of a swipe.
        // The 40 frames afterwards let the snap finish.
        Input::InjectPointer(Input::PointerAction::Down, at);
        engine.Frame();
        bar->SetValue(value);  // what the dragged scroll view writes
        engine.Frame();
        Input::InjectPointer(Input::PointerAction::Up, at);
        for (int i = 0; i < 40; ++i) engine.Frame();
    }
};

// Three pages sit at 0, 0.5 and 1. A release at 0.3 is 0.2 from the middle and 0.3 from the first,
// so it goes to 0.5; 0.2 is nearer to 0, and 0.9 nearer to 1. At 0.25 both neighbours are equally
// far, so nothing moves.
TEST_F(StripTest, ARelease3TenthsAlongSnapsToTheMiddlePageAndExactlyBetweenPagesStays) {
    ASSERT_EQ(strip->Positions(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(strip->Distance(), 0.5f);
    struct Case {
        float released, settled;
        int tab;
    } cases[] = {{0.3f, 0.5f, 1}, {0.2f, 0.0f, 0}, {0.25f, 0.25f, 0}, {0.9f, 1.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.released);
        // The cases share one strip, so a tie must keep the tab left lit by the row before. Here
        // that is tab 0, from the release at 0.2.
        const int tabBefore = strip->TabButtons()[1]->Enabled() ? 1 : strip->TabButtons()[2]->Enabled() ? 2 : 0;
        SwipeTo(c.released);
        EXPECT_FLOAT_EQ(bar->value(), c.settled);
        // Comparing floats with == is sound here: both sides come from the same literal, and 0.25
        // is exact in binary.
        const int expectedTab = c.released == 0.25f ? tabBefore : c.tab;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(strip->TabButtons()[static_cast<size_t>(i)]->Enabled(), i == expectedTab);
    }
}

TEST_F(StripTest, APressOutsideTheScrollAreaIsNoSwipe) {
    // The bar's value is still written, but the press began off the area. So the value stays at
    // 0.3 instead of snapping to 0.5, and the first tab stays lit.
    SwipeTo(0.3f, {540, 1900});  // on the bar row, below the scroll area
    EXPECT_FLOAT_EQ(bar->value(), 0.3f);
    EXPECT_TRUE(strip->TabButtons()[0]->Enabled());
}

TEST(LevelSelectionTest, LevelsUpToTheProgressArePlayableAndShowTheirStars) {
    const fs::path dir = TempDir("levels");
    MenuGame game(dir, [] {
        SaveManager::SetLevelProgress(4);
        // Level index 1 is the second button, which must show two of its three stars below.
        SaveManager::SaveStarCount(1, 2);
    });
    game.TapAndSettle("LevelSelectButton");
    auto* screen = MenuGame::View<LevelSelectionScreen>();
    ASSERT_TRUE(MenuGame::Showing(screen));
    const auto& buttons = screen->Buttons();
    ASSERT_EQ(static_cast<int>(buttons.size()), static_cast<int>(content::LevelScenePaths().size()));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const LevelSelectButton& b = *buttons[i].get();
        // Progress 4 is an index, and that level itself is open, so five buttons are playable.
        const bool open = i <= 4;
        EXPECT_EQ(b.IsUnlocked(), open);
        EXPECT_EQ(b.m_Text->gameObject().activeSelf(), open);
        // The number is set on locked buttons too, where the label is merely hidden.
        EXPECT_EQ(b.m_Text->text(), std::to_string(i + 1));
        EXPECT_EQ(b.m_LockImage->activeSelf(), !open);
        EXPECT_TRUE(b.GetComponent<Button>()->interactable()) << "a locked level takes the tap to shake";
    }
    const LevelSelectButton& second = *buttons[1].get();
    EXPECT_TRUE(second.m_LevelStars[0]->activeSelf());
    EXPECT_TRUE(second.m_LevelStars[1]->activeSelf());
    EXPECT_FALSE(second.m_LevelStars[2]->activeSelf());

    // A locked level does not start: it shakes, and comes back to its place; an open one starts.
    const LevelSelectButton& locked = *buttons[6].get();
    // Tap rather than TapAndSettle, whose 60 frames could outlast the shake before anything looked
    // at it. A miss needs no check of its own, since `moved` would then stay false.
    game.Tap("Level7");
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        game.Frames(1);
        // The drawn position is compared with the layout's resting position on every frame,
        // because a single sample could fall where the shake crosses its centre.
        moved = moved || locked.CurrentPosition().x != locked.Rect()->anchoredPosition().x;
    }
    EXPECT_TRUE(moved) << "the locked button shakes";
    // Exact equality on purpose: the shake has to end on the resting place itself, or repeated
    // taps would let the button drift.
    EXPECT_EQ(locked.CurrentPosition().x, locked.Rect()->anchoredPosition().x) << "and settles where it was";
    EXPECT_TRUE(MenuGame::Showing(screen));
    game.TapAndSettle("Level5");  // the progress level: the list starts scrolled to it
    EXPECT_EQ(SaveManager::CurrentLevel(), 4);
    EXPECT_FALSE(MenuGame::Showing(screen));
    fs::remove_all(dir);
}

// A level started from the list offers its own file's tips, and revealing one shows its first.
TEST(LevelSelectionTest, ALevelStartedFromTheListOffersTheTipsOfItsOwnFile) {
    struct Case {
        const char* button;
        int index;
    } cases[] = {{"Level3", 2}, {"Level5", 4}};
    const fs::path dir = TempDir("tips");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The fixed zero suits the one-digit level numbers used here: index 2 gives level_03.json.
        const auto file = levels::LoadLevelFile(DefaultAssetsDir().string() + "/levels/level_0" +
                                                std::to_string(c.index + 1) + ".json");
        ASSERT_TRUE(file.level) << file.error;
        ASSERT_FALSE(file.level->tips.empty());
        fs::remove_all(dir);
        // The list opens scrolled to the progress level, so that one is in sight to tap.
        MenuGame game(dir, [&] { SaveManager::SetLevelProgress(c.index); });
        game.TapAndSettle("LevelSelectButton");
        game.TapAndSettle(c.button);
        LevelManager* level = nullptr;
        // The level loads over a number of frames, so the instance is fetched again after each one
        // and checked for both null and the wanted index. The loop stops as soon as it matches and
        // gives up after 300 frames.
        for (int i = 0; i < 300 && !(level && level->levelIndex == c.index); ++i) {
            game.Frames(1);
            level = LevelManager::Instance();
        }
        ASSERT_TRUE(level && level->levelIndex == c.index);
        game.Frames(30);
        Hud* hud = MenuGame::View<Hud>();
        ASSERT_NE(hud, nullptr);
        EXPECT_TRUE(hud->EnableTipsButton());
        // Called directly, so the test needs no video to be played.
        level->SetTips();  // what the tips button's rewarded video grants
        EXPECT_EQ(hud->ShownTips(), std::vector<std::string>{file.level->tips.front()});
    }
    fs::remove_all(dir);
}

// The fraction is the index over the last index, so level 3 of 10 gives 3/9 and the last gives 1.
// A list of one answers 0 instead of dividing by zero. An index below 0 or at the count, or an
// empty list, is refused.
TEST(LevelSelectionTest, TheListStartsAtTheShareOfTheWayToTheProgress) {
    struct Case {
        int active, count;
        bool scrolls;
        float fraction;
    } cases[] = {{3, 10, true, 3.0f / 9.0f}, {0, 10, true, 0}, {9, 10, true, 1}, {0, 1, true, 0},
                 {10, 10, false, 0},         {-1, 10, false, 0}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.active) + " of " + std::to_string(c.count));
        // -1 lies outside the range of a fraction, so a call that returns true without writing a
        // result is caught.
        float f = -1;
        ASSERT_EQ(LevelSelectionScreen::ScrollFraction(c.active, c.count, f), c.scrolls);
        if (c.scrolls) {
            EXPECT_FLOAT_EQ(f, c.fraction);
        }
    }
}

TEST(LevelSelectionTest, APageChangeDuringASlideIsIgnored) {
    const fs::path dir = TempDir("pages");
    MenuGame game(dir);
    auto* screen = MenuGame::View<LevelSelectionScreen>();
    // A third page beside the two the layout has.
    SceneObject& extra = CreateObject("ThirdPage", &screen->m_Pages[0]->Parent()->transform());
    RectTransform::Of(extra).SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(extra).SetOffsets({}, {});
    screen->m_Pages.emplace_back(&extra);
    game.TapAndSettle("LevelSelectButton");
    ASSERT_TRUE(MenuGame::Showing(screen));
    ASSERT_EQ(screen->TabButtons().size(), 3u);
    EXPECT_FALSE(extra.activeSelf());

    screen->OnMovePreviousClick();  // on the first page: nothing
    EXPECT_FALSE(screen->IsAnimating());
    screen->OnMoveNextClick();
    // Three frames are enough for the slide to have begun and too few for it to end, so the next
    // two calls arrive in the middle of it.
    game.Frames(3);
    ASSERT_TRUE(screen->IsAnimating());
    screen->OnMoveNextClick();     // ignored while sliding
    screen->OnMoveToPage(2);       // ignored too
    game.Frames(60);
    EXPECT_FALSE(screen->IsAnimating());
    // Page 1 and not 2: the calls made during the slide were dropped, not queued to run after it.
    EXPECT_EQ(screen->PageIndex(), 1);
    EXPECT_FALSE(screen->m_Pages[0]->activeSelf());
    EXPECT_TRUE(screen->m_Pages[1]->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->TabButtons()[static_cast<size_t>(i)]->Enabled(), i == 1);
    fs::remove_all(dir);
}

// The shipped shop: page 0 is the cue balls, item 4 costs 30 stars.
TEST(ShopTest, TheStarTotalOpensAPurchaseThatSurvivesARestartAndDressesTheTable) {
    const fs::path dir = TempDir("shop");
    const cosmetics::ShopCatalog catalog = cosmetics::ShippedShopCatalog();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    const cosmetics::ShopItem& lilac = catalog.pages[0].items[4];
    ASSERT_EQ(lilac.price, 30);
    {
        MenuGame game(dir, [] { SaveManager::SetStars(20); });
        game.TapAndSettle("ShopButton");
        auto* shop = MenuGame::View<ShopView>();
        ASSERT_TRUE(MenuGame::Showing(shop));
        Page& balls = *shop->Pages()[0].get();
        EXPECT_TRUE(balls.PageButtons()[0]->IsSelected()) << "a fresh install wears the first item";
        EXPECT_FALSE(balls.PageButtons()[4]->IsUnlocked());
        for (const auto& page : catalog.pages) EXPECT_TRUE(SaveManager::GetUnlockButtonIndex(page.index, 0)) << "free";
        // 20 stars reach the fourth ball (20) and not the fifth (30): they look it.
        EXPECT_EQ(balls.PageButtons()[3]->m_ValueText->color().a, 1.0f) << "within reach";
        EXPECT_LT(balls.PageButtons()[4]->m_ValueText->color().a, 0.5f) << "out of reach, dimmed";
        EXPECT_NE(balls.PageButtons()[3]->m_ValueText->color().b, balls.PageButtons()[4]->m_ValueText->color().b);

        // Item names count from 1, so BALLSItem5 is items[4], the lilac ball. An item out of reach
        // still opens its pop-up; only the unlock button is blocked.
        game.TapAndSettle("BALLSItem5");
        auto* popUp = MenuGame::View<PopUpView>();
        ASSERT_TRUE(MenuGame::Showing(popUp));
        EXPECT_FALSE(popUp->m_ActionButton->GetComponent<Button>()->CanClick()) << "20 stars of 30";
        EXPECT_EQ(popUp->m_StarsText->text(), "You have 20 stars") << "the total is in sight";
        EXPECT_EQ(popUp->m_ActionButton->GetComponentInChildren<TextLabel>(true)->text(), "NEEDS 30 STARS")
            << "the greyed unlock says why";
        game.TapAndSettle("BackButton");
        ASSERT_TRUE(MenuGame::Showing(shop));

        // The total changes while the shop is open, and the same pop-up must read it afresh when
        // it opens again: it said NEEDS 30 STARS before and must say UNLOCK now. 30 also tests the
        // edge, as a total equal to the price is enough.
        SaveManager::SetStars(30);
        game.TapAndSettle("BALLSItem5");
        ASSERT_TRUE(MenuGame::Showing(popUp));
        EXPECT_EQ(popUp->m_ActionButton->GetComponentInChildren<TextLabel>(true)->text(), "UNLOCK");
        game.TapAndSettle("ActionButton");
        EXPECT_TRUE(MenuGame::Showing(shop));
        EXPECT_TRUE(balls.PageButtons()[4]->IsUnlocked());
        EXPECT_TRUE(balls.PageButtons()[4]->IsSelected());
        EXPECT_FALSE(balls.PageButtons()[0]->IsSelected());
        EXPECT_EQ(SaveManager::GetPageIndex(0), 4);
        EXPECT_EQ(SaveManager::Stars(), 30) << "stars are a threshold, not spent";
    }
    {
        // No seed this time, so whatever is found here comes from the first session's stored
        // values.
        MenuGame game(dir);
        game.TapAndSettle("ShopButton");
        Page& balls = *MenuGame::View<ShopView>()->Pages()[0].get();
        EXPECT_TRUE(balls.PageButtons()[4]->IsUnlocked());
        EXPECT_TRUE(balls.PageButtons()[4]->IsSelected());
        EXPECT_EQ(cosmetics::SelectedLook().cueBall, lilac.tint);
    }
    {
        // The level played on its own, as --level 0 does: its cue ball and its cloth wear the
        // choices (the second cloth chosen as an earlier session would have).
        log::SetQuiet(true);
        // A bare engine instead of MenuGame, which starts on the menu and taps from there. That is
        // why quiet logging and Shutdown are handled by hand in this block.
        EngineOptions options;
        options.dataDir = dir;
        Engine engine(options);
        // Stored before StartGame, because the table takes its look as the level is built.
        SaveManager::SetPageIndex(2, 1);
        content::GameStart start;
        start.level = 0;
        ASSERT_TRUE(content::StartGame(start));
        engine.Frame();
        SceneObject* cue = FindObject("Cue Ball");
        ASSERT_NE(cue, nullptr);
        auto* sprite = cue->transform().Find("Sprite")->gameObject().GetComponent<SpriteRenderer>();
        EXPECT_EQ(sprite->color(), lilac.tint);
        // Stays null unless the felt has a SpriteRenderer, so the assertion below stops the test
        // before its colour is read.
        SceneObject* felt = FindObject("Table")->transform().Find("Felt")->gameObject().GetComponent<SpriteRenderer>()
                                ? &FindObject("Table")->transform().Find("Felt")->gameObject()
                                : nullptr;
        ASSERT_NE(felt, nullptr);
        EXPECT_EQ(felt->GetComponent<SpriteRenderer>()->color(), catalog.pages[2].items[1].tint);
        engine.Shutdown();
        log::SetQuiet(false);
    }
    fs::remove_all(dir);
}

// The choice is read in two places, the table's look and the shop page, and both must fall back to
// the first item. For the cloth that shows as an empty optional, meaning no tint is laid over the
// felt.
TEST(ShopTest, ASavedChoiceBeyondThePageIsLoggedAndTheFirstItemWorn) {
    const fs::path dir = TempDir("choice");
    MenuGame game(dir, [] { SaveManager::SetPageIndex(2, 99); });
    const cosmetics::ShopCatalog catalog = cosmetics::ShippedShopCatalog();
    EXPECT_FALSE(cosmetics::SelectedLook(catalog).cloth.has_value()) << "the first cloth: the felt keeps its own colours";
    game.TapAndSettle("ShopButton");
    Page& cloths = *MenuGame::View<ShopView>()->Pages()[2].get();
    EXPECT_TRUE(cloths.PageButtons()[0]->IsSelected());
    EXPECT_NE(std::find_if(game.errors.begin(), game.errors.end(),
                           [](const std::string& e) { return e.find("saved choice 99") != std::string::npos; }),
              game.errors.end());
    fs::remove_all(dir);
}

TEST(SettingsTest, SwitchesTurnTheLiveManagersAndHoldAcrossARestart) {
    const fs::path dir = TempDir("settings");
    {
        MenuGame game(dir);
        game.TapAndSettle("SettingsButton");
        auto* settings = MenuGame::View<SettingsMenu>();
        ASSERT_TRUE(MenuGame::Showing(settings));
        EXPECT_TRUE(settings->m_EnableMusicButton->Enabled());
        game.TapAndSettle("EnableMusicButton");
        game.TapAndSettle("EnableHapticButton");
        EXPECT_FALSE(AudioManager::Instance()->EnableMusic());
        // Sound effects were not touched and must still be on: the switches are independent of
        // each other.
        EXPECT_TRUE(AudioManager::Instance()->EnableSfx());
        EXPECT_FALSE(HapticManager::Instance()->HapticsEnabled());
        game.TapAndSettle("BackButton");
        EXPECT_TRUE(MenuGame::Showing(MenuGame::View<MainMenu>()));
    }
    {
        MenuGame game(dir);
        // Checked before the settings screen is opened, so the stored values must have been
        // applied by the start of the game and not by the screen that shows them.
        EXPECT_FALSE(AudioManager::Instance()->EnableMusic());
        EXPECT_FALSE(HapticManager::Instance()->HapticsEnabled());
        game.TapAndSettle("SettingsButton");
        auto* settings = MenuGame::View<SettingsMenu>();
        EXPECT_FALSE(settings->m_EnableMusicButton->Enabled());
        EXPECT_TRUE(settings->m_EnableMusicButton->m_OffImage->activeSelf());
        game.TapAndSettle("EnableMusicButton");
        EXPECT_TRUE(AudioManager::Instance()->EnableMusic());
    }
    fs::remove_all(dir);
}

TEST(SettingsTest, TheRateLinkIsTheStorePageOfTheGame) {
    Engine engine;
    EXPECT_EQ(SettingsMenu::RateAddress(), "market://details?id=com.quorla.LumenDrift");
}

// Each error has to give the path of the field with indices from 0, and the file's name. When two
// pages share an index the second is blamed, hence pages[1]. One bad record empties the whole
// catalog, even if the pages before it were good.
TEST(ShopCatalogTest, MalformedRecordsAreRefusedNamingTheField) {
    struct Case {
        const char* what;
        const char* text;
        const char* error;
    } cases[] = {
        {"not JSON", "{", "not valid JSON"},
        {"no pages", R"({"items": []})", "pages: missing"},
        {"unknown kind", R"({"pages": [{"name": "A", "index": 0, "kind": "hat", "items": []}]})", "pages[0].kind"},
        {"page index twice",
         R"({"pages": [{"name": "A", "index": 0, "kind": "cue", "items": []},
                       {"name": "B", "index": 0, "kind": "cloth", "items": []}]})",
         "pages[1].index"},
        {"bad tint",
         R"({"pages": [{"name": "A", "index": 0, "kind": "cue", "items": [{"name": "x", "tint": "red", "price": 1}]}]})",
         "pages[0].items[0].tint"},
        {"negative price",
         R"({"pages": [{"name": "A", "index": 0, "kind": "cue", "items": [{"name": "x", "tint": "#FFFFFF", "price": -3}]}]})",
         "pages[0].items[0].price"},
    };
    const fs::path dir = TempDir("catalog");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "items.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the catalog is loaded. Opening it also truncates the text of the case before.
        std::ofstream(file) << c.text;
        const cosmetics::ShopCatalog catalog = cosmetics::LoadShopCatalog(file);
        EXPECT_TRUE(catalog.pages.empty());
        EXPECT_NE(catalog.error.find(c.error), std::string::npos) << catalog.error;
        EXPECT_NE(catalog.error.find("items.json"), std::string::npos);
    }
    fs::remove_all(dir);
}

TEST(ShopCatalogTest, ShippedItemsHaveKnownPicturesAndAMissingOneIsAPlaceholder) {
    Engine engine;
    support::LogCapture captured;
    const std::vector<std::string>& errors = captured.errors;
    const cosmetics::ShopCatalog catalog = cosmetics::ShippedShopCatalog();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    for (const auto kind : {cosmetics::ItemKind::CueBall, cosmetics::ItemKind::Cue, cosmetics::ItemKind::Cloth})
        ASSERT_NE(catalog.PageOf(kind), nullptr);
    for (const auto& page : catalog.pages)
        for (const auto& item : page.items) {
            // Tinted when first drawn: the base picture's pixels times the item's colour.
            const auto picture = cosmetics::ItemPicture(item);
            const auto base = Sprite::Get(item.picture);
            ASSERT_EQ(picture->pixels().size(), base->pixels().size()) << item.name;
            // The centre pixel stands for the picture, since the corners may well be transparent.
            const int x = base->width() / 2, y = base->height() / 2;
            const Color b = base->PixelAt(x, y), p = picture->PixelAt(x, y);
            // One step of an 8-bit channel is allowed for rounding: a base of 0.8 under a tint of
            // 0.5 should give 0.4, give or take 1/255. Alpha is not tinted, so it must match
            // exactly.
            EXPECT_NEAR(p.r, b.r * item.tint.r, 1.0f / 255) << item.name;
            EXPECT_NEAR(p.g, b.g * item.tint.g, 1.0f / 255) << item.name;
            EXPECT_NEAR(p.b, b.b * item.tint.b, 1.0f / 255) << item.name;
            EXPECT_EQ(p.a, b.a) << item.name;
        }
    // This has to come before the placeholder check, which logs an error on purpose. The front()
    // in the message is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(errors.empty()) << errors.front();

    const auto placeholder = cosmetics::ItemPicture({"Ghost", "", {1, 1, 1, 1}, 3, false});
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("Ghost"), std::string::npos);
}

// The game binary driven by a script, as a tester would.
int RunGame(const std::string& script, double seconds, const fs::path& dataDir, std::string& out) {
    // The script goes beside the data folder, not in it, so the game's own folder holds nothing
    // but what the game wrote. The parent of `dataDir` must therefore exist.
    const fs::path file = dataDir.parent_path() / "script.json";
    std::ofstream(file) << script;
    // Standard error is folded into standard output so that `out` holds the trace and any
    // complaint together, in the order they were written.
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-drift --headless --trace --seconds " +
                            std::to_string(seconds) + " --script " + file.string() + " --data-dir " + dataDir.string() +
                            " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 512> buf{};
    out.clear();
    while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    // pclose gives a wait status, not an exit code. A run killed by a signal, or a pipe that never
    // opened, comes back as -1, so a caller expecting 0 sees a crash as a failure.
    const int status = pipe ? pclose(pipe) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MenuWalkTest, ScriptedTapsReachEveryMenuScreenAndBackAndMusicOffIsStored) {
    const fs::path dir = TempDir("walk");
    std::string out;
    // The taps are at least a second apart, so each finds its screen already up, and the run lasts
    // until 13 s to leave time for the last one at 11.3 s to bring the menu back.
    ASSERT_EQ(RunGame(R"([{"t": 2.8, "action": "tap", "target": "LevelSelectButton"},
                          {"t": 4.3, "action": "tap", "target": "BackButton"},
                          {"t": 5.8, "action": "tap", "target": "ShopButton"},
                          {"t": 7.3, "action": "tap", "target": "BackButton"},
                          {"t": 8.8, "action": "tap", "target": "SettingsButton"},
                          {"t": 10.3, "action": "tap", "target": "EnableMusicButton"},
                          {"t": 11.3, "action": "tap", "target": "BackButton"}])",
                      13, dir / "data", out),
              0)
        << out;
    size_t at = 0;
    for (const char* line : {"show MainMenu", "show LevelSelectionScreen", "show MainMenu", "show ShopView",
                             "show MainMenu", "show SettingsMenu", "show MainMenu"}) {
        // Each search starts after the line found before, so the screens must appear in this
        // order. Stepping `at` on by one keeps the repeated "show MainMenu" from matching the same
        // line twice.
        at = out.find(std::string("] ") + line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
        ++at;
    }
    // A second process reads the settings, so they must have reached the disk. It runs from the
    // root folder to show that the data folder is found by its own path and not by the working
    // directory.
    const std::string dump = "cd / && " + std::string(LUMEN_BINARY_DIR) + "/lumen-drift --data-dir " +
                             (dir / "data").string() + " --dump-prefs";
    FILE* pipe = popen(dump.c_str(), "r");
    std::array<char, 512> buf{};
    std::string prefs;
    while (pipe && fgets(buf.data(), buf.size(), pipe)) prefs += buf.data();
    if (pipe) pclose(pipe);
    EXPECT_NE(prefs.find("\"EnableMusic\":false"), std::string::npos) << prefs;
    fs::remove_all(dir);
}

// The daily button plays the day's table (the endless run's table of today's date) in the
// endless scene; a loss and a retry count as tries, a win keeps the fewest under
// DailyBest<yyyymmdd>, and back on the menu the endless button plays the run again.
std::string TableLabel() {
    // An absent label gives an empty string, so a comparison fails with readable text instead of a
    // crash.
    SceneObject* o = FindObject("Endless Seed");
    const TextMesh* text = o ? o->GetComponent<TextMesh>() : nullptr;
    return text ? text->text() : "";
}

TEST(MainMenuTest, TheDailyButtonPlaysTheDaysTableAndKeepsItsFewestTries) {
    levels::DefineLayers();
    // Read once, so the table, the key and the label expected below all belong to the same day.
    const uint32_t today = content::TodaysDate();
    // Made on a thread without an engine, as the game makes it.
    const levels::GeneratedTable table = std::async(std::launch::async, [today] { return content::DailyTable(today); }).get();
    const auto tip = solver::ParseAimTip(table.level, table.level.tips);
    ASSERT_TRUE(tip) << table.json;
    const std::string key = content::DailyBestKey(today);
    char day[16];
    // Splits a yyyymmdd number: 20310405 gives 2031, then 04 from dividing by 100 and taking the
    // last two digits, then 05. The text is ten characters, which fits the buffer with its
    // terminator.
    std::snprintf(day, sizeof day, "%04u-%02u-%02u", today / 10000, today / 100 % 100, today % 100);

    const fs::path dir = TempDir("daily");
    {
        MenuGame game(dir);
        ASSERT_TRUE(game.Tap("DailyButton"));
        game.Frames(90);
        EXPECT_EQ(SaveManager::CurrentLevel(), -1);
        EXPECT_EQ(TableLabel(), std::string("Daily table ") + day + " \u00B7 try 1");
        // The table on the cloth is the day's: its cue ball stands where the day's file puts it.
        ASSERT_NE(FindObject("Cue Ball"), nullptr);
        const Vec3 cue = FindObject("Cue Ball")->transform().position();
        EXPECT_NEAR(cue.x, table.level.cue.position.x, 1e-3f);
        EXPECT_NEAR(cue.y, table.level.cue.position.y, 1e-3f);

        // Straight into the bottom rail: no win, nothing kept; the next try is try 2.
        InputControler::Instance()->FireAt(180);
        game.Frames(60 * 14);
        EXPECT_FALSE(Prefs().HasKey(key));
        // The tap may find no button, so it is not asserted; the try number on the next line
        // decides whether a new attempt began.
        if (game.Tap("PlayAgainButton")) game.Frames(90);
        EXPECT_EQ(TableLabel(), std::string("Daily table ") + day + " \u00B7 try 2");

        InputControler::Instance()->FireAt(tip->angle);
        game.Frames(60 * 12);
        // The loss counts, so the win on the second shot stores 2. The default of -1 would show
        // that nothing was stored.
        EXPECT_EQ(Prefs().GetInt(key, -1), 2);

        // Back on the menu, the endless button plays the run, not the day's table.
        // (from the card or the HUD, whichever is up by then)
        for (int i = 0; i < 5 && !MenuGame::Showing(MenuGame::View<MainMenu>()); ++i) {
            game.Tap("BackButton");
            game.Frames(90);
        }
        ASSERT_TRUE(MenuGame::Showing(MenuGame::View<MainMenu>()));
        ASSERT_TRUE(game.Tap("EndlessStartButton"));
        game.Frames(90);
        // rfind from position 0 asks whether the text starts with this prefix; the seed after it
        // differs between runs.
        EXPECT_EQ(TableLabel().rfind("Endless run \u00B7 seed ", 0), 0u) << TableLabel();
    }
    {
        // A later session: a worse day keeps the best; the label shows it.
        MenuGame game(dir);
        ASSERT_TRUE(game.Tap("DailyButton"));
        game.Frames(90);
        // The try count starts again at 1 in a new session, while the best of 2 comes from the
        // stored key.
        EXPECT_EQ(TableLabel(), std::string("Daily table ") + day + " \u00B7 try 1 \u00B7 best 2");
        InputControler::Instance()->FireAt(180);
        game.Frames(60 * 14);
        if (game.Tap("PlayAgainButton")) game.Frames(90);
        if (game.Tap("PlayAgainButton")) game.Frames(90);
        InputControler::Instance()->FireAt(180);
        game.Frames(60 * 14);
        if (game.Tap("PlayAgainButton")) game.Frames(90);
        // Two losses come before this winning shot, so the day ends in three tries, and the stored
        // value may only be replaced by a smaller one.
        InputControler::Instance()->FireAt(tip->angle);
        game.Frames(60 * 12);
        EXPECT_EQ(Prefs().GetInt(key, -1), 2) << "three tries do not beat two";
    }
    fs::remove_all(dir);
}

}  // namespace
