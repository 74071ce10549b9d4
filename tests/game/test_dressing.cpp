// Table dressing: outline circles and lines, the screen-high backdrop, drop shadows, the felt's
// colour by progress.
#include <gtest/gtest.h>

#include "game/dressing/BackgroundControler.h"
#include "game/dressing/Circle.h"
#include "game/dressing/SpriteShadow.h"
#include "game/dressing/SpriteStretch.h"
#include "CoreGameplay/save/SaveManager.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"
#include "platform/scenes.h"

using namespace lumen;

namespace {

TEST(CircleTest, OutlineStartsAtTheTopRunsClockwiseAndCloses) {
    Engine engine;
    SceneObject& o = CreateObject("Outline");
    Circle::DrawCircle(o, 1.0f, 0.05f, Color{1, 1, 1, 1}, true, 3, true, 4, 0.0f);
    const LineRenderer* line = o.GetComponent<LineRenderer>();
    ASSERT_TRUE(line);
    const Vec2 expected[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    ASSERT_EQ(line->positionCount(), 5);
    const EdgeCollider2D* edge = o.GetComponent<EdgeCollider2D>();
    ASSERT_TRUE(edge);
    ASSERT_EQ(edge->points().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(line->GetPosition(i).x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(line->GetPosition(i).y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(edge->points()[static_cast<size_t>(i)].y, expected[i].y, 1e-5f) << i;
    }
    EXPECT_EQ(line->sortingOrder(), 3);
    EXPECT_FALSE(line->useWorldSpace());

    // Redrawn on the same renderer in another colour, turned a quarter: no second renderer.
    Circle::DrawCircle(o, 2.0f, 0.05f, Color{1, 0, 0, 1}, false, 1, false, 4, 90.0f);
    EXPECT_EQ(o.GetComponents<LineRenderer>().size(), 1u);
    EXPECT_NEAR(line->GetPosition(0).x, 2.0f, 1e-5f);
    EXPECT_EQ(line->startColor().g, 0.0f);
    // No points to draw: refused, the outline stays as it was.
    Circle::DrawCircle(o, 1.0f, 0.05f, Color{1, 1, 1, 1}, false, 0, false, 0, 0.0f);
    EXPECT_EQ(line->positionCount(), 5);
}

TEST(CircleTest, LineStopsARadiusShortOfItsEnd) {
    Engine engine;
    SceneObject& o = CreateObject("Line");
    Circle::DrawLine(o, {0, 0, 0}, {3, 4, 0}, 0.1f, Color{1, 1, 1, 1}, true, false, 1.0f);
    const LineRenderer* line = o.GetComponent<LineRenderer>();
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->GetPosition(1).x, 2.4f, 1e-5f);
    EXPECT_NEAR(line->GetPosition(1).y, 3.2f, 1e-5f);
    // From the line's own first point, to a new end.
    Circle::DrawLine(o, {9, 9, 0}, {0, 5, 0}, 0.1f, Color{1, 1, 1, 1}, false, true, 0.0f);
    EXPECT_NEAR(line->GetPosition(0).x, 0.0f, 1e-5f);
    EXPECT_NEAR(line->GetPosition(1).y, 5.0f, 1e-5f);
    // A line on an object without a renderer is refused, not a crash.
    SceneObject& bare = CreateObject("Bare");
    Circle::DrawLine(bare, {0, 0, 0}, {1, 0, 0}, 0.1f, Color{1, 1, 1, 1}, false, false, 0.0f);
    EXPECT_FALSE(bare.GetComponent<LineRenderer>());
}

TEST(CircleTest, LerpClampsItsFactor) {
    EXPECT_FLOAT_EQ(Circle::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Circle::Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Circle::Lerp(2, 4, 0.25f), 2.5f);
}

TEST(SpriteDressingTest, StretchSpansTheScreenAndShadowIsAPlacedCopy) {
    Engine engine;
    SceneObject& cam = CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    const float screenHeight = 2 * Camera::kDefaultOrthographicSize;

    struct Case {
        bool keepAspect;
        float widthOverHeight;  // of the stretched sprite
    } cases[] = {{true, 1.0f}, {false, 1080.0f / 1920.0f}};
    for (auto c : cases) {
        SceneObject& backdrop = CreateObject("Backdrop");
        backdrop.transform().SetLocalScale({3, 5, 1});  // start-up resets it
        auto& sprite = backdrop.AddComponent<SpriteRenderer>(Sprite::Get("circle"));
        backdrop.AddComponent<SpriteStretch>().KeepAspectRatio = c.keepAspect;
        engine.Frame();
        const Vec3 size = sprite.bounds().size();
        EXPECT_NEAR(size.y, screenHeight, 1e-3f) << c.keepAspect;
        EXPECT_NEAR(size.x / size.y, c.widthOverHeight, 1e-3f) << c.keepAspect;
        Destroy(backdrop);
        engine.Frame();
    }

    SceneObject& wall = CreateObject("Wall");
    wall.transform().SetPosition({1, 2, 0});
    wall.transform().SetLocalScale({2, 0.5f, 1});
    auto& wallSprite = wall.AddComponent<SpriteRenderer>(Sprite::Get("circle"));
    wallSprite.SetColor({1, 0.5f, 0, 1});
    auto& shadow = wall.AddComponent<SpriteShadow>();
    engine.Frame();
    const SpriteRenderer* copy = shadow.m_ShadowObject.get();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->sortingLayerName(), "Shadow");
    EXPECT_EQ(copy->sprite(), wallSprite.sprite());
    EXPECT_EQ(copy->color().g, 0.5f);
    const Vec3 at = copy->transform().position();
    EXPECT_NEAR(at.x, 1.2f, 1e-5f);
    EXPECT_NEAR(at.y, 1.8f, 1e-5f);
    EXPECT_NEAR(copy->transform().lossyScale().x, 2.0f, 1e-5f);
    EXPECT_FALSE(copy->GetComponent<SpriteShadow>()) << "the copy casts no shadow of its own";
    // Placed once: the shadow stays when its wall moves.
    wall.transform().SetPosition({-3, 0, 0});
    engine.Frame();
    EXPECT_NEAR(copy->transform().position().x, 1.2f, 1e-5f);
}

TEST(SpriteShadowTest, AWallsShadowGoesWithItsTableWhenTheTableIsUnloaded) {
    // As the game loads a table: added to the menu scene (the active one), started before the
    // game makes the table active. The shadow must not stay behind in the menu scene.
    Engine engine;
    scenes::RegisterScene("test/shadow-menu", [](Scene&) { CreateObject("Menu"); });
    scenes::RegisterScene("test/shadow-table", [](Scene&) {
        SceneObject& wall = CreateObject("Wall");
        wall.AddComponent<SpriteRenderer>(Sprite::Get("circle"));
        wall.AddComponent<SpriteShadow>();
    });
    const SceneHandle menu = scenes::LoadSceneNow("test/shadow-menu");
    scenes::SetActiveScene(menu);
    const auto load = scenes::LoadSceneAsync("test/shadow-table");
    for (int i = 0; i < 3; ++i) engine.Frame();
    ASSERT_TRUE(load->isDone && !load->failed) << load->error;
    ASSERT_TRUE(FindObject("Wall Shadow")) << "the wall has started and cast its shadow";
    const auto unload = scenes::UnloadSceneAsync(load->scene);
    for (int i = 0; i < 3; ++i) engine.Frame();
    ASSERT_TRUE(unload->isDone);
    EXPECT_FALSE(FindObject("Wall Shadow")) << "a shadow left behind shows on every later table";
    EXPECT_TRUE(FindObject("Menu"));
}

TEST(BackgroundTest, FeltColourWrapsRoundTheListByProgress) {
    const std::vector<Color> colors{{0, 0, 0, 1}, {0.25f, 0, 0, 1}, {0.5f, 0, 0, 1}, {0.75f, 0, 0, 1}, {1, 0, 0, 1}};
    struct Case {
        int progress;
        float red;
    } cases[] = {{0, 0}, {7, 0.5f}, {4, 1}, {-1, 1}};
    for (auto c : cases) {
        auto color = BackgroundControler::ColorFor(colors, c.progress);
        ASSERT_TRUE(color) << c.progress;
        EXPECT_FLOAT_EQ(color->r, c.red) << c.progress;
    }
    EXPECT_FALSE(BackgroundControler::ColorFor({}, 3));
}

// The felt shows the number of the table played: the scene's own level, else the stored one; the
// endless run (level -1) shows none rather than a "0".
TEST(BackgroundTest, FeltNumberIsTheLevelPlayedAndNoneInTheEndlessRun) {
    struct Case {
        int levelIndex, stored;
        const char* shown;
    } cases[] = {{3, 0, "4"}, {-1, 5, "6"}, {-1, -1, ""}};
    for (const Case& c : cases) {
        Engine engine;
        SaveManager::SetCurrentLevel(c.stored);
        SceneObject& label = CreateObject("Number");
        TextMesh& text = label.AddComponent<TextMesh>();
        text.SetText("x");
        auto& bg = CreateObject("Background").AddComponent<BackgroundControler>();
        bg._TextObject = Ref<TextMesh>(text);
        bg.levelIndex = c.levelIndex;
        engine.Frame();
        EXPECT_EQ(text.text(), c.shown) << c.levelIndex << " " << c.stored;
    }
}

}  // namespace
