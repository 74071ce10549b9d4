// Layouts of the main menu, the level selection and the shop (plain stand-ins of the menus).
#include "content/screens/screen_kit.h"
#include "content/screens/screen_layouts.h"

namespace lumen::content {

using namespace kit;

namespace {

// One group of the menu: every part enters from `from` and leaves towards `to`.
View::AnimObject MenuGroup(SceneObject& title, SceneObject& level, SceneObject& start, SceneObject& levels, Dir from,
                           Dir to) {
    return {{Slide(title, from == Dir::Left ? Dir::Left : Dir::Up, to == Dir::Left ? Dir::Left : Dir::Up, 0.45f),
             Fade(level, 0, 1, 0.4f), Pop(start, 0, 0.45f),
             Slide(levels, from == Dir::Left ? Dir::Left : Dir::Down, to == Dir::Left ? Dir::Left : Dir::Down, 0.45f)},
            false};
}

}  // namespace

MainMenu& BuildMainMenu(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<MainMenu>(layer, "MainMenu");
    SceneObject& root = view.gameObject();
    Panel(root, "Backdrop", kNight);
    TextLabel& title = Label(root, "Title", "LUMEN DRIFT", 132, kGold, {0.05f, 0.66f}, {0.95f, 0.76f}, true);
    TextLabel& level = Label(root, "LevelText", "", 64, kInk, {0.1f, 0.5f}, {0.9f, 0.56f});
    ScreenButton& start = MakeButton(root, "StartButton", "PLAY", {0.5f, 0.38f}, {520, 170});
    ScreenButton& levels = MakeButton(root, "LevelSelectButton", "LEVELS", {0.5f, 0.26f}, {420, 120}, kInk);
    view.m_LevelText = Ref<TextLabel>(level);
    view.m_StartButton = Ref<ScreenButton>(start);
    view.m_LevelSelectButton = Ref<ScreenButton>(levels);
    view.m_StartButtonEvent = events.next;
    view.m_LevelSelectEvent = events.back;
    view.m_Delay = 0.45f;
    // 0: the first entrance; 1: to and from the level selection (sideways); 2 and 3: into play.
    SceneObject &t = title.gameObject(), &l = level.gameObject(), &s = start.gameObject(), &b = levels.gameObject();
    view.m_AnimationObjects = {MenuGroup(t, l, s, b, Dir::Up, Dir::Up), MenuGroup(t, l, s, b, Dir::Left, Dir::Left),
                               MenuGroup(t, l, s, b, Dir::Up, Dir::Up), MenuGroup(t, l, s, b, Dir::Up, Dir::Up)};
    return view;
}

LevelSelectionScreen& BuildLevelSelectionScreen(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<LevelSelectionScreen>(layer, "LevelSelectionScreen");
    SceneObject& root = view.gameObject();
    Panel(root, "Backdrop", kNight);
    TextLabel& title = Label(root, "Title", "LEVELS", 110, kGold, {0.05f, 0.7f}, {0.95f, 0.79f}, true);
    TextLabel& line = Label(root, "Text", "Play on from the furthest level you have reached.", 52, kInk, {0.1f, 0.52f},
                            {0.9f, 0.64f});
    ScreenButton& play = MakeButton(root, "PlayButton", "PLAY", {0.5f, 0.4f}, {480, 160});
    ScreenButton& back = MakeButton(root, "BackButton", "BACK", {0.5f, 0.27f}, {400, 120}, kInk);
    view.m_PlayButton = Ref<ScreenButton>(play);
    view.m_BackButton = Ref<ScreenButton>(back);
    view.m_NextLevelEvent = events.next;
    view.m_BackEvent = events.back;
    view.m_Delay = 0.4f;
    view.m_AnimationObjects = {{{Slide(title.gameObject(), Dir::Right, Dir::Right, 0.4f),
                                 Slide(line.gameObject(), Dir::Right, Dir::Right, 0.4f),
                                 Slide(play.gameObject(), Dir::Right, Dir::Right, 0.4f),
                                 Slide(back.gameObject(), Dir::Right, Dir::Right, 0.4f)},
                                false}};
    return view;
}

ShopView& BuildShopView(SceneObject& layer) {
    auto& view = AddView<ShopView>(layer, "ShopView");
    SceneObject& root = view.gameObject();
    Panel(root, "Backdrop", kNight);
    Label(root, "Title", "SHOP", 110, kGold, {0.05f, 0.7f}, {0.95f, 0.79f}, true);
    Label(root, "Text", "New tables and cues unlock with the stars you win.", 52, kInk, {0.1f, 0.52f}, {0.9f, 0.64f});
    view.m_BackButton = Ref<ScreenButton>(MakeButton(root, "BackButton", "BACK", {0.5f, 0.3f}, {400, 120}, kInk));
    view.m_Delay = 0.3f;
    view.m_AnimationObjects = {{{Fade(root.transform().GetChild(0)->gameObject(), 0, 1, 0.3f)}, false}};
    return view;
}

}  // namespace lumen::content
