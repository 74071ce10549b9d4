#pragma once
// Drawn UI elements: images (a sprite, or a plain or rounded colour rectangle) and text labels.
// Both fill their rect transform and can be hit by the pointer (raycastTarget).
#include <algorithm>
#include <memory>
#include <string>

#include "platform/render2d.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"

namespace lumen {

class Graphic : public Component {
public:
    Color color() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    void SetAlpha(float a) { m_Color.a = a; }
    /// Whether the pointer can hit it (an invisible graphic with alpha 0 still can).
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool on) { m_RaycastTarget = on; }
    /// The rect transform of its object (added at creation when missing).
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

protected:
    explicit Graphic(Color c) : m_Color(c) {}
    void Awake() override { RectTransform::Of(gameObject()); }

private:
    Color m_Color;
    bool m_RaycastTarget = true;
};

class Image : public Graphic {
public:
    Image() : Graphic(Color{}) {}
    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    /// Null draws a plain rectangle of the colour (rounded when cornerRadius > 0).
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    /// Corner radius in canvas units for the plain rectangle.
    float cornerRadius() const { return m_CornerRadius; }
    void SetCornerRadius(float r) { m_CornerRadius = std::max(0.0f, r); }
    /// Keeps the sprite's aspect ratio inside the rectangle (centred) instead of stretching.
    bool preserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool on) { m_PreserveAspect = on; }

private:
    std::shared_ptr<Sprite> m_Sprite;
    float m_CornerRadius = 0;
    bool m_PreserveAspect = false;
};

/// UTF-8 text ("90\u00B0" works) centred vertically in its rectangle (TextAlignment is shared with
/// the world text, platform/render2d.h). It wraps at the rectangle's width and, when it still does
/// not fit, shrinks towards minFontSize(); text that cannot fit even then is cut at the rectangle,
/// never drawn past it.
class TextLabel : public Graphic {
public:
    TextLabel() : Graphic(Color{0.1f, 0.1f, 0.1f, 1}) {}
    const std::string& text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    /// Font size in canvas units.
    float fontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = std::max(1.0f, size); }
    /// The smallest size the text shrinks to (0, the default: half the font size).
    float minFontSize() const { return m_MinFontSize > 0 ? std::min(m_MinFontSize, m_FontSize) : m_FontSize * 0.5f; }
    void SetMinFontSize(float size) { m_MinFontSize = std::max(0.0f, size); }
    /// Lines break at the rectangle's width (on by default); off keeps one line per "\n".
    bool wrap() const { return m_Wrap; }
    void SetWrap(bool on) { m_Wrap = on; }
    TextAlignment alignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment a) { m_Alignment = a; }
    bool bold() const { return m_Bold; }
    void SetBold(bool b) { m_Bold = b; }

private:
    std::string m_Text;
    float m_FontSize = 48;
    float m_MinFontSize = 0;
    bool m_Wrap = true;
    TextAlignment m_Alignment = TextAlignment::Center;
    bool m_Bold = false;
};

}  // namespace lumen
