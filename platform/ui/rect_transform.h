#pragma once
// The layout of a UI element inside its parent's rectangle.
//
// UI coordinates are canvas pixels with the origin at the bottom-left of the screen and y up
// (pointer positions from platform/input.h are y down: UI::PointerToCanvas converts). A canvas
// root sits at the screen centre scaled by its scale factor, so the world position of any UI
// element is its pivot in screen pixels, y up.
//
// The object's Transform stays the one truth for its pose: the anchored position is kept in step
// with the transform's local position. A local position written from outside (an animation moving
// transform().SetPosition) is adopted as the new anchored position at the next layout read; a
// parent that changes size moves its children so that their anchored positions hold.
#include "platform/scene.h"
#include "platform/ui/rect.h"

namespace lumen {

class RectTransform : public Component {
public:
    /// The rect transform of `object`, added when it has none.
    static RectTransform& Of(SceneObject& object);

    Vec2 anchorMin() const { return m_AnchorMin; }
    Vec2 anchorMax() const { return m_AnchorMax; }
    Vec2 pivot() const { return m_Pivot; }
    Vec2 sizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    /// Keeps the anchored position: the rectangle moves around the new pivot.
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    /// Pivot position relative to the anchor reference point (the anchors lerped by the pivot).
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    /// Sets size delta and anchored position so the edges sit at these offsets from the anchors.
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);

    /// The rectangle in its own space, relative to its pivot (parent size x anchor span + delta).
    Rect rect() const;
    /// World corners, screen pixels y up: bottom-left, bottom-right, top-right, top-left.
    void GetWorldCorners(Vec2 corners[4]) const;
    /// Axis-aligned bounds of the world corners.
    Rect worldRect() const;
    Vec3 worldPosition() const;
    void SetWorldPosition(Vec3 p);

    /// Whether a UI point (screen pixels, y up) lies inside the rectangle (rotation included).
    bool ContainsScreenPoint(Vec2 uiPoint) const;
    /// Same for a pointer position (platform/input.h coordinates, y down).
    bool ContainsPointer(Vec2 pointerPosition) const;

    /// Children are clipped to this rectangle when drawn and hit-tested (scroll viewports).
    bool clipsChildren() const { return m_ClipsChildren; }
    void SetClipsChildren(bool clip) { m_ClipsChildren = clip; }

    /// The rect transform of the parent object, or nullptr.
    RectTransform* parentRect() const;
    /// Brings the transform's local position in step with the layout now (parents first).
    void Refresh() const;

private:
    Vec2 AnchorReference() const;

    Vec2 m_AnchorMin{0.5f, 0.5f}, m_AnchorMax{0.5f, 0.5f}, m_Pivot{0.5f, 0.5f};
    Vec2 m_SizeDelta{100, 100};
    mutable Vec2 m_AnchoredPosition{};
    mutable Vec2 m_WrittenLocal{};  // the local position this component last wrote
    mutable bool m_Written = false;
    bool m_ClipsChildren = false;
};

}  // namespace lumen
