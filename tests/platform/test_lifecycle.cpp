// Lifecycle order on instantiate, activate, deactivate and destroy, recorded by probe components.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "tests/support/log_capture.h"

using namespace lumen;

namespace {

// Shared by the fixture and its probes: the fixture points it at its own events vector, each
// callback of a Probe appends to that vector, and the tests compare what has gathered with the
// order they expect. Null means nobody is listening.
std::vector<std::string>* g_Events = nullptr;

class Probe : public Component {
public:
    explicit Probe(std::string n) : id(std::move(n)) {}
    std::string id;

protected:
    // Writes one entry such as "A1.Awake". The null check matters at the end of a test, when the
    // engine may still call into probes after the fixture has let go of the list.
    void Rec(const char* what) {
        if (g_Events) g_Events->push_back(id + "." + what);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    // Recorded as plain "Quit", so expected lists must say "P.Quit" and not the method's name.
    void OnApplicationQuit() override { Rec("Quit"); }
};

// Records nothing itself; it shows up only through the message in the captured log and through
// what its neighbours still manage to record.
class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("No Game Manager Found"); }
};

// Updates twice, then says it has nothing more to do.
class TwoUpdates : public Probe {
public:
    using Probe::Probe;

protected:
    // Records before counting, so the call that says it is done still appears in the list. It
    // replaces Probe::Update and so has to call Rec itself.
    void Update() override {
        Rec("Update");
        if (++m_Updates == 2) UpdatesNoMore();
    }

private:
    int m_Updates = 0;
};

// Member order matters: events is declared before engine, so the engine is destroyed first. The
// destructor body runs before either goes, so callbacks from the engine's own teardown find a null
// g_Events and are dropped.
struct LifecycleTest : ::testing::Test {
    std::vector<std::string> events;
    Engine engine;
    LifecycleTest() { g_Events = &events; }
    ~LifecycleTest() override { g_Events = nullptr; }

    // root(A1, A2) -> child(B) ; child2 (inactive) (C)
    static Template Tree(bool childActive = true) {
        // The flag is captured by value because the function is run by Instantiate, after Tree has
        // returned.
        return {"root", [childActive](SceneObject& root) {
                    root.AddComponent<Probe>("A1");
                    root.AddComponent<Probe>("A2");
                    SceneObject& child = CreateObject("child", &root.transform());
                    child.AddComponent<Probe>("B");
                    // Comes after B was added, yet the tests expect no B.Awake for an inactive
                    // child, so callbacks must wait until the whole build function has run.
                    child.SetActive(childActive);
                }};
    }
    // Hands over the events so far and leaves the list empty, so each expectation covers just what
    // happened since the last Take. Call it also to throw away events a test doesn't care about.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, InstantiateRunsAwakeAndEnableOfWholeTreeBeforeReturning) {
    struct Case {
        bool childActive;
        Events expected;
    } cases[] = {
        {true, {"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B.Awake", "B.OnEnable"}},
        {false, {"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable"}},
    };
    for (const auto& c : cases) {
        SceneObject& root = Instantiate(Tree(c.childActive));
        EXPECT_EQ(Take(), c.expected);
        // Both cases share one engine and one list. The tree is destroyed, a frame finishes the
        // removal, and the last Take drops the OnDisable and OnDestroy entries, which would
        // otherwise land in the next case.
        Destroy(root);
        engine.Frame();
        Take();
    }
}

TEST_F(LifecycleTest, FrameOrderIsStartThenUpdateThenLate) {
    Instantiate({"o", [](SceneObject& o) { o.AddComponent<Probe>("P"); }});
    // Drops Awake and OnEnable, which already ran inside Instantiate.
    Take();
    engine.Frame();
    EXPECT_EQ(Take(), (Events{"P.Start", "P.Update", "P.LateUpdate"}));
    // Start belongs to the first frame alone, so the second one lists just Update and LateUpdate.
    engine.Frame();
    EXPECT_EQ(Take(), (Events{"P.Update", "P.LateUpdate"}));
}

// A component whose Update says it has nothing more to do is not updated again; its late step
// and the components beside it go on.
TEST_F(LifecycleTest, AnUpdateThatNeedsNoMoreIsNotCalledAgain) {
    Instantiate({"o", [](SceneObject& o) {
                     o.AddComponent<TwoUpdates>("T");
                     o.AddComponent<Probe>("P");
                 }});
    engine.Frame();
    Take();
    // This is T's second update, the one that calls UpdatesNoMore, and it is still recorded. Both
    // updates come before either LateUpdate: the frame finishes one step for all components before
    // it begins the next.
    engine.Frame();
    EXPECT_EQ(Take(), (Events{"T.Update", "P.Update", "T.LateUpdate", "P.LateUpdate"}));
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(Take(), (Events{"P.Update", "T.LateUpdate", "P.LateUpdate", "P.Update", "T.LateUpdate", "P.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveChildInitialisesWhenFirstShown) {
    SceneObject& root = Instantiate(Tree(false));
    Take();
    SceneObject& child = *root.children()[0];
    child.SetActive(true);
    EXPECT_EQ(Take(), (Events{"B.Awake", "B.OnEnable"}));
    // Awake and OnEnable came with the first showing; hiding and showing again must give OnDisable
    // and OnEnable without a second Awake.
    child.SetActive(false);
    child.SetActive(true);
    EXPECT_EQ(Take(), (Events{"B.OnDisable", "B.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivateAndDestroyWalkParentFirst) {
    SceneObject& root = Instantiate(Tree(true));
    Take();
    // B is reached through its parent, although the child's own SetActive was not called. Showing
    // the root again enables all three without a new Awake.
    root.SetActive(false);
    EXPECT_EQ(Take(), (Events{"A1.OnDisable", "A2.OnDisable", "B.OnDisable"}));
    engine.Frame();
    EXPECT_TRUE(Take().empty()) << "inactive objects get no frame calls";
    root.SetActive(true);
    EXPECT_EQ(Take(), (Events{"A1.OnEnable", "A2.OnEnable", "B.OnEnable"}));
    // The callbacks run inside Destroy, not in the following frame, and each component gets
    // OnDisable and OnDestroy together before the next one has its turn.
    Destroy(root);
    EXPECT_EQ(Take(), (Events{"A1.OnDisable", "A1.OnDestroy", "A2.OnDisable", "A2.OnDestroy", "B.OnDisable",
                              "B.OnDestroy"}));
    engine.Frame();
    EXPECT_TRUE(Take().empty()) << "a destroyed object stops receiving callbacks at once";
}

TEST_F(LifecycleTest, DisabledComponentStillAwakesButIsNotEnabled) {
    // The component is disabled while the object is still being built, before Awake is due. Awake
    // depends on the object being active; OnEnable, Start and the updates also need the component
    // enabled.
    Instantiate({"o", [](SceneObject& o) { o.AddComponent<Probe>("P").SetEnabled(false); }});
    EXPECT_EQ(Take(), (Events{"P.Awake"}));
    engine.Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestroyEvenBeforeTheFrameEnds) {
    SceneObject& o = Instantiate({"o", [](SceneObject& x) { x.AddComponent<Probe>("P"); }});
    Ref<SceneObject> obj(o);
    Ref<Probe> probe(o.GetComponent<Probe>());
    // Without this check, handles that were empty from the start would pass the expectations
    // below.
    ASSERT_TRUE(obj && probe);
    Destroy(o);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(probe);
    // From here on the reference o must not be used; the two handles are the only way left to ask.
    engine.Frame();  // memory released here
    EXPECT_EQ(obj.get(), nullptr);
    EXPECT_EQ(probe.get(), nullptr);
}

TEST_F(LifecycleTest, AnExceptionCutsShortOneCallbackOnly) {
    // Declared outside the block so that the messages outlive the capture, which ends with it.
    std::vector<std::string> errors;
    {
        support::LogCapture captured;
        Instantiate({"o", [](SceneObject& o) {
                     // Added before P, so its exception comes up in the update step ahead of P's
                     // turn. P must still get Update and LateUpdate in both frames, and the two
                     // errors show that the thrower is called again in the second.
                     o.AddComponent<Thrower>();
                     o.AddComponent<Probe>("P");
                 }});
        Take();
        engine.Frame();
        engine.Frame();
        errors = captured.errors;
    }
    EXPECT_EQ(Take(), (Events{"P.Start", "P.Update", "P.LateUpdate", "P.Update", "P.LateUpdate"}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("No Game Manager Found"), std::string::npos);
}

TEST_F(LifecycleTest, QuitReachesComponentsBeforeTheFinalDisable) {
    Instantiate({"o", [](SceneObject& o) { o.AddComponent<Probe>("P"); }});
    Take();
    engine.Shutdown();
    EXPECT_EQ(Take(), (Events{"P.Quit", "P.OnDisable", "P.OnDestroy"}));
}

// The per-frame pass keeps its list of components between frames, and lookups by type keep
// their answer; every change of the scene's shape must still show at once to a lookup and in
// the very next frame to the pass, in hierarchy order.
struct StructureCase {
    // Printed when an expectation fails, and turned into the test's name at the end of the suite.
    const char* name;
    std::function<void(SceneObject& root, SceneObject& child)> change;
    Events updates;  // who updates in the frame after the change
    Events found;    // what a lookup by type finds right after the change
};

// Keeps the order of the pointers, so comparing the result checks hierarchy order as well as who
// was found.
Events Ids(const std::vector<Probe*>& probes) {
    Events out;
    for (const Probe* p : probes) out.push_back(p->id);
    return out;
}

class StructureChange : public LifecycleTest, public ::testing::WithParamInterface<StructureCase> {};

TEST_P(StructureChange, ShowsInTheNextFrame) {
    SceneObject& root = Instantiate(Tree());
    ASSERT_NE(root.transform().Find("child"), nullptr);
    SceneObject& child = root.transform().Find("child")->gameObject();
    // Gets every Start out of the way, and the lookups that follow are asked once before the
    // change, so that an answer kept too long would show up after it.
    for (int i = 0; i < 3; ++i) engine.Frame();  // the list settles
    ASSERT_EQ(Ids(FindObjectsOfType<Probe>()), (Events{"A1", "A2", "B"}));
    ASSERT_NE(FindObjectOfType<Probe>(), nullptr);
    GetParam().change(root, child);
    EXPECT_EQ(Ids(FindObjectsOfType<Probe>()), GetParam().found) << GetParam().name;
    const Probe* first = FindObjectOfType<Probe>();
    // The single lookup must agree with the first of the full list; finding nothing is compared as
    // an empty string.
    EXPECT_EQ(first ? first->id : "", GetParam().found.empty() ? "" : GetParam().found.front()) << GetParam().name;
    engine.Frame();  // Start for anything new
    // Drops the events of the change itself and of the frame just run, so the updates below come
    // from a single frame.
    Take();
    engine.Frame();
    Events updates;
    // The dot keeps "B.LateUpdate" out, and the 7 characters cut off are ".Update": "B2.Update"
    // leaves "B2".
    for (const std::string& e : Take())
        if (e.ends_with(".Update")) updates.push_back(e.substr(0, e.size() - 7));
    EXPECT_EQ(updates, GetParam().updates) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, StructureChange,
    ::testing::Values(
        StructureCase{"nothing", [](SceneObject&, SceneObject&) {}, {"A1", "A2", "B"}, {"A1", "A2", "B"}},
        StructureCase{"component added", [](SceneObject&, SceneObject& c) { c.AddComponent<Probe>("B2"); },
                      {"A1", "A2", "B", "B2"}, {"A1", "A2", "B", "B2"}},
        StructureCase{"child deactivated", [](SceneObject&, SceneObject& c) { c.SetActive(false); }, {"A1", "A2"},
                      {"A1", "A2"}},
        StructureCase{"root deactivated", [](SceneObject& r, SceneObject&) { r.SetActive(false); }, {}, {}},
        StructureCase{"component destroyed",
                      [](SceneObject& r, SceneObject&) { Destroy(*r.GetComponents<Probe>().front()); }, {"A2", "B"},
                      {"A2", "B"}},
        StructureCase{"child destroyed", [](SceneObject&, SceneObject& c) { Destroy(c); }, {"A1", "A2"}, {"A1", "A2"}},
        StructureCase{"object created", [](SceneObject&, SceneObject&) { CreateObject("new").AddComponent<Probe>("N"); },
                      {"A1", "A2", "B", "N"}, {"A1", "A2", "B", "N"}},
        StructureCase{"child moved to the top",
                      [](SceneObject&, SceneObject& c) { c.transform().SetParent(nullptr); }, {"A1", "A2", "B"},
                      {"A1", "A2", "B"}},
        StructureCase{"new parent before the old",
                      [](SceneObject& r, SceneObject&) {
                          // Created after the root and so behind it at the top level. Moving the
                          // root under it puts F first in the hierarchy, and the order must
                          // follow.
                          SceneObject& front = CreateObject("front");
                          front.AddComponent<Probe>("F");
                          r.transform().SetParent(&front.transform());
                      },
                      {"F", "A1", "A2", "B"}, {"F", "A1", "A2", "B"}},
        // A disabled component is still there to be found; it only gets no per-frame call.
        StructureCase{"disabled component", [](SceneObject& r, SceneObject&) { r.GetComponents<Probe>().back()->SetEnabled(false); },
                      {"A1", "B"}, {"A1", "A2", "B"}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a name, so "component added"
        // becomes "component_added". The cast is needed because isalnum is undefined for negative
        // char values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Type lookups keep a small per-thread table of which classes are which; many classes (more than
// it has room for, so some share a place) asked about in turn must each still find only their own.
template <int N>
class Kind : public Component {};
// Derives from the Kind of the same number, so a lookup of Kind<3> has to accept a SubKind<3>,
// while a lookup of SubKind<2> must not accept a plain Kind<2>.
template <int N>
class SubKind : public Kind<N> {};

// The fold runs the lambda for every N. ASSERT_NE returns from the lambda alone, so a missing kind
// skips its own checks, which would use a null pointer, and the others are still tried.
template <int... N>
void ExpectEachKindFindsItsOwn(SceneObject& o, std::integer_sequence<int, N...>) {
    (
        [&] {
            Kind<N>* kind = o.GetComponent<Kind<N>>();
            ASSERT_NE(kind, nullptr) << "Kind " << N;
            EXPECT_EQ(dynamic_cast<SubKind<N>*>(kind) != nullptr, N % 2 == 1) << "Kind " << N;
            EXPECT_EQ(FindObjectsOfType<Kind<N>>().size(), 1u) << "Kind " << N;
            EXPECT_EQ(o.GetComponent<SubKind<N>>() != nullptr, N % 2 == 1) << "SubKind " << N;
        }(),
        ...);
}

TEST(TypeLookupTest, ManyClassesEachFindOnlyTheirOwn) {
    Engine engine;
    SceneObject& o = CreateObject("many");
    // One component for each of 80 numbers, asked for both as Kind and as SubKind, makes 160
    // classes to look up.
    constexpr auto kinds = std::make_integer_sequence<int, 80>{};
    [&]<int... N>(std::integer_sequence<int, N...>) {
        // Odd ones are added as the derived class, which a lookup of the base must find too.
        ((N % 2 == 1 ? static_cast<Component&>(o.AddComponent<SubKind<N>>()) : o.AddComponent<Kind<N>>()), ...);
    }(kinds);
    ExpectEachKindFindsItsOwn(o, kinds);
    ExpectEachKindFindsItsOwn(o, kinds);  // answered from the table the second time round
}

TEST(TransformTest, WorldPoseFollowsParentsAndEulerIsNormalised) {
    Engine engine;
    SceneObject& parent = CreateObject("p");
    SceneObject& child = CreateObject("c", &parent.transform());
    parent.transform().SetPosition({1, 2, 0});
    parent.transform().SetEulerAngles({0, 0, 90});
    child.transform().SetLocalPosition({1, 0, 0});
    // The quarter turn takes the local (1, 0) to (0, 1), and adding the parent's (1, 2) gives (1,
    // 3).
    const Vec3 w = child.transform().position();
    EXPECT_NEAR(w.x, 1.0f, 1e-5f);
    EXPECT_NEAR(w.y, 3.0f, 1e-5f);
    // Setting a world position has to undo the parent: the offset (-1, -2) turned back by 90
    // degrees is the local (-2, 1).
    child.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child.transform().localPosition().x, -2.0f, 1e-5f);
    EXPECT_NEAR(child.transform().localPosition().y, 1.0f, 1e-5f);
    // Angles read back between 0 and 360: -90 gains a full turn and 450 loses one.
    struct { float in, out; } angles[] = {{-90, 270}, {360, 0}, {450, 90}, {-0.5f, 359.5f}, {179.9f, 179.9f}};
    for (auto a : angles) {
        parent.transform().SetEulerAngles({0, 0, a.in});
        EXPECT_NEAR(parent.transform().eulerAngles().z, a.out, 1e-3f) << a.in;
    }
    // Re-parenting keeps the world pose.
    const Vec3 before = child.transform().position();
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(child.transform().position().x, before.x, 1e-5f);
    EXPECT_NEAR(child.transform().position().y, before.y, 1e-5f);
    EXPECT_EQ(child.transform().parent(), nullptr);
}

}  // namespace
