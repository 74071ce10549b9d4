/*
 * Turns the primary pointer into calls on buttons, scroll views and scrollbars, and works out
 * which canvas graphics count and in what order. A depth-first walk lists a canvas's graphics with
 * their inherited alpha, blocking and clip; Raycast reads that list backwards, so the last in draw
 * order is hit first. After input sampling, RoutePointer lays out the canvases, then passes a
 * press, hold or release on to the targets that Press remembered. Those targets and the tracking
 * flags last from Press to Release, and they are held as Ref because a listener may destroy them
 * in between.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/input_system.h"
#include "platform/render2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

namespace lumen {

namespace {

// Looks at the object itself first and then climbs, so a hit on a label inside a button finds that
// button. The nearest match wins, enabled or not.
template <class T>
T* FindUp(SceneObject& from) {
    for (SceneObject* o = &from; o; o = o->Parent())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

// The inherited state is passed by value, so a branch cannot affect its siblings: inside groups of
// 0.5 and 0.4 a graphic gets alpha 0.2, while one beside the inner group keeps 0.5.
void Walk(SceneObject& o, bool root, float alpha, bool blocks, bool clipped, Rect clip,
          std::vector<UiElement>& out) {
    if (!o.IsAlive() || !o.activeSelf()) return;
    // The root is exempt, or the canvas being collected would stop at itself. A disabled nested
    // canvas does not end the walk; its graphics then belong to the outer canvas.
    if (!root)
        if (auto* nested = o.GetComponent<Canvas>(); nested && nested->enabled()) return;
    if (auto* group = o.GetComponent<CanvasGroup>(); group && group->enabled()) {
        alpha *= group->alpha();
        blocks = blocks && group->blocksRaycasts();
    }
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->enabled()) out.push_back({g, alpha, blocks, clipped, clip});
    // Comes after the object's own graphics were added, so a viewport clips its children but not
    // itself.
    if (auto* rt = o.GetComponent<RectTransform>(); rt && rt->clipsChildren()) {
        const Rect r = rt->worldRect();
        // Until clipped is set the incoming rect is only an empty default, so the first viewport
        // replaces it and deeper ones narrow it.
        clip = clipped ? clip.Intersect(r) : r;
        clipped = true;
    }
    // Index loop: the children vector is only read, but keep it valid if a child is added.
    for (size_t i = 0; i < o.children().size(); ++i) {
        // Holds the child through the recursion, even if the vector changes meanwhile.
        std::shared_ptr<SceneObject> child = o.children()[i];
        Walk(*child, false, alpha, blocks, clipped, clip, out);
    }
}

// Parents are refreshed before their children. Unlike Walk, this goes on into nested canvases.
void RefreshTree(SceneObject& o) {
    if (!o.IsAlive() || !o.activeSelf()) return;
    if (auto* rt = o.GetComponent<RectTransform>()) rt->Refresh();
    for (size_t i = 0; i < o.children().size(); ++i) {
        std::shared_ptr<SceneObject> child = o.children()[i];
        RefreshTree(*child);
    }
}

}  // namespace

UISystem::UISystem() {
    InputSystem::Get().AddAfterSampleHook([this] { RoutePointer(); });
    InputSystem::Get().SetTapTargetFinder([this](const std::string& name) { return TapPoint(name); });
    // Captures no instance but looks up the current engine's system at draw time. Layout runs
    // again here because Update may have moved elements since the pointer was routed.
    render::SetOverlayDrawer([] {
        if (UISystem* ui = UISystem::Find()) {
            ui->LayoutAll();
            detail::DrawUi(*ui);
        }
    });
}

UISystem::~UISystem() = default;

// The callback returns true to keep searching, so a covered object does not hide a reachable one
// of the same name further on.
std::optional<Vec2> UISystem::TapPoint(const std::string& name) {
    std::optional<Vec2> found;
    ForEachActiveComponent([&](Component& c) {
        auto* rt = dynamic_cast<RectTransform*>(&c);
        if (!rt || c.gameObject().name() != name) return true;
        // Only a press that lands on this object (or on a part of it) counts: one covered by
        // another screen, or off the screen, is not reachable.
        const Vec2 centre = rt->worldRect().center();
        if (centre.x < 0 || centre.y < 0 || centre.x >= Screen::Width() || centre.y >= Screen::Height()) return true;
        const Graphic* hit = Raycast(centre);
        if (!hit || !hit->transform().IsChildOf(rt->transform())) return true;
        found = UI::CanvasToPointer(centre);
        return false;
    });
    return found;
}

UISystem& UISystem::Get() {
    Engine& engine = Engine::Current();
    if (auto* s = engine.GetSystem<UISystem>()) return *s;
    return engine.AddSystem<UISystem>();
}

UISystem* UISystem::Find() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<UISystem>() : nullptr;
}

// A canvas already registered keeps its place; it must be unregistered first to move above others
// of equal sorting order.
void UISystem::Register(Canvas& canvas) {
    for (const Registered& r : m_Canvases)
        if (r.canvas.get() == &canvas) return;
    m_Canvases.push_back({Ref<Canvas>(canvas), m_NextSequence++});
}

void UISystem::Unregister(Canvas& canvas) {
    // Also drops entries whose canvas no longer exists.
    std::erase_if(m_Canvases, [&](const Registered& r) {
        return r.canvas.get() == &canvas || !r.canvas;
    });
}

std::vector<Canvas*> UISystem::CanvasesInDrawOrder() const {
    std::vector<const Registered*> live;
    for (const Registered& r : m_Canvases)
        if (Canvas* c = r.canvas.get(); c && c->isActiveAndEnabled()) live.push_back(&r);
    // Stability matters: canvases with equal sorting order stay in registration order, the later
    // one on top.
    std::stable_sort(live.begin(), live.end(), [](const Registered* a, const Registered* b) {
        return a->canvas->sortingOrder() < b->canvas->sortingOrder();
    });
    std::vector<Canvas*> out;
    out.reserve(live.size());
    for (const Registered* r : live) out.push_back(r->canvas.get());
    return out;
}

void UISystem::CollectElements(Canvas& canvas, std::vector<UiElement>& out) {
    Walk(canvas.gameObject(), true, 1.0f, true, false, Rect{}, out);
}

void UISystem::LayoutAll() {
    for (Canvas* c : CanvasesInDrawOrder()) {
        c->Layout();
        RefreshTree(c->gameObject());
    }
}

// Runs no layout itself. m_Scratch is refilled for each canvas tried, so only the graphic pointer
// is handed out, never an element of the list.
Graphic* UISystem::Raycast(Vec2 uiPoint) {
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        m_Scratch.clear();
        CollectElements(**c, m_Scratch);
        for (auto e = m_Scratch.rbegin(); e != m_Scratch.rend(); ++e) {
            // A graphic that lets raycasts through does not end the search; what lies beneath it
            // can still be hit.
            if (!e->blocksRaycasts || !e->graphic->raycastTarget()) continue;
            if (e->clipped && !e->clip.Contains(uiPoint)) continue;
            const RectTransform* rt = e->graphic->rectTransform();
            if (rt && rt->ContainsScreenPoint(uiPoint)) return e->graphic;
        }
    }
    return nullptr;
}

Button* UISystem::ButtonAt(Vec2 uiPoint) {
    Graphic* hit = Raycast(uiPoint);
    return hit ? FindUp<Button>(hit->gameObject()) : nullptr;
}

void UISystem::RoutePointer() {
    // Layout comes first so that the hit tests below use this frame's rectangles.
    LayoutAll();
    InputSystem* input = InputSystem::Find();
    if (!input) return;
    const Vec2 p = UI::PointerToCanvas(input->position());
    // A release and a new press in one frame (the mouse let go as a finger lands) belong to
    // two presses: finish the old one first.
    if (input->releasedThisFrame()) Release(p);
    if (input->pressedThisFrame()) Press(p);
    else if (input->held() && m_Tracking) Hold(p);
}

// A press on empty space is tracked too, but with no targets, so Hold and Release have nothing to
// call.
void UISystem::Press(Vec2 p) {
    m_Tracking = true;
    m_Eligible = true;
    m_Dragging = false;
    m_PressPosition = p;
    m_Press.reset();
    m_DragView.reset();
    m_DragBar.reset();
    Graphic* hit = Raycast(p);
    if (!hit) return;
    m_Press = FindUp<Button>(hit->gameObject());
    // The nearest scroll view or scrollbar above the hit takes drags.
    for (SceneObject* o = &hit->gameObject(); o; o = o->Parent()) {
        // On one object a scrollbar wins over a scroll view; otherwise the nearest to the hit
        // takes the drag.
        if (auto* bar = o->GetComponent<Scrollbar>(); bar && bar->isActiveAndEnabled()) {
            m_DragBar = bar;
            break;
        }
        if (auto* view = o->GetComponent<ScrollView>(); view && view->isActiveAndEnabled()) {
            m_DragView = view;
            break;
        }
    }
    if (Button* b = m_Press.get()) b->NotifyPointerDown();
    if (ScrollView* v = m_DragView.get()) v->StopMovement();
    if (Scrollbar* bar = m_DragBar.get()) bar->PointerDown(p);
}

void UISystem::Hold(Vec2 p) {
    if (Scrollbar* bar = m_DragBar.get()) bar->Drag(p);
    ScrollView* view = m_DragView.get();
    // With a threshold of 10, a pointer 9 units from the press changes nothing, and at 10 the drag
    // starts, measured from the press position.
    if (view && !m_Dragging && Vec2::Distance(p, m_PressPosition) >= UI::kDragThreshold) {
        // The press became a scroll: the button under it is let go without a click.
        m_Dragging = true;
        m_Eligible = false;
        view->BeginDrag(m_PressPosition);
        if (Button* b = m_Press.get(); b && b->gameObject().activeInHierarchy()) b->NotifyPointerUp();
        m_Press.reset();
    }
    if (view && m_Dragging) view->Drag(p);
    // Sliding off the button loses the click for good, even if the pointer returns; the button
    // still gets its pointer-up on release.
    if (m_Press && m_Eligible && ButtonAt(p) != m_Press.get()) m_Eligible = false;
}

void UISystem::Release(Vec2 p) {
    if (!m_Tracking) return;
    if (ScrollView* view = m_DragView.get(); view && m_Dragging) {
        view->Drag(p);
        view->EndDrag();
    }
    if (Button* b = m_Press.get(); b && b->gameObject().activeInHierarchy()) {
        // Decided before NotifyPointerUp, whose listeners may move or hide the button.
        const bool click = m_Eligible && ButtonAt(p) == b;
        b->NotifyPointerUp();
        // The Ref is read again because the pointer-up listeners may have destroyed the button.
        if (click && m_Press.get() == b) b->Click();
    }
    m_Tracking = m_Eligible = m_Dragging = false;
    m_Press.reset();
    m_DragView.reset();
    m_DragBar.reset();
}

namespace UI {

Graphic* RaycastPointer(Vec2 pointerPosition) {
    UISystem* ui = UISystem::Find();
    return ui ? ui->Raycast(PointerToCanvas(pointerPosition)) : nullptr;
}

bool IsPointerOverUI(Vec2 pointerPosition) { return RaycastPointer(pointerPosition) != nullptr; }

bool IsPointerOverUI() {
    InputSystem* input = InputSystem::Find();
    return input && IsPointerOverUI(input->position());
}

bool IsPointerOverUI(const std::vector<Input::Touch>& touches) {
    return std::any_of(touches.begin(), touches.end(),
                       [](const Input::Touch& t) { return IsPointerOverUI(t.position); });
}

}  // namespace UI

}  // namespace lumen
