// The game-flow state machine: link graphs, the switch sequence and its timing, and the MAINMENU
// loop driven by raised events over a tiny level scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CoreGameplay/flow/AbstractGameState.h"
#include "CoreGameplay/flow/states/GameOverState.h"
#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/flow/states/LevelCompleteState.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/Screens.h"
#include "CoreGameplay/ui/UIManager.h"
#include "content/endless_run.h"
#include "content/level_scenes.h"
#include "content/main_scene.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/time.h"

using namespace lumen;
using Entry = GamePlayStateControler::EntryType;

namespace {

// Start puts this path into the main scene's list of level scenes, and the tests look it up by
// path to see whether a level is loaded. AFailedLevelLoadGoesBackInsteadOfIntoPlay registers a
// throwing builder under the same path.
constexpr const char* kLevelScene = "test/flow_level";
constexpr const char* kMainScene = "test/flow_main";

// Drives the real state machine frame by frame and observes it through the log. The sink turns
// trace lines into `entered` and `trace`, and the tests compare those with the order of states
// they expect. The engine is declared first, so it is built before the constructor body logs or
// registers anything and is destroyed after the three lists.
struct FlowTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> entered;             // "enter <State>" trace lines, in order
    std::vector<std::pair<long, std::string>> trace;  // every trace event with its frame
    std::vector<std::string> errors;

    // Tracing has to be on before Start loads a scene, because the state names and frame numbers
    // the tests rely on come from trace lines alone. Both scene paths a level can come from are
    // registered here, ready for the first load.
    FlowTest() {
        log::SetQuiet(true);
        log::SetTraceEnabled(true);
        log::SetSink([this](log::Level level, std::string_view line) {
            if (level == log::Level::Error) errors.emplace_back(line);
            if (level != log::Level::Trace) return;
            // A trace line carries a prefix that ends in "] "; the event is the text after it, so
            // a line ending in "] enter PauseState" is stored as "enter PauseState".
            std::string event(line.substr(line.find("] ") + 2));
            // The frame number is taken when the line is logged, which lets a test measure the
            // distance between two events in frames instead of counting its own loop turns.
            trace.emplace_back(Time::FrameCount(), event);
            // rfind with position 0 is a prefix test. "enter " is six characters long, so
            // substr(6) leaves the bare state name.
            if (event.rfind("enter ", 0) == 0) entered.push_back(event.substr(6));
        });
        scenes::RegisterScene(kLevelScene, [](Scene&) { CreateObject("level-root"); });
        // The endless run (level -1) loads its own scene; here it is as plain as a level.
        scenes::RegisterScene(content::kEndlessScenePath, [](Scene&) { CreateObject("level-root"); });
    }
    ~FlowTest() override {
        // The sink captures this fixture. It is detached in the destructor body, before the
        // members go, since the engine is destroyed last and a line logged then would be written
        // into lists that no longer exist.
        log::SetSink({});
        log::SetTraceEnabled(false);
        log::SetQuiet(false);
    }

    // Builds the main scene from `setup` and returns its state machine, which starts in the
    // splash. The level list is overwritten, so a caller's own levelScenes have no effect. The
    // lambda keeps its own copy of the setup because the parameter is gone once Start returns,
    // while the registered builder stays. A missing state machine throws, as gtest's ASSERT macros
    // work only in functions returning void.
    GamePlayStateControler& Start(content::MainSceneSetup setup) {
        setup.levelScenes = {kLevelScene};
        scenes::RegisterScene(kMainScene, [setup](Scene&) { content::BuildMainScene(setup); });
        scenes::SetActiveScene(scenes::LoadSceneNow(kMainScene));
        GamePlayStateControler* flow = GamePlayStateControler::Instance();
        if (!flow) throw std::runtime_error("no state machine in the main scene");
        return *flow;
    }
    // Gives an empty string while a switch is waiting and no state is current, so callers can
    // compare the result without a null check. The state machine itself must exist: tests that
    // load a level on its own have no main scene and must not call this.
    const char* Current() {
        AbstractGameState* s = GamePlayStateControler::Instance()->CurrentState();
        return s ? s->Name() : "";
    }
    /// Runs frames until `state` is current (false after a generous bound).
    bool RunUntil(const std::string& state, int maxFrames = 400) {
        // The state is tested before each frame, so a state that is already current returns at
        // once without running a frame. The test after the loop covers the last frame run.
        for (int i = 0; i < maxFrames; ++i) {
            if (Current() == state) return true;
            engine.Frame();
        }
        return Current() == state;
    }
    /// Runs frames until no state change is pending and the current state stays for 3 frames.
    void Settle() {
        // `quiet` counts frames in a row in which nothing was entered and some state was current;
        // an entry or a waiting switch sets it back to 0. After 100 frames the loop gives up
        // silently, so the caller's own checks must notice. A state that moves on by itself after
        // more than three frames, such as the two-second splash, looks settled here and needs
        // RunUntil.
        for (int quiet = 0, guard = 0; quiet < 3 && guard < 100; ++guard) {
            const size_t before = entered.size();
            engine.Frame();
            quiet = entered.size() == before && *Current() ? quiet + 1 : 0;
        }
    }
    // Finds the first occurrence only, so an event that repeats reports its earliest frame. The
    // result -1 means it was never traced, which one test uses to show that a screen did not
    // appear.
    long FrameOf(const std::string& event) const {
        for (const auto& [frame, e] : trace)
            if (e == event) return frame;
        return -1;
    }
    static UIManager& Ui() { return *UIManager::Instance(); }
};

// Writes a missing link as "-", the same mark the expected tables use, so a whole row can be
// compared as three strings.
const char* NameOf(const AbstractGameState* s) { return s ? s->Name() : "-"; }

// Builds one controller per entry type without running the flow and compares the three links of
// each state with the table. The value 7 is no named entry type here and must yield ten states
// without links.
TEST_F(FlowTest, EachEntryTypeBuildsItsLinkGraph) {
    // state: next, previous, hold. States not listed under an entry type have no links.
    const std::map<Entry, std::map<std::string, std::vector<std::string>>> graphs = {
        {Entry::DIRECT,
         {{"DelayState", {"LoadSceneState", "-", "-"}},
          {"LoadSceneState", {"MainMenuState", "-", "-"}},
          {"MainMenuState", {"GamePlayState", "LevelSelectionState", "ShopState"}},
          {"LevelSelectionState", {"GamePlayState", "MainMenuState", "ShopState"}},
          {"ShopState", {"-", "MainMenuState", "-"}},
          {"GamePlayState", {"LevelCompleteState", "GameOverState", "PauseState"}},
          {"LevelCompleteState", {"LoadSceneState", "-", "-"}},
          {"GameOverState", {"LoadSceneState", "-", "-"}},
          {"PauseState", {"GamePlayState", "LevelSelectionState", "-"}}}},
        {Entry::MAINMENU,
         {{"DelayState", {"MainMenuState", "-", "-"}},
          {"MainMenuState", {"UnloadSceneState", "LevelSelectionState", "-"}},
          {"LevelSelectionState", {"UnloadSceneState", "MainMenuState", "-"}},
          {"UnloadSceneState", {"LoadSceneState", "MainMenuState", "-"}},
          {"LoadSceneState", {"GamePlayState", "-", "-"}},
          {"GamePlayState", {"LevelCompleteState", "GameOverState", "PauseState"}},
          {"LevelCompleteState", {"UnloadSceneState", "UnloadSceneState", "-"}},
          {"GameOverState", {"UnloadSceneState", "UnloadSceneState", "-"}},
          {"PauseState", {"UnloadSceneState", "UnloadSceneState", "-"}}}},
        {Entry::LEVELSELECT,
         {{"DelayState", {"MainMenuState", "-", "-"}},
          {"MainMenuState", {"LoadSceneState", "-", "ShopState"}},
          {"LoadSceneState", {"LevelSelectionState", "-", "-"}},
          {"LevelSelectionState", {"GamePlayState", "MainMenuState", "ShopState"}},
          {"ShopState", {"LevelSelectionState", "MainMenuState", "-"}},
          {"GamePlayState", {"LevelCompleteState", "GameOverState", "PauseState"}},
          {"LevelCompleteState", {"LoadSceneState", "-", "-"}},
          {"GameOverState", {"LoadSceneState", "-", "-"}},
          {"PauseState", {"GamePlayState", "LevelSelectionState", "-"}}}},
        {static_cast<Entry>(7), {}},
    };
    bool flags = false;
    for (const auto& [entry, graph] : graphs) {
        SCOPED_TRACE(static_cast<int>(entry));
        // Over the four passes the value goes true, false, true, false. The two pass flags get
        // opposite values, so swapping them or leaving one at a default shows up.
        flags = !flags;  // the pass flags follow the authored values under every entry type
        // The fields are set inside the template's builder because the links are read straight
        // after Instantiate, with no frame in between.
        Template main{"flow", [&](SceneObject& root) {
                          auto& c = root.AddComponent<GamePlayStateControler>();
                          c.m_EntryType = entry;
                          c.m_NoLevelComplete = flags;
                          c.m_NoLevelFailure = !flags;
                      }};
        SceneObject& root = Instantiate(main);
        auto* flow = root.GetComponent<GamePlayStateControler>();
        const std::vector<AbstractGameState*> states = flow->AllStates();
        // Each table with links lists nine states: ShopState is missing under MAINMENU,
        // UnloadSceneState under the other two. The tenth still gets checked, because a state
        // without a row is expected to have three "-" links.
        ASSERT_EQ(states.size(), 10u);
        for (const AbstractGameState* s : states) {
            auto row = graph.find(s->Name());
            const std::vector<std::string> want = row == graph.end() ? std::vector<std::string>{"-", "-", "-"} : row->second;
            EXPECT_EQ((std::vector<std::string>{NameOf(s->NextState), NameOf(s->PreviousState), NameOf(s->HoldState)}), want) << s->Name();
        }
        EXPECT_EQ(flow->GetState<LevelCompleteState>()->PassState, flags);
        EXPECT_EQ(flow->GetState<GameOverState>()->PassState, !flags);
        // The controller is destroyed and a frame is run before the next pass builds its own, so
        // the passes do not overlap.
        Destroy(root);
        engine.Frame();
    }
}

// Works from the frame numbers in the trace. The hand-over is asked for 121 frames after the
// splash was entered and the menu is entered one frame later, so 122 frames lie between the two
// entries.
TEST_F(FlowTest, SplashHandsOverInTheFirstFrameAfterMoreThanTwoSeconds) {
    Start({});
    ASSERT_TRUE(RunUntil("MainMenuState"));
    // Stops the test before entered[0] and entered[1] are read from a list that is too short.
    ASSERT_GE(entered.size(), 2u);
    EXPECT_EQ(entered[0], "DelayState");
    EXPECT_EQ(entered[1], "MainMenuState");
    const long splashEntered = FrameOf("enter DelayState");
    const long menuAsked = FrameOf("show MainMenu");  // the switch's Preload: the hand-over frame
    // 120 frames of 1/60 s are exactly 2.0 s, which is not more than 2.0 s.
    EXPECT_EQ(menuAsked - splashEntered, 121);
    EXPECT_EQ(FrameOf("enter MainMenuState") - menuAsked, 1) << "a zero delay still waits one frame";
}

// No frame runs between the first raise and the two checks after it, so they show that the state
// was left within the call itself and not in a later update.
TEST_F(FlowTest, TheLeavingStateStopsListeningInsideTheRaise) {
    Start({});
    ASSERT_TRUE(RunUntil("MainMenuState"));
    GamePlayStateControler& flow = *GamePlayStateControler::Instance();
    AbstractGameEvent& next = *flow.ContinueEvent();
    Ui().GetView<MainMenu>()->m_StartButtonEvent->Raise();
    EXPECT_EQ(flow.CurrentState(), nullptr) << "no state is current while the switch waits";
    EXPECT_EQ(next.ListenerCount(), 0u);
    next.Raise();  // a second press during the wait reaches no state
    Settle();
    // The list was not cleared, so it starts with the splash. Had the second press reached a
    // state, an additional or different entry would appear after UnloadSceneState.
    EXPECT_EQ(entered, (std::vector<std::string>{"DelayState", "MainMenuState", "UnloadSceneState", "LoadSceneState", "GamePlayState"}));
}

TEST_F(FlowTest, TheMainMenuLoopRunsOnRaisedEvents) {
    GamePlayStateControler& flow = Start({});
    ASSERT_TRUE(RunUntil("MainMenuState"));
    // The save values are set while the menu is current, before a level is started. Level 0 is
    // shown as 1 on the HUD, and winning it at progress 0 raises the progress to 1.
    SaveManager::SetCurrentLevel(0);
    SaveManager::SetLevelProgress(0);
    auto levelLoaded = [] { return scenes::GetSceneByPath(kLevelScene).IsValid(); };
    // The reference is kept through all steps. The HUD belongs to the main scene's UI, which stays
    // loaded while level scenes come and go.
    Hud& hud = *Ui().GetView<Hud>();

    // One step raises an event, lets the flow settle, compares the states entered with `enters` in
    // exact order, and then runs `check` on what the step left behind.
    struct Step {
        const char* what;
        std::function<void()> raise;
        std::vector<std::string> enters;
        std::function<void()> check;
    };
    // The steps form one path: each begins in the state the previous one ended in, so they cannot
    // be reordered or removed singly. The -100 written to the HUD after the first step, for
    // example, is still expected after the restart, and only the step after the win replaces it
    // with 1.
    const std::vector<Step> steps = {
        {"start from the menu", [] { Ui().GetView<MainMenu>()->m_StartButtonEvent->Raise(); },
         {"UnloadSceneState", "LoadSceneState", "GamePlayState"},
         [&] {
             EXPECT_TRUE(levelLoaded());
             EXPECT_EQ(flow.ActiveScene(), scenes::GetSceneByPath(kLevelScene));
             EXPECT_EQ(hud.Level(), 1) << "SetLevel with the stored current level";
             EXPECT_TRUE(flow.IsPlaying());
             hud.SetLevel(-100);  // to see whether the next entry into play sets the level again
         }},
        {"pause", [&] { hud.m_PauseEvent->Raise(); }, {"PauseState"}, [] {}},
        {"restart through the pause menu", [] { Ui().GetView<PauseMenu>()->m_ContinueEvent->Raise(); },
         {"UnloadSceneState", "LoadSceneState", "GamePlayState"},
         [&] {
             EXPECT_TRUE(levelLoaded());
             EXPECT_EQ(hud.Level(), -100) << "a restart plays the same set-up, without SetLevel";
         }},
        {"win", [&] { flow.WinEvent()->Raise(); }, {"LevelCompleteState"},
         [] { EXPECT_EQ(SaveManager::LevelProgress(), 1) << "level 0 completed at progress 0"; }},
        {"next level", [] { Ui().GetView<LevelCompleteScreen>()->m_NextLevelEvent->Raise(); },
         {"UnloadSceneState", "LoadSceneState", "GamePlayState"},
         [&] {
             EXPECT_TRUE(levelLoaded());
             EXPECT_EQ(hud.Level(), 1) << "the cleared level is set up again";
         }},
        {"loss", [&] { flow.LooseEvent()->Raise(); }, {"GameOverState"}, [&] { EXPECT_FALSE(flow.IsPlaying()); }},
        {"exit to the menu", [] { Ui().GetView<GameOverScreen>()->m_ExitEvent->Raise(); },
         {"UnloadSceneState", "MainMenuState"},
         [&] {
             EXPECT_FALSE(levelLoaded()) << "the level scene is unloaded on the way back";
             EXPECT_TRUE(scenes::GetSceneByPath(kMainScene).IsValid());
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared before the raise, so that entries made inside the raise itself would count for
        // this step too.
        entered.clear();
        step.raise();
        Settle();
        EXPECT_EQ(entered, step.enters);
        step.check();
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(FlowTest, LevelCompleteRaisesTheProgressOnlyAtOrBeyondIt) {
    struct Case {
        int current, progress, after;
    };
    GamePlayStateControler& flow = Start({});
    ASSERT_TRUE(RunUntil("MainMenuState"));
    // The progress names a level to play: it stops at the last one shipped.
    const int last = flow.GameManager()->LevelCount - 1;
    // The first case expects the progress to grow from 3 to 4. That needs a level 4 to exist,
    // otherwise the cap at the last level would hold it at 3.
    ASSERT_GT(last, 3);
    // Winning level 3 at progress 3 opens 4; winning level 1 at progress 3 changes nothing; -1 is
    // the endless run, which lies below progress 0 and leaves it there; winning the last level at
    // the last progress stays put because there is nothing further to open.
    const Case cases[] = {{3, 3, 4}, {1, 3, 3}, {-1, 0, 0}, {last, last, last}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        SaveManager::SetCurrentLevel(c.current);
        SaveManager::SetLevelProgress(c.progress);
        Ui().GetView<MainMenu>()->m_StartButtonEvent->Raise();
        ASSERT_TRUE(RunUntil("GamePlayState"));
        flow.WinEvent()->Raise();
        ASSERT_TRUE(RunUntil("LevelCompleteState"));
        EXPECT_EQ(SaveManager::LevelProgress(), c.after);
        // Going back leads through the unload state to the main menu, where the next case must
        // begin in order to press start again.
        Ui().GetView<LevelCompleteScreen>()->m_BackEvent->Raise();
        ASSERT_TRUE(RunUntil("MainMenuState"));
    }
}

// The passed-through GameOverState is still entered and traced, but its screen is not shown and no
// press is needed: one LooseEvent carries the flow through unloading and loading back into play.
TEST_F(FlowTest, WithoutTheGameOverScreenALossGoesStraightToTheNextTry) {
    content::MainSceneSetup setup;
    setup.noLevelFailure = true;
    GamePlayStateControler& flow = Start(setup);
    ASSERT_TRUE(RunUntil("MainMenuState"));
    Ui().GetView<MainMenu>()->m_StartButtonEvent->Raise();
    ASSERT_TRUE(RunUntil("GamePlayState"));
    entered.clear();
    flow.LooseEvent()->Raise();
    Settle();
    EXPECT_EQ(entered, (std::vector<std::string>{"GameOverState", "UnloadSceneState", "LoadSceneState", "GamePlayState"}));
    // The trace covers the whole test from the first frame, so -1 means the screen was not shown
    // at any point.
    EXPECT_EQ(FrameOf("show GameOverScreen"), -1);
    EXPECT_EQ(flow.ContinueEvent()->ListenerCount(), 0u) << "the passed-through state left no listener behind";
    EXPECT_EQ(flow.BackEvent()->ListenerCount(), 0u);
}

TEST_F(FlowTest, UnderDirectTheMainMenuPassesStraightIntoPlay) {
    content::MainSceneSetup setup;
    setup.entryType = Entry::DIRECT;
    Start(setup);
    // No button is pressed in this test. The splash, the load and the menu hand over by
    // themselves, with the level loaded before the menu instead of after it.
    ASSERT_TRUE(RunUntil("GamePlayState"));
    EXPECT_EQ(entered, (std::vector<std::string>{"DelayState", "LoadSceneState", "MainMenuState", "GamePlayState"}));
    EXPECT_TRUE(scenes::GetSceneByPath(kLevelScene).IsValid());
}

// Under DIRECT and LEVELSELECT no link passes through the unload state; the level scene of the
// last try must still go before the next one loads, whatever the number of wins.
struct FlowGraphTest : FlowTest, testing::WithParamInterface<Entry> {
    // Under DIRECT the flow reaches play unaided. The other two stop at the main menu, so the
    // start button is pressed for them. EXPECT is used because a function that returns a reference
    // cannot contain ASSERT; callers check the state they need themselves.
    GamePlayStateControler& StartTowardsPlay() {
        content::MainSceneSetup setup;
        setup.entryType = GetParam();
        GamePlayStateControler& flow = Start(setup);
        if (GetParam() != Entry::DIRECT) {
            EXPECT_TRUE(RunUntil("MainMenuState"));
            Ui().GetView<MainMenu>()->m_StartButtonEvent->Raise();
        }
        return flow;
    }
    // Under LEVELSELECT the load leads to the level selection, where a level is chosen.
    void ChooseALevelIfAsked() {
        // Loading takes some frames, so the flow has to settle before the current state tells
        // whether a choice is wanted. Under DIRECT the first call may return while the splash is
        // still running; the RunUntil that follows covers the rest.
        Settle();
        if (std::string(Current()) == "LevelSelectionState") Ui().GetView<LevelSelectionScreen>()->m_NextLevelEvent->Raise();
    }
};

TEST_P(FlowGraphTest, OneLevelSceneStaysLoadedWinAfterWin) {
    GamePlayStateControler& flow = StartTowardsPlay();
    // Counts the scenes other than the level. The level may or may not be loaded at this moment,
    // so it is subtracted only when it is there.
    const int withoutLevel = scenes::LoadedSceneCount() - (scenes::GetSceneByPath(kLevelScene).IsValid() ? 1 : 0);
    // A level scene left behind by a win would raise the count in the following round, so one
    // round alone could not show it.
    for (int win = 0; win < 3; ++win) {
        SCOPED_TRACE(win);
        ChooseALevelIfAsked();
        ASSERT_TRUE(RunUntil("GamePlayState"));
        EXPECT_EQ(scenes::LoadedSceneCount(), withoutLevel + 1) << "one level scene beside the main scene";
        EXPECT_EQ(flow.ActiveScene(), scenes::GetSceneByPath(kLevelScene));
        flow.WinEvent()->Raise();
        ASSERT_TRUE(RunUntil("LevelCompleteState"));
        Ui().GetView<LevelCompleteScreen>()->m_NextLevelEvent->Raise();
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// A level scene that cannot be built is no level to play: the flow goes back to where the player
// chooses, with the reason in the log, instead of entering play on an empty table. (Under DIRECT
// the main menu would pass straight back into the same load, so it is the level selection.)
TEST_P(FlowGraphTest, AFailedLevelLoadGoesBackInsteadOfIntoPlay) {
    // Replaces the plain level builder registered by the constructor, and has to come before the
    // flow starts loading.
    scenes::RegisterScene(kLevelScene, [](Scene&) { throw std::runtime_error("the level file is broken"); });
    StartTowardsPlay();
    const std::string backTo = GetParam() == Entry::DIRECT ? "LevelSelectionState" : "MainMenuState";
    // Looks for the load state in the list of entries, not in Current(), because a load that fails
    // may leave that state before it can be seen as current. The bound of 200 frames leaves room
    // for the splash, which takes 122 under DIRECT.
    for (int i = 0; i < 200 && std::find(entered.begin(), entered.end(), "LoadSceneState") == entered.end(); ++i)
        engine.Frame();
    // Drops everything up to the load, so the count of GamePlayState below concerns only what
    // followed it.
    entered.clear();
    ASSERT_TRUE(RunUntil(backTo));
    Settle();
    EXPECT_EQ(std::count(entered.begin(), entered.end(), "GamePlayState"), 0);
    EXPECT_EQ(Current(), backTo);
    // An empty list would make the errors.back() below undefined, so the test stops here in that
    // case.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("could not be loaded"), std::string::npos) << errors.back();
}

INSTANTIATE_TEST_SUITE_P(Graphs, FlowGraphTest, testing::Values(Entry::DIRECT, Entry::MAINMENU, Entry::LEVELSELECT),
                         [](const testing::TestParamInfo<Entry>& i) {
                             // gtest appends this to the test name, so the results must be unique
                             // and made of letters, digits or underscores.
                             return i.param == Entry::DIRECT ? "Direct" : i.param == Entry::MAINMENU ? "MainMenu" : "LevelSelect";
                         });

// A level played on its own starts over after each outcome, as often as it is played.
TEST_F(FlowTest, ALevelPlayedOnItsOwnReloadsAfterEveryOutcome) {
    // Loads a shipped level directly instead of calling Start, so there is no main scene and no
    // state machine to ask; the reload is followed through LevelManager and the scene list.
    content::RegisterLevelScenes();
    const std::string path = content::LevelScenePaths().at(0);
    scenes::SetActiveScene(scenes::LoadSceneNow(path));
    engine.Frame();
    const int loaded = scenes::LoadedSceneCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Fetched anew in each round, because the reload replaces the scene and with it the
        // manager of the previous try.
        LevelManager* level = LevelManager::Instance();
        ASSERT_NE(level, nullptr);
        ASSERT_FALSE(level->LevelFailed()) << "every try starts undecided";
        level->OnLevelFailed();
        // 90 frames are 1.5 s at 1/60 s each, half a second beyond the reload.
        for (int i = 0; i < 90; ++i) engine.Frame();  // the reload comes 1 s after the outcome
        EXPECT_EQ(scenes::GetActiveScene().path(), path);
        EXPECT_EQ(scenes::LoadedSceneCount(), loaded) << "the old try is gone";
    }
    // Only errors about loading fail the test; other error lines are tolerated here.
    for (const std::string& e : errors) EXPECT_EQ(e.find("failed to load"), std::string::npos) << e;
}

// Played on its own, a loss takes no heart: the card must not count one more and drop it (it read
// "x6" with a maximum of 5).
TEST_F(FlowTest, ALevelPlayedOnItsOwnShowsTheHeartsAsTheyAre) {
    content::RegisterLevelScenes();
    scenes::SetActiveScene(scenes::LoadSceneNow(content::LevelScenePaths().at(0)));
    engine.Frame();
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    // Read before the loss, so that both the card and the stored count can be compared with the
    // value the player had.
    const int hearts = ui->HeartsCount();
    ASSERT_NE(LevelManager::Instance(), nullptr);
    LevelManager::Instance()->OnLevelFailed();
    GameOverScreen* card = ui->GetView<GameOverScreen>();
    ASSERT_NE(card, nullptr);
    bool seen = false;
    // 50 frames are about 0.83 s, so the loop ends before the reload and `card` and `ui` still
    // point into the same scene.
    for (int i = 0; i < 50; ++i) {  // the card stands until the reload, 1 s after the outcome
        engine.Frame();
        if (!card->gameObject().activeInHierarchy()) continue;
        // Without this flag the test would pass even if the card never became visible, since
        // hidden frames are skipped.
        seen = true;
        EXPECT_EQ(card->HeartCount(), hearts) << "frame " << i;
    }
    EXPECT_TRUE(seen) << "the card came in";
    EXPECT_EQ(ui->HeartsCount(), hearts);
}

}  // namespace
