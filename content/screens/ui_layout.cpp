// The UI: one canvas (the UI manager's object) with a background layer, the view layer holding
// every screen, the transition image and the ad page.
//
// To add a screen: write its behaviour class (a View) in CoreGameplay/screens/, declare a builder
// in screen_layouts.h and write it in a *_layout.cpp here (layout and animation groups only), then
// call it below. Views are drawn in the order they are built (later ones on top) and registered by
// the UI manager in that order; GetView<T>() finds the first T.
#include "content/screens/ui_layout.h"

#include "CoreGameplay/ui/UIManager.h"
#include "content/screens/screen_kit.h"
#include "content/screens/screen_layouts.h"

namespace lumen::content {

using namespace kit;

Template UiTemplate(const FlowEvents& events) {
    return {"UIManager", [events](SceneObject& root) {
                RectTransform::Of(root);
                auto& canvas = root.AddComponent<Canvas>();
                canvas.SetSortingOrder(10);
                auto& ui = root.AddComponent<UIManager>();
                ui.m_Canvas = Ref<Canvas>(canvas);
                ui.m_Root = Ref<RectTransform>(RectTransform::Of(root));
                ui.m_BackgroundLayer = Ref<RectTransform>(RectTransform::Of(Element(root, "BackgroundLayer", {0, 0}, {1, 1})));
                SceneObject& layer = Element(root, "ViewLayer", {0, 0}, {1, 1});
                ui.m_ViewLayer = Ref<RectTransform>(RectTransform::Of(layer));

                BuildHud(layer, events);
                MainMenu& menu = BuildMainMenu(layer, events);
                LevelSelectionScreen& select = BuildLevelSelectionScreen(layer, events);
                ShopView& shop = BuildShopView(layer);
                BuildPauseMenu(layer, events);
                BuildLevelCompleteScreen(layer, events);
                BuildGameOverScreen(layer, events);
                BuildHeartsCountControler(layer);
                BuildSettingsMenu(layer);
                BuildInstructionsWindow(layer);
                BuildPopUpView(layer);
                UniversalView& strip = BuildUniversalView(layer);
                BuildLoadingScreen(layer);
                BuildSplashScreen(layer);
                // The star-and-heart strip comes and goes with the menus.
                for (View* v : {static_cast<View*>(&menu), static_cast<View*>(&select), static_cast<View*>(&shop)})
                    v->m_SupportiingViews.emplace_back(&strip);

                Image& transition = Panel(root, "TransitionImage", {1, 1, 1, 1}, 0, false);
                ui.m_TransitionImage = Ref<Image>(transition);
                ui.m_SpecialPopPrefab = SpecialPopTemplate();
                SceneObject& adPage = Element(root, "AdPage", {0, 0}, {1, 1});
                BuildAdPage(adPage);
                ui.m_AddPage = Ref<SceneObject>(adPage);
            }};
}

}  // namespace lumen::content
