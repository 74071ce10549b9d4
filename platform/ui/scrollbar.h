#pragma once
// A scrollbar: a value from 0 to 1 shown by a handle that slides along its track (the handle's
// parent). Pressing the track jumps the handle there; dragging moves it with the pointer.
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/signal.h"

namespace lumen {

class Scrollbar : public Component {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    /// Raised with the new value whenever SetValue (or the pointer) changes it.
    Signal<float> onValueChanged;

    float value() const { return m_Value; }
    /// Clamps to 0..1; raises onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The handle's share of the track, 0..1.
    float size() const { return m_Size; }
    void SetSize(float s);
    Direction direction() const { return m_Direction; }
    void SetDirection(Direction d);
    RectTransform* handle() const { return m_Handle.get(); }
    /// The handle's anchors are driven by value and size from now on.
    void SetHandle(RectTransform* handle);

    /// Pointer protocol from the UI system, UI points.
    void PointerDown(Vec2 uiPoint);
    void Drag(Vec2 uiPoint);

private:
    bool Horizontal() const { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft; }
    bool Reversed() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    float ValueAt(Vec2 uiPoint) const;
    void UpdateHandle();

    float m_Value = 0;
    float m_Size = 0.2f;
    float m_GrabOffset = 0;
    Direction m_Direction = Direction::LeftToRight;
    Ref<RectTransform> m_Handle;
};

}  // namespace lumen
