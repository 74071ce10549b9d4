// Game events (listener order, equality, changes during a raise) and the scene singletons'
// creation rule, for both the framework's and the table code's base.
#include <gtest/gtest.h>

#include <string>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/flow/AbstractSingleton.h"
#include "game/Singleton.h"
#include "platform/engine.h"
#include "platform/log.h"

using namespace lumen;

namespace {

// Three listeners that write their letter; each can be told to remove itself or add another.
struct Recorder {
    AbstractGameEvent* event = nullptr;
    std::string calls;
    bool aAddsD = false, bRemovesItself = false, cRemovesItself = false;

    void A() {
        calls += 'A';
        if (aAddsD) event->AddListner(GameAction(this, &Recorder::D));
    }
    void B() {
        calls += 'B';
        if (bRemovesItself) event->RemoveListner(GameAction(this, &Recorder::B));
    }
    void C() {
        calls += 'C';
        if (cRemovesItself) event->RemoveListner(GameAction(this, &Recorder::C));
    }
    void D() { calls += 'D'; }

    void AddABC() {
        for (auto op : {&Recorder::A, &Recorder::B, &Recorder::C}) event->AddListner(GameAction(this, op));
    }
};

TEST(GameEvent, RaiseRunsTheLastAddedListenerFirstAndChangesDuringARaiseAreSafe) {
    struct Case {
        const char* name;
        bool aAddsD, bRemovesItself, cRemovesItself;
        const char* firstRaise;
        const char* secondRaise;
    };
    const Case cases[] = {
        {"plain order", false, false, false, "CBA", "CBA"},
        {"middle listener removes itself", false, true, false, "CBA", "CA"},
        {"last-added listener removes itself", false, false, true, "CBA", "BA"},
        {"listener added during the raise waits for the next", true, false, false, "CBA", "DCBA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContinueEvent event;
        Recorder r{&event, "", c.aAddsD, c.bRemovesItself, c.cRemovesItself};
        r.AddABC();
        event.Raise();
        EXPECT_EQ(r.calls, c.firstRaise);
        r.calls.clear();
        r.aAddsD = false;
        event.Raise();
        EXPECT_EQ(r.calls, c.secondRaise);
    }
}

TEST(GameEvent, AListenerIsItsTargetAndOperation) {
    BackEvent event;
    Recorder r1, r2;
    r1.event = r2.event = &event;
    event.AddListner(GameAction(&r1, &Recorder::A));
    event.AddListner(GameAction(&r1, &Recorder::A));  // built again: equal, not added twice
    event.AddListner(GameAction(&r2, &Recorder::A));  // other target
    event.AddListner(GameAction(&r1, &Recorder::B));  // other operation
    EXPECT_EQ(event.ListenerCount(), 3u);

    event.RemoveListner(GameAction(&r2, &Recorder::C));  // never added: nothing happens
    event.RemoveListner(GameAction(&r1, &Recorder::A));  // a fresh action removes the pair
    EXPECT_EQ(event.ListenerCount(), 2u);
    event.Raise();
    EXPECT_EQ(r1.calls, "B");
    EXPECT_EQ(r2.calls, "A");

    ContinueEvent empty;
    empty.Raise();  // no listener: nothing to do
    EXPECT_EQ(empty.ListenerCount(), 0u);
}

// ---- Scene singletons ----

struct FrameworkProbe : AbstractSingleton<FrameworkProbe> {};
struct GameProbe : Singleton<GameProbe> {};

// Asks for the probe's Instance in its own creation step, before a child's probe has run its own.
template <class P>
struct EarlyAsker : Component {
    P* seen = nullptr;
    void Awake() override { seen = P::Instance(); }
};

template <class P>
struct SingletonTest : ::testing::Test {
    Engine engine;
    SingletonTest() { log::SetQuiet(true); }
    ~SingletonTest() override { log::SetQuiet(false); }
};
using Probes = ::testing::Types<FrameworkProbe, GameProbe>;
TYPED_TEST_SUITE(SingletonTest, Probes);

TYPED_TEST(SingletonTest, ASecondInstanceDestroysItsObjectAndTheFirstStays) {
    SceneObject& first = CreateObject("first");
    TypeParam& p1 = first.AddComponent<TypeParam>();
    SceneObject& second = CreateObject("second");
    Ref<SceneObject> secondRef(second);
    second.AddComponent<TypeParam>();
    EXPECT_FALSE(secondRef) << "the duplicate's whole object is destroyed at creation";
    EXPECT_EQ(TypeParam::Instance(), &p1);
    this->engine.Frame();
    EXPECT_EQ(TypeParam::Instance(), &p1);
}

TYPED_TEST(SingletonTest, ADestroyedInstanceCountsAsNoneUntilTheNextCreation) {
    SceneObject& first = CreateObject("first");
    first.AddComponent<TypeParam>();
    Destroy(first);
    EXPECT_EQ(TypeParam::Instance(), nullptr);
    this->engine.Frame();
    EXPECT_EQ(TypeParam::Instance(), nullptr);
    TypeParam& next = CreateObject("next").AddComponent<TypeParam>();
    EXPECT_EQ(TypeParam::Instance(), &next);
}

TYPED_TEST(SingletonTest, OnlyTheFrameworkBaseSearchesForALiveOneWhenTheRegisteredOneIsGone) {
    SceneObject& gone = CreateObject("gone");
    gone.AddComponent<TypeParam>();
    Destroy(gone);
    // Parent first: the asker's creation step runs before the child probe's, so the only live
    // probe has not registered itself yet when the asker looks.
    Template tree{"tree", [](SceneObject& root) {
                      root.AddComponent<EarlyAsker<TypeParam>>();
                      CreateObject("probe", &root.transform()).AddComponent<TypeParam>();
                  }};
    SceneObject& root = Instantiate(tree);
    TypeParam* probe = root.GetComponentInChildren<TypeParam>();
    ASSERT_NE(probe, nullptr) << "a probe registered by the search keeps itself at its creation step";
    const bool searches = std::is_base_of_v<AbstractSingleton<TypeParam>, TypeParam>;
    EXPECT_EQ(root.GetComponent<EarlyAsker<TypeParam>>()->seen, searches ? probe : nullptr);
    EXPECT_EQ(TypeParam::Instance(), probe);
}

}  // namespace
