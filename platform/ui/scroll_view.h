#pragma once
// A scroll view: content (a direct child of the viewport) dragged inside the viewport, clamped
// to its edges, optionally with inertia; the viewport clips it. Normalised position 0 puts the
// content's left / bottom edge on the viewport's, 1 its right / top edge.
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/signal.h"

namespace lumen {

class ScrollView : public Component {
public:
    /// Raised with the normalised position whenever it changes.
    Signal<Vec2> onValueChanged;

    bool horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool on) { m_Horizontal = on; }
    bool vertical() const { return m_Vertical; }
    void SetVertical(bool on) { m_Vertical = on; }
    RectTransform* content() const { return m_Content.get(); }
    void SetContent(RectTransform* content) { m_Content = content; }
    /// The viewport (its own rect transform unless set); it clips the content.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);

    bool inertia() const { return m_Inertia; }
    void SetInertia(bool on) { m_Inertia = on; }
    /// Share of the velocity kept after one second of coasting.
    float decelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float r) { m_DecelerationRate = mathf::Clamp01(r); }
    Vec2 velocity() const { return m_Velocity; }
    void StopMovement() { m_Velocity = {}; }
    bool isDragging() const { return m_Dragging; }

    /// 0..1 per axis; an axis whose content fits inside the viewport reads 0.
    Vec2 normalizedPosition() const;
    /// Clamped to 0..1; an axis whose content fits inside the viewport does not move.
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetAxis(0, v); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetAxis(1, v); }

    /// Scrollbars follow the position, and moving them scrolls the view.
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);

    /// Drag protocol from the UI system, UI points.
    void BeginDrag(Vec2 uiPoint);
    void Drag(Vec2 uiPoint);
    void EndDrag();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Bounds {
        Rect view, content;  // viewport space
    };
    bool Measure(Bounds& out) const;
    Vec2 ViewportPoint(Vec2 uiPoint) const;
    /// Moves the content by a viewport-space delta, kept inside the bounds; returns the move made.
    Vec2 Move(Vec2 delta);
    void SetAxis(int axis, float value);
    void Changed();
    void LinkBars();
    void UnlinkBars();

    Ref<RectTransform> m_Content, m_Viewport;
    Ref<Scrollbar> m_Bars[2];
    Signal<float>::Id m_BarListeners[2] = {0, 0};
    bool m_Horizontal = false, m_Vertical = true;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    bool m_Dragging = false;
    Vec2 m_DragLast;
    Vec2 m_Velocity;
    Vec2 m_LastNotified{-1, -1};
};

}  // namespace lumen
