#pragma once
// A screen-space canvas: the root of one UI tree, scaled from its reference resolution onto the
// logical screen, and a group alpha for whole subtrees.
#include <vector>

#include "platform/scene.h"
#include "platform/ui/rect_transform.h"

namespace lumen {

class Canvas : public Component {
public:
    Vec2 referenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vec2 r);
    /// 0 matches the width, 1 the height, between them a logarithmic blend.
    float matchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float match);
    /// Higher orders draw later (on top) and are hit first; equal orders: the later enabled.
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas rectangle in canvas units (screen size / scale factor).
    Vec2 size() const;
    /// The canvas rectangle in screen pixels.
    Vec2 pixelSize() const;
    RectTransform& rectTransform();
    /// Fits a root canvas onto the screen (done every frame by the UI system and at creation).
    void Layout();

    /// The active canvases of this engine, bottom first.
    static std::vector<Canvas*> AllInDrawOrder();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 m_ReferenceResolution{1080, 1920};
    float m_Match = 0;
    int m_SortingOrder = 0;
};

/// Multiplies the alpha of everything drawn on and under its object; blocksRaycasts false lets
/// the pointer through the whole subtree.
class CanvasGroup : public Component {
public:
    float alpha() const { return m_Alpha; }
    void SetAlpha(float a) { m_Alpha = mathf::Clamp01(a); }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool b) { m_BlocksRaycasts = b; }

private:
    float m_Alpha = 1;
    bool m_BlocksRaycasts = true;
};

}  // namespace lumen
