/*
 * Scrolls a content rectangle behind a viewport, driven by drags, by coasting after release and by
 * positions set from callers or scrollbars. Each route ends in Move, which clamps the shift to the
 * content's edges, and then in Changed, which updates the bars and notifies listeners. Measure
 * supplies both rectangles in viewport space, so canvas scale does not affect the arithmetic. Drag
 * does nothing until BeginDrag has run, and the velocity it builds up is what Update spends once
 * EndDrag is called.
 */
#include "platform/ui/scroll_view.h"

#include <cmath>

#include "platform/time.h"

namespace lumen {

namespace {
float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

RectTransform* ScrollView::viewport() const {
    if (RectTransform* v = m_Viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollView::SetViewport(RectTransform* viewport) {
    m_Viewport = viewport;
    if (viewport) viewport->SetClipsChildren(true);
}

void ScrollView::Awake() {
    RectTransform::Of(gameObject());
    if (RectTransform* v = viewport()) v->SetClipsChildren(true);
}

void ScrollView::OnEnable() { LinkBars(); }
// Clearing the drag and velocity keeps the view from coasting on when it is enabled again.
void ScrollView::OnDisable() {
    UnlinkBars();
    m_Dragging = false;
    m_Velocity = {};
}

void ScrollView::SetHorizontalScrollbar(Scrollbar* bar) {
    // Unlinking comes before the bar is replaced because the stored listener id belongs to the old
    // bar's signal.
    UnlinkBars();
    m_Bars[0] = bar;
    if (isActiveAndEnabled()) LinkBars();
    Changed();
}

void ScrollView::SetVerticalScrollbar(Scrollbar* bar) {
    UnlinkBars();
    m_Bars[1] = bar;
    if (isActiveAndEnabled()) LinkBars();
    Changed();
}

void ScrollView::LinkBars() {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = m_Bars[axis].get();
        // A nonzero id means the bar is already linked; a second listener would scroll twice per
        // change. Signal ids start at 1, so 0 can stand for none.
        if (!bar || m_BarListeners[axis]) continue;
        Ref<ScrollView> self(this);
        m_BarListeners[axis] = bar->onValueChanged.AddListener([self, axis](float v) {
            if (ScrollView* s = self.get()) s->SetAxis(axis, v);
        });
    }
}

void ScrollView::UnlinkBars() {
    for (int axis = 0; axis < 2; ++axis) {
        if (Scrollbar* bar = m_Bars[axis].get()) bar->onValueChanged.RemoveListener(m_BarListeners[axis]);
        m_BarListeners[axis] = 0;
    }
}

// The content's corners go through world space into the viewport's space, and their bounding box
// is taken there, so a scaled or rotated content is still measured in the viewport's units.
bool ScrollView::Measure(Bounds& out) const {
    const RectTransform* content = m_Content.get();
    const RectTransform* view = viewport();
    if (!content || !view) return false;
    out.view = view->rect();
    Vec2 corners[4];
    content->GetWorldCorners(corners);
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec2& c : corners) {
        const Vec2 p = view->transform().InverseTransformPoint({c, 0}).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    out.content = Rect::MinMax(lo, hi);
    return std::isfinite(out.content.width) && std::isfinite(out.content.height);
}

Vec2 ScrollView::normalizedPosition() const {
    Bounds b;
    if (!Measure(b)) return {};
    Vec2 n;
    for (int axis = 0; axis < 2; ++axis) {
        // A viewport 400 high from -200 and a content 1000 high from -500 leave 600 hidden, so the
        // position is (-200 + 500) / 600 = 0.5. The threshold avoids dividing by a hidden length
        // near zero.
        const float hidden = Axis(b.content.size(), axis) - Axis(b.view.size(), axis);
        if (hidden > 0.001f)
            Axis(n, axis) = (Axis(b.view.min(), axis) - Axis(b.content.min(), axis)) / hidden;
    }
    return n;
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    SetAxis(0, p.x);
    SetAxis(1, p.y);
}

void ScrollView::SetAxis(int axis, float value) {
    Bounds b;
    if (!Measure(b) || !std::isfinite(value)) return;
    const float hidden = Axis(b.content.size(), axis) - Axis(b.view.size(), axis);
    if (hidden <= 0.001f) return;
    // With 600 hidden and the viewport starting at -200, value 0.25 wants the content to start at
    // -350; from -500 that is a shift of +150.
    const float wantedMin = Axis(b.view.min(), axis) - mathf::Clamp01(value) * hidden;
    Vec2 delta;
    Axis(delta, axis) = wantedMin - Axis(b.content.min(), axis);
    Move(delta);
    Changed();
}

Vec2 ScrollView::Move(Vec2 delta) {
    Bounds b;
    RectTransform* content = m_Content.get();
    if (!content || !Measure(b)) return {};
    // Keep the content covering the viewport on every axis it overflows; an axis that fits
    // does not move at all.
    for (int axis = 0; axis < 2; ++axis) {
        const float cMin = Axis(b.content.min(), axis), cMax = Axis(b.content.max(), axis);
        const float vMin = Axis(b.view.min(), axis), vMax = Axis(b.view.max(), axis);
        float& d = Axis(delta, axis);
        // The lower limit keeps the content's far edge at or beyond the viewport's, the upper
        // limit does the same for the near edge. Even a zero delta is changed when the content has
        // left a gap at an edge.
        if (cMax - cMin - (vMax - vMin) <= 0.001f) d = 0;
        else d = mathf::Clamp(d, vMax - cMax, vMin - cMin);
    }
    if (delta.x == 0 && delta.y == 0) return {};
    // The delta is in viewport space; the anchored position lives in the content's parent.
    const Transform& view = viewport()->transform();
    // Converting two points and subtracting them cancels translation and leaves only the rotation
    // and scale between the two spaces.
    const Vec3 w0 = view.TransformPoint({0, 0, 0}), w1 = view.TransformPoint({delta, 0});
    Vec2 local = (w1 - w0).xy();
    if (const Transform* parent = content->transform().parent())
        local = (parent->InverseTransformPoint(w1) - parent->InverseTransformPoint(w0)).xy();
    content->SetAnchoredPosition(content->anchoredPosition() + local);
    return delta;
}

Vec2 ScrollView::ViewportPoint(Vec2 uiPoint) const {
    const RectTransform* view = viewport();
    return view ? view->transform().InverseTransformPoint({uiPoint, 0}).xy() : uiPoint;
}

void ScrollView::BeginDrag(Vec2 uiPoint) {
    m_Dragging = true;
    m_DragLast = ViewportPoint(uiPoint);
    m_Velocity = {};
}

void ScrollView::Drag(Vec2 uiPoint) {
    if (!m_Dragging) return;
    const Vec2 p = ViewportPoint(uiPoint);
    Vec2 delta = p - m_DragLast;
    // The last point follows the pointer even when Move is clamped, so reversing after pushing
    // past an edge moves the content at once.
    m_DragLast = p;
    if (!m_Horizontal) delta.x = 0;
    if (!m_Vertical) delta.y = 0;
    const Vec2 moved = Move(delta);
    const float dt = Time::UnscaledDeltaTime();
    if (dt > 0) {
        // Smoothed over roughly a tenth of a second so one jittery frame does not fling it.
        const float k = std::min(1.0f, dt * 10.0f);
        // The velocity uses the move actually made, so pushing against an edge lets it decay. At
        // dt 0.02, k is 0.2: a 10-unit move is 500 per second and lifts a resting velocity to 100.
        m_Velocity = Vec2::Lerp(m_Velocity, moved / dt, k);
    }
    Changed();
}

void ScrollView::EndDrag() {
    m_Dragging = false;
    if (!m_Inertia) m_Velocity = {};
}

void ScrollView::Update() {
    if (m_Dragging || !m_Inertia || (m_Velocity.x == 0 && m_Velocity.y == 0)) return;
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0) return;
    const Vec2 wanted = m_Velocity * dt;
    const Vec2 moved = Move(wanted);
    // An axis that hit an edge stops there.
    if (std::abs(moved.x - wanted.x) > 0.01f) m_Velocity.x = 0;
    if (std::abs(moved.y - wanted.y) > 0.01f) m_Velocity.y = 0;
    // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a velocity of
    // 1000 is about 135 after one second. The cutoff below ends the otherwise endless tail.
    m_Velocity *= std::pow(m_DecelerationRate, dt);
    if (m_Velocity.Length() < 1.0f) m_Velocity = {};
    Changed();
}

void ScrollView::Changed() {
    const Vec2 n = normalizedPosition();
    Bounds b;
    const bool measured = Measure(b);
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = m_Bars[axis].get();
        if (!bar) continue;
        // Notifying here would call back through the bar's listener into SetAxis and Changed
        // again.
        bar->SetValueWithoutNotify(Axis(n, axis));
        if (measured && Axis(b.content.size(), axis) > 0)
            bar->SetSize(Axis(b.view.size(), axis) / Axis(b.content.size(), axis));
    }
    if (n == m_LastNotified) return;
    // Stored before the call so that a listener which scrolls the view compares against this
    // position. The initial -1, -1 lets the first report through even at 0, 0.
    m_LastNotified = n;
    onValueChanged.Invoke(n);
}

}  // namespace lumen
