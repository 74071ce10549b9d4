#pragma once
// The UI system of an engine: the registry of canvases, layout, hit-testing, pointer routing and
// the pointer-over-UI test.
//
// Order in a frame: the input system samples the pointer, then (its after-sample hook) this
// system lays out every canvas and routes the primary pointer to buttons, scroll views and
// scrollbars; so listeners run before physics and Update, and Update code sees the results.
// Drawing happens in the render pass, in the overlay after the world (platform/sdl/ui_draw.cpp).
//
// Hit-testing is topmost first: canvases by sorting order (equal orders: the later enabled on
// top), inside a canvas the later in hierarchy order (children above parents, later siblings
// above earlier ones). Only enabled raycast targets on active objects count, within the clip of
// any scroll viewport above them and not under a canvas group that lets raycasts through.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui/rect.h"

namespace lumen {

class Button;
class Canvas;
class Graphic;
class ScrollView;
class Scrollbar;

/// One drawable graphic of a canvas, as the draw and hit passes see it.
struct UiElement {
    Graphic* graphic = nullptr;
    float alpha = 1;  ///< product of the canvas groups above it
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  ///< UI coordinates, when clipped
};

class UISystem : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;

    /// This engine's UI system, added (with the input system) on first use.
    static UISystem& Get();
    static UISystem* Find();

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    /// Active canvases, bottom first.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    /// The enabled graphics of a canvas in draw order: depth-first over active objects, parent
    /// before children. A nested canvas is left out (it is drawn as a canvas of its own).
    static void CollectElements(Canvas& canvas, std::vector<UiElement>& out);

    /// Fits every canvas onto the screen and brings its rect transforms in step.
    void LayoutAll();
    /// The topmost raycast target under a UI point (y up), or nullptr.
    Graphic* Raycast(Vec2 uiPoint);
    /// Routes this frame's primary pointer; called right after input sampling.
    void RoutePointer();
    /// Where a press on the first active object called `name` lands (pointer coordinates): its
    /// centre, when a press there would reach it or one of its children; none otherwise.
    std::optional<Vec2> TapPoint(const std::string& name);

private:
    struct Registered {
        Ref<Canvas> canvas;
        uint64_t sequence;
    };
    Button* ButtonAt(Vec2 uiPoint);
    void Press(Vec2 p);
    void Hold(Vec2 p);
    void Release(Vec2 p);

    std::vector<Registered> m_Canvases;
    uint64_t m_NextSequence = 0;
    std::vector<UiElement> m_Scratch;

    bool m_Tracking = false;   // a primary press is being followed
    bool m_Eligible = false;   // the press can still become a click
    bool m_Dragging = false;   // the press turned into a scroll drag
    Vec2 m_PressPosition;
    Ref<Button> m_Press;
    Ref<ScrollView> m_DragView;
    Ref<Scrollbar> m_DragBar;
};

namespace UI {
/// Pointer travel (UI pixels) after which a press on a scroll view becomes a drag.
inline constexpr float kDragThreshold = 10.0f;
/// Whether the primary pointer (the mouse, or the primary finger) is over a UI element.
bool IsPointerOverUI();
/// Whether a pointer position (platform/input.h coordinates) is over a UI element.
bool IsPointerOverUI(Vec2 pointerPosition);
/// Whether any of the touches is over a UI element (tested in order, first hit wins).
bool IsPointerOverUI(const std::vector<Input::Touch>& touches);
/// The topmost raycast target under a pointer position, or nullptr.
Graphic* RaycastPointer(Vec2 pointerPosition);
}  // namespace UI

namespace detail {
/// Draws every active canvas on this thread's render device (the SDL backend implements it).
void DrawUi(UISystem& ui);
}  // namespace detail

}  // namespace lumen
