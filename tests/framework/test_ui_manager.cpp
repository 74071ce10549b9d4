// The UI manager: the registry, the show protocol with its history and delays, hearts (clamp,
// refill over play and over the time the game was closed), and the pooled pop-ups.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/HeartsCountControler.h"
#include "CoreGameplay/screens/SpecialPopController.h"
#include "CoreGameplay/ui/PopUpView.h"
#include "CoreGameplay/ui/UIManager.h"
#include "CoreGameplay/ui/UniversalView.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "tests/support/frames.h"
#include "tests/support/log_capture.h"

using namespace lumen;

namespace {

// A and B are separate types so that a lookup by type can tell them apart. Only A is later given a
// hide delay, so leaving A can take time while leaving B does not.
class ViewA : public View {};
class ViewB : public View {};

struct StartSetup {
    // Written to the store as it stands, so a test may pass a count outside 0 to 5 to see how
    // start-up corrects it.
    int savedHearts = 3;
    /// Seconds between the stored exit time and now; none stored when unset.
    std::optional<int> offlineSeconds;
};

// A save store, then the UI manager on its canvas with views A and B, the star strip, the hearts
// window, a sub-view and a view placed inactive; built as one template, as the game does.
struct UiManagerTest : ::testing::Test {
    // Declared first, so it exists before the other members and before the constructor body
    // touches the preferences, and it is destroyed last.
    Engine engine{EngineOptions{}};
    support::LogCapture captured;
    std::vector<std::string>& errors = captured.errors;

    // Preferences outlive a single test, so hearts or an exit time saved by an earlier one would
    // otherwise change the starting state.
    UiManagerTest() {
        Prefs().DeleteAll();
    }

    // The order matters: the save store comes first, then the saved hearts, exit time and clock,
    // and the UI manager last, because its start-up refill works from those values. Call it once
    // per engine.
    UIManager& Start(StartSetup setup = {}) {
        Instantiate(Template{"Save", [](SceneObject& o) { o.AddComponent<SaveManager>(); }});
        SaveManager::SetHearts(setup.savedHearts);
        if (setup.offlineSeconds) {
            const Application::LocalDateTime exit{2026, 3, 1, 12, 0, 0, 0};
            SaveManager::SetGameExitTime(exit);
            Application::LocalDateTime now = exit;
            now.second += *setup.offlineSeconds;  // seconds add up linearly, past 59 too
            // The lambda holds its own copy of the time because the local is gone when the clock
            // is read later. The clock stands still, so the time away is exactly offlineSeconds; a
            // negative value puts now before the exit.
            Application::SetClock([now] { return now; });
        }
        Instantiate(Template{"UI", [](SceneObject& root) {
            auto& canvas = root.AddComponent<Canvas>();
            auto& ui = root.AddComponent<UIManager>();
            ui.m_Canvas = Ref<Canvas>(canvas);
            ui.m_Root = Ref<RectTransform>(RectTransform::Of(root));
            auto view = [&](const char* name) -> SceneObject& { return CreateObject(name, &root.transform()); };
            auto& a = view("A").AddComponent<ViewA>();
            // A delayed hide needs both this delay and a group that does not synchronize, which is
            // why the next line adds a group with no animations in it.
            a.m_Delay = 0.4f;
            a.m_AnimationObjects = {{{}, false}};
            view("B").AddComponent<ViewB>();
            auto& strip = view("Strip").AddComponent<UniversalView>();
            auto& hearts = CreateObject("HeartsText", &strip.transform()).AddComponent<TextLabel>();
            strip.m_HeartCountText = Ref<TextLabel>(hearts);
            view("Hearts").AddComponent<HeartsCountControler>();
            // A second ViewB, created after the real one, so that both the registry and the lookup
            // by type have something to leave out.
            view("Sub").AddComponent<ViewB>().IsSubView = true;
            SceneObject& hidden = view("Hidden");
            // Switched off before the component is added, so the pop-up view is never active
            // during the build and must still end up in the registry.
            hidden.SetActive(false);
            hidden.AddComponent<PopUpView>();
            // This builder makes a single pop-up with its own text label. The manager needs it
            // when no hidden pop-up is free for reuse.
            ui.m_SpecialPopPrefab = {"Pop", [](SceneObject& pop) {
                auto& c = pop.AddComponent<SpecialPopController>();
                c.m_TextObject = Ref<TextLabel>(CreateObject("Text", &pop.transform()).AddComponent<TextLabel>());
            }};
        }});
        return *UIManager::Instance();
    }
    static void Run(float seconds) { support::RunGameTime(seconds); }
    // Dereferences the lookup without a check, so ask only for view types that Start has built.
    template <class T>
    static T& Get() { return *UIManager::Instance()->GetView<T>(); }
};

TEST_F(UiManagerTest, RegistersEveryViewButSubViewsAndStartsWithAllHidden) {
    UIManager& ui = Start();
    std::vector<std::string> names;
    for (const Ref<View>& v : ui.Views()) {
        names.push_back(v->gameObject().name());
        EXPECT_FALSE(v->gameObject().activeSelf()) << v->gameObject().name();
    }
    // The expected order is the order of creation in Start. Hidden is listed although it was
    // inactive from the beginning, and Sub is absent.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Strip", "Hearts", "Hidden"}));
    EXPECT_EQ(ui.GetView<ViewB>()->gameObject().name(), "B") << "never the sub-view";
    EXPECT_TRUE(ui.IsReady);
    EXPECT_FLOAT_EQ(ui.CanvasWidth, 1080);
    EXPECT_FLOAT_EQ(ui.CanvasHeight, 1920);
}

TEST_F(UiManagerTest, ShowThenGoBackReturnsToThePreviousViewAndEmptiesTheHistory) {
    UIManager& ui = Start();
    // Show takes the delay by reference and reports through it how long the old view needs to
    // leave, so a variable has to be passed.
    float delay = 0;
    ui.Show<ViewA>(delay, true);
    // A's skip switch has not been cleared, so its 0.4 s delay is not waited for and B is current
    // at once. A goes onto the history, which makes its size 1; the first Show had no view to
    // push.
    ui.Show<ViewB>(delay, true);
    EXPECT_EQ(ui.CurrentView(), &Get<ViewB>());
    EXPECT_EQ(ui.HistorySize(), 1u);
    ui.GoBack();
    EXPECT_EQ(ui.CurrentView(), &Get<ViewA>());
    EXPECT_TRUE(Get<ViewA>().gameObject().activeSelf());
    EXPECT_FALSE(Get<ViewB>().gameObject().activeSelf());
    EXPECT_EQ(ui.HistorySize(), 0u) << "the view gone back from is not pushed";
    ui.GoBack();  // an empty history: nothing happens
    EXPECT_EQ(ui.CurrentView(), &Get<ViewA>());
}

TEST_F(UiManagerTest, ADelayedShowKeepsTheOldViewCurrentUntilTheDelayHasPassed) {
    UIManager& ui = Start();
    float delay = 0;
    ui.Show<ViewA>(delay, true);
    // The switch belongs to the view being left, not the one being shown, and it holds for one
    // hide only, so it is cleared right before the Show that should wait.
    Get<ViewA>().SetSkipDelay(false);
    ui.Show<ViewB>(delay, true);
    EXPECT_FLOAT_EQ(delay, 0.4f);
    // 0.35 s is short of the 0.4 s delay; the further 0.1 s below brings the total to 0.45 s and
    // passes it. Until then B is neither current nor active.
    Run(0.35f);
    EXPECT_EQ(ui.CurrentView(), &Get<ViewA>());
    EXPECT_FLOAT_EQ(ui.CurrentDelay(), 0.4f);
    EXPECT_FALSE(Get<ViewB>().gameObject().activeSelf());
    Run(0.1f);
    EXPECT_EQ(ui.CurrentView(), &Get<ViewB>());
    EXPECT_TRUE(Get<ViewB>().gameObject().activeSelf());
    EXPECT_FALSE(Get<ViewA>().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ui.CurrentDelay(), 0.0f);
}

TEST_F(UiManagerTest, HeartsStayInRangeAreStoredAndShown) {
    UIManager& ui = Start();
    // 7 is cut to 5 and -1 raised to 0, while 3 passes unchanged. The store and the label must
    // show the corrected value, so 7 gives "x5" and not "x7".
    for (auto [set, want] : {std::pair{7, 5}, {-1, 0}, {3, 3}}) {
        ui.SetHeartsCount(set);
        EXPECT_EQ(ui.HeartsCount(), want) << set;
        EXPECT_EQ(SaveManager::Hearts(), want) << set;
        EXPECT_EQ(Get<UniversalView>().m_HeartCountText->text(), "x" + std::to_string(want));
    }
}

TEST_F(UiManagerTest, AHeartComesBackOnTheFirstFrameAfterTheIntervalThenTheCountdownRestarts) {
    UIManager& ui = Start({.savedHearts = 2, .offlineSeconds = std::nullopt});
    Time::SetTimeScale(20);  // 1/3 s of game time per frame keeps the wait short
    // One heart takes 600 s of game time. The count is still 2 at 599.5 s, and the next second
    // crosses the limit.
    Run(599.5f);
    EXPECT_EQ(ui.HeartsCount(), 2);
    Run(1.0f);
    EXPECT_EQ(ui.HeartsCount(), 3);
    // After the refill the countdown starts again from 600 s, and less than a second of it has run
    // by now.
    EXPECT_GT(ui.HeartCountInterval(), 599.0f);
    // Five is the limit, so no heart is left to wait for and the remaining time must not move
    // during the 30 s that follow.
    ui.SetHeartsCount(5);
    const float standing = ui.HeartCountInterval();
    Run(30);
    EXPECT_FLOAT_EQ(ui.HeartCountInterval(), standing) << "full hearts: the countdown stands still";
}

TEST_F(UiManagerTest, TheTimeAwayRefillsWholeIntervalsAndAClockMovedBackGrantsNothing) {
    // Whole intervals of 600 s count: 1900 s gives 3 hearts, so 1 becomes 4, and 599 s gives none.
    // 5000 s would give 8, but the sum stops at 5, and that is no error. The saved count is
    // brought into range before the refill: -4 becomes 0 and 1200 s adds 2, whereas adding first
    // would end at -2.
    struct Case {
        int saved;
        std::optional<int> offline;
        int hearts;
        bool logged;
    } cases[] = {
        {1, 1900, 4, false}, {1, 5000, 5, false}, {1, 599, 1, false}, {1, std::nullopt, 1, false},
        {1, -700, 1, true},  // the device clock moved back: no heart taken, none granted
        {9, 0, 5, true},     // a stored count beyond the limit
        {-4, 1200, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << " hearts, " << c.offline.value_or(0) << " s away");
        // A new engine per case, so that the save store and UI manager of the case before are not
        // carried over.
        Engine fresh{EngineOptions{}};
        // Needed most by the case without an exit time, which would otherwise find the one stored
        // by the case before it.
        Prefs().DeleteAll();
        errors.clear();
        UIManager& ui = Start({.savedHearts = c.saved, .offlineSeconds = c.offline});
        EXPECT_EQ(ui.HeartsCount(), c.hearts);
        EXPECT_EQ(SaveManager::Hearts(), c.hearts);
        EXPECT_EQ(!errors.empty(), c.logged);
    }
}

TEST_F(UiManagerTest, WithoutHeartsTheHeartsWindowIsShownKeepingTheHistory) {
    UIManager& ui = Start({.savedHearts = 0, .offlineSeconds = std::nullopt});
    float delay = 0;
    ui.Show<ViewB>(delay, true);
    // HasLives does more than answer: with no hearts left it also shows the hearts window, and B
    // is pushed as the view to return to.
    EXPECT_FALSE(ui.HasLives());
    EXPECT_EQ(ui.CurrentView(), &Get<HeartsCountControler>());
    EXPECT_EQ(ui.HistorySize(), 1u) << "going back returns to B";
    ui.SetHeartsCount(1);
    EXPECT_TRUE(ui.HasLives());
}

TEST_F(UiManagerTest, NotificationPopUpsArePooledAndReusedOnceHidden) {
    UIManager& ui = Start();
    ui.AddSpecialPop("one", false, nullptr);
    // The first pop-up is still on screen and cannot be reused, so a second one is created.
    ui.AddSpecialPop("two", false, nullptr);
    EXPECT_EQ(ui.SpecialPopCount(), 2u) << "the first is still showing";
    // Long enough for both pop-ups to hide. The third request then takes one of them, and the
    // count stays at 2.
    Run(2.2f);
    ui.AddSpecialPop("three", false, nullptr);
    EXPECT_EQ(ui.SpecialPopCount(), 2u);
    std::vector<std::string> showing;
    for (auto* pop : FindObjectsOfType<SpecialPopController>()) showing.push_back(pop->ContentText());
    // The search finds just the pop-up that is showing; the other pooled one is hidden and does
    // not appear in the list.
    EXPECT_EQ(showing, std::vector<std::string>{"three"});
}

TEST_F(UiManagerTest, ThePopUpsActionNeedsEnoughStars) {
    UIManager& ui = Start();
    SceneObject& o = Get<PopUpView>().gameObject();
    SceneObject& actionObject = CreateObject("Action", &o.transform());
    // The pop-up refers to the ScreenButton, but its availability is read from the Button on the
    // same object, so both components are needed.
    auto& action = actionObject.AddComponent<Button>();
    Get<PopUpView>().m_ActionButton = Ref<ScreenButton>(actionObject.AddComponent<ScreenButton>());
    Get<PopUpView>().m_ValueText = Ref<TextLabel>(CreateObject("Value", &o.transform()).AddComponent<TextLabel>());
    // With 30 stars, a price of 25 is available and 40 is not. A price of exactly 30 is, so the
    // comparison includes equality.
    for (auto [price, available] : {std::pair{25, true}, {40, false}, {30, true}}) {
        SaveManager::SetStars(30);
        // A value the callback cannot produce from 2 and 7, so a callback that did not run would
        // show. When it runs, 2 * 10 + 7 gives 27, and swapped indices would give 72.
        int got = -1;
        Get<PopUpView>().SetData(nullptr, price, 2, 7, [&](int a, int b) { got = a * 10 + b; });
        float delay = 0;
        ui.Show<ViewB>(delay, false);
        // Shown with the history kept, so that B is pushed and the pop-up has a view to go back
        // to.
        ui.Show<PopUpView>(delay, true);
        EXPECT_EQ(action.enabled(), available) << price;
        // Called directly, past the button's enabled state, so the callback runs for the price of
        // 40 too. The star check lies in whether the button is enabled, not in this handler.
        Get<PopUpView>().OnActionButtonClick();
        EXPECT_EQ(got, 27) << "the action runs with its two indices";
        EXPECT_EQ(ui.CurrentView(), &Get<ViewB>()) << "and the pop-up goes back";
        Run(0.05f);
    }
}

}  // namespace
