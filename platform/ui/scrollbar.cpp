/*
 * Maps a value to the handle's anchors along its track, and a pointer position back to a value.
 * UpdateHandle and ValueAt are inverses and must change together. Pointer input goes through
 * SetValue and so notifies, while a scroll view can push values silently.
 */
#include "platform/ui/scrollbar.h"

#include <cmath>

#include "platform/log.h"

namespace lumen {

void Scrollbar::SetValue(float v) {
    const float old = m_Value;
    SetValueWithoutNotify(v);
    // The comparison uses the clamped value, so setting 1.5 on a bar already at 1 raises nothing.
    if (m_Value != old) onValueChanged.Invoke(m_Value);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    if (!std::isfinite(v)) {
        log::Error("Scrollbar value must be finite, got ", v);
        return;
    }
    m_Value = mathf::Clamp01(v);
    UpdateHandle();
}

void Scrollbar::SetSize(float s) {
    m_Size = std::isfinite(s) ? mathf::Clamp01(s) : m_Size;
    UpdateHandle();
}

void Scrollbar::SetDirection(Direction d) {
    m_Direction = d;
    UpdateHandle();
}

void Scrollbar::SetHandle(RectTransform* handle) {
    m_Handle = handle;
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    RectTransform* h = m_Handle.get();
    if (!h) return;
    const float v = Reversed() ? 1 - m_Value : m_Value;
    // Value 0.5 and size 0.2 give a start of 0.4, so the handle spans 0.4 to 0.6.
    const float start = v * (1 - m_Size);
    if (Horizontal()) h->SetAnchors({start, 0}, {start + m_Size, 1});
    else h->SetAnchors({0, start}, {1, start + m_Size});
}

float Scrollbar::ValueAt(Vec2 uiPoint) const {
    const RectTransform* track = m_Handle ? m_Handle->parentRect() : GetComponent<RectTransform>();
    if (!track) return m_Value;
    const Vec3 local = track->transform().InverseTransformPoint({uiPoint, 0});
    const Rect r = track->rect();
    const float length = Horizontal() ? r.width : r.height;
    const float handleLength = length * m_Size;
    const float travel = length - handleLength;
    // A handle that fills its track has no travel, so the value stays put.
    if (!(travel > 0)) return m_Value;
    const float along = Horizontal() ? local.x - r.x : local.y - r.y;
    // On a track 100 long with a 20-long handle, a pointer at 50 gives (50 - 10) / 80 = 0.5,
    // centring the handle on it.
    const float t = mathf::Clamp01((along - handleLength * 0.5f) / travel);
    return Reversed() ? 1 - t : t;
}

void Scrollbar::PointerDown(Vec2 uiPoint) {
    // Grabbing the handle keeps it under the finger; pressing the bare track jumps to it.
    if (m_Handle && m_Handle->ContainsScreenPoint(uiPoint)) {
        m_GrabOffset = ValueAt(uiPoint) - m_Value;
    } else {
        m_GrabOffset = 0;
        SetValue(ValueAt(uiPoint));
    }
}

void Scrollbar::Drag(Vec2 uiPoint) { SetValue(ValueAt(uiPoint) - m_GrabOffset); }

}  // namespace lumen
