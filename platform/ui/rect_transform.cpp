/*
 * Computes a UI element's rectangle from its parent and keeps its anchored position in step with
 * the transform. Refresh is the meeting point: it first adopts a local position changed from
 * outside, then writes back the position the layout wants. Setters that depend on the position
 * call it before and after their change, while sizes are derived on demand by walking up the
 * parents.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/screen.h"

namespace lumen {

RectTransform& RectTransform::Of(SceneObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return {};
    // With a parent rect from x = -100 to 100 and both anchors at x = 0, the reference is -100. If
    // the parent widens to 300 the reference becomes -150, and an anchored x of 10 moves the local
    // x from -90 to -140.
    const Rect pr = parent->rect();
    const Vec2 a{m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x,
                 m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Refresh() const {
    // Parents go first because the world-space callers depend on the whole chain of transforms
    // being current.
    if (const RectTransform* parent = parentRect()) parent->Refresh();
    const Vec3 local = transform().localPosition();
    const Vec2 reference = AnchorReference();
    if (!m_Written) {
        // A fresh element placed by its transform (instantiated at a position) keeps that place.
        if (local.x != 0 || local.y != 0) m_AnchoredPosition = local.xy() - reference;
    } else if (local.x != m_WrittenLocal.x || local.y != m_WrittenLocal.y) {
        // The position differs from the last one written here, so something else moved the
        // transform; that move wins over the stored anchored position.
        m_AnchoredPosition = local.xy() - reference;
    }
    const Vec2 wanted = reference + m_AnchoredPosition;
    if (wanted.x != local.x || wanted.y != local.y) transform().SetLocalPosition({wanted, local.z});
    m_WrittenLocal = wanted;
    m_Written = true;
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, m_AnchorMax); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(m_AnchorMin, v); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    // This adopts any outside move against the old anchors. Without it, the move would be measured
    // from the new reference point and the anchored position would come out wrong.
    Refresh();
    m_AnchorMin = min;
    m_AnchorMax = max;
    Refresh();
}
void RectTransform::SetPivot(Vec2 v) {
    Refresh();
    m_Pivot = v;
    Refresh();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    // An element's own size does not enter its anchor reference, so no Refresh is needed before
    // the change.
    m_SizeDelta = v;
    Refresh();
}

Vec2 RectTransform::anchoredPosition() const {
    Refresh();
    return m_AnchoredPosition;
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    Refresh();
    m_AnchoredPosition = v;
    Refresh();
}

// For stretched anchors, offsets 10 and -10 give a size delta of -20 and, with pivot 0.5, an
// anchored position of 10 - 10 = 0.
void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    m_SizeDelta = offsetMax - offsetMin;
    SetAnchoredPosition({offsetMin.x + m_SizeDelta.x * m_Pivot.x, offsetMin.y + m_SizeDelta.y * m_Pivot.y});
}

// A parent 200 wide, anchors 0 to 1 and delta -20 give a width of 180, with x at -90 for pivot
// 0.5. Without a parent rect the anchors add nothing.
Rect RectTransform::rect() const {
    Vec2 size = m_SizeDelta;
    if (const RectTransform* parent = parentRect()) {
        const Vec2 ps = parent->rect().size();
        size.x += ps.x * (m_AnchorMax.x - m_AnchorMin.x);
        size.y += ps.y * (m_AnchorMax.y - m_AnchorMin.y);
    }
    return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(Vec2 corners[4]) const {
    Refresh();
    const Rect r = rect();
    const Transform& t = transform();
    corners[0] = t.TransformPoint({r.x, r.y, 0}).xy();
    corners[1] = t.TransformPoint({r.xMax(), r.y, 0}).xy();
    corners[2] = t.TransformPoint({r.xMax(), r.yMax(), 0}).xy();
    corners[3] = t.TransformPoint({r.x, r.yMax(), 0}).xy();
}

Rect RectTransform::worldRect() const {
    Vec2 c[4];
    GetWorldCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

Vec3 RectTransform::worldPosition() const {
    Refresh();
    return transform().position();
}

void RectTransform::SetWorldPosition(Vec3 p) {
    // Parents must be current before the world position is converted to a local one. This also
    // sets m_Written, so the second Refresh adopts even a resulting local position of zero.
    Refresh();
    transform().SetPosition(p);
    Refresh();
}

bool RectTransform::ContainsScreenPoint(Vec2 uiPoint) const {
    Refresh();
    const Vec3 local = transform().InverseTransformPoint({uiPoint, 0});
    return rect().Contains(local.xy());
}

bool RectTransform::ContainsPointer(Vec2 pointerPosition) const {
    return ContainsScreenPoint(UI::PointerToCanvas(pointerPosition));
}

}  // namespace lumen
