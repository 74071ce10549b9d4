// Scene loading: asynchronous additive loads and unloads, handles, path confinement.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "tests/support/log_capture.h"

using namespace lumen;

namespace {

// Checks scene loading one frame at a time: a load or unload request returns a pending operation,
// and the engine's next Frame finishes it, so the engine tests step a frame before looking at
// results. The fixture registers a scene that builds one object and another whose builder throws.
// Marker counts Awake calls to show that loading woke the object once. The path test at the end
// needs no engine.
class Marker : public Component {
public:
    int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

struct ScenesTest : ::testing::Test {
    Engine engine;
    ScenesTest() {
        scenes::RegisterScene("levels/a", [](Scene&) { CreateObject("a-root").AddComponent<Marker>(); });
        scenes::RegisterScene("levels/broken", [](Scene&) { throw std::runtime_error("no cue ball"); });
        // Quiet mode is not tied to this fixture, so the destructor must switch it off for later
        // tests.
        log::SetQuiet(true);
    }
    ~ScenesTest() override { log::SetQuiet(false); }
};

TEST_F(ScenesTest, LoadAndUnloadTakeAtLeastOneFrame) {
    auto load = scenes::LoadSceneAsync("levels/a");
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(FindObject("a-root"), nullptr);
    engine.Frame();
    ASSERT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    SceneObject* root = FindObject("a-root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<Marker>()->awakes, 1);
    SceneHandle h = scenes::GetSceneByPath("levels/a");
    EXPECT_TRUE(h.IsValid());
    EXPECT_EQ(h, load->scene);

    auto unload = scenes::UnloadSceneAsync(h);
    EXPECT_FALSE(unload->isDone);
    // Asking for the unload leaves the handle valid; it goes stale in the frame that finishes the
    // work.
    EXPECT_TRUE(h.IsValid());
    engine.Frame();
    EXPECT_TRUE(unload->isDone);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(FindObject("a-root"), nullptr);
}

TEST_F(ScenesTest, NewObjectsGoToTheActiveScene) {
    auto load = scenes::LoadSceneAsync("levels/a");
    engine.Frame();
    ASSERT_TRUE(scenes::SetActiveScene(load->scene));
    SceneObject& o = CreateObject("made-later");
    EXPECT_EQ(o.scene(), load->scene.get());
    // The plain reference would dangle after the unload, while a Ref can still be tested.
    Ref<SceneObject> ref(o);
    scenes::UnloadSceneAsync(load->scene);
    engine.Frame();
    EXPECT_FALSE(ref) << "objects die with their scene";
}

TEST_F(ScenesTest, KeptObjectsSurviveUnload) {
    auto load = scenes::LoadSceneAsync("levels/a");
    engine.Frame();
    scenes::SetActiveScene(load->scene);
    SceneObject& kept = CreateObject("kept");
    // Without this call the object would die with the active scene, as in the test above.
    DontDestroyOnLoad(kept);
    Ref<SceneObject> ref(kept);
    scenes::UnloadSceneAsync(load->scene);
    engine.Frame();
    EXPECT_TRUE(ref);
}

TEST_F(ScenesTest, BadPathsAndBrokenScenesFailWithAClearError) {
    // "levels/../../etc/passwd" goes down one folder and up two, ending one level above the start.
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"../secrets", "leaves the assets folder"},
        {"levels/../../etc/passwd", "leaves the assets folder"},
        {"/etc/passwd", "absolute"},
        {"", "empty"},
        {"levels/none", "no scene registered"},
        {"levels/broken", "no cue ball"},
    };
    for (const auto& c : cases) {
        std::string error;
        std::shared_ptr<scenes::AsyncOperation> op;
        {
            support::LogCapture captured;
            op = scenes::LoadSceneAsync(c.path);
            engine.Frame();
            // If nothing was logged, error stays empty and the search for the reason below fails.
            if (!captured.errors.empty()) error = captured.errors.back();
        }
        EXPECT_TRUE(op->isDone && op->failed) << c.path;
        EXPECT_NE(op->error.find(c.reason), std::string::npos) << c.path << ": " << op->error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    EXPECT_EQ(scenes::LoadedSceneCount(), 1) << "only the start scene; nothing half-built remains";
}

TEST(ScenePathTest, NormalisesInsideTheAssetsFolder) {
    EXPECT_EQ(scenes::ResolvePath("levels/./a.json").value_or(""), "levels/a.json");
    EXPECT_EQ(scenes::ResolvePath("levels//a.json").value_or(""), "levels/a.json");
    // Read as separators, these backslashes would give "a", still inside the folder, yet the path
    // must be refused.
    EXPECT_FALSE(scenes::ResolvePath("levels\\..\\a"));
    EXPECT_FALSE(scenes::ResolvePath("C:/x"));
}

}  // namespace
