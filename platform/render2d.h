#pragma once
// World rendering: sprites (generated at start-up by name), sprite renderers, line renderers,
// world text and the main camera. World units, y up; the main camera maps them onto the
// 1080 x 1920 logical screen (origin top-left, y down, the same pixels as Input).
//
// Draw order: by sorting layer ("Background", "Shadow", "Default", "Pocket", "Foreground", "UI";
// later layers draw on top), then sortingOrder, then creation order of the renderer. The world
// is drawn once per rendered frame, then the overlay drawer (the UI canvas).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace lumen {

/// How a sprite is drawn: a plain image, or a ring segment whose sweep comes from "_Arc1".
enum class SpriteKind { Image, Arc };

/// An RGBA image with its world scale, drawn centred on its object. Immutable once made.
class Sprite {
public:
    /// The generated sprite of that name (made once, cached, thread-safe). An unknown name gives
    /// a magenta-and-black placeholder of the same size as "circle" and logs an error.
    static std::shared_ptr<Sprite> Get(std::string_view name);
    /// The names Get() generates.
    static std::vector<std::string> KnownNames();
    /// A sprite from straight-alpha RGBA8 pixels (row-major, top row first, width*height*4
    /// bytes). A size mismatch logs an error and gives the placeholder.
    static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height,
                                              std::vector<uint8_t> rgba, float pixelsPerUnit,
                                              SpriteKind kind = SpriteKind::Image);
    /// Soft dark silhouette of a sprite (blurred alpha, padded), as the "Shadow" layer draws it.
    static std::shared_ptr<Sprite> ShadowOf(const Sprite& sprite);

    Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba, float pixelsPerUnit,
           SpriteKind kind);

    const std::string& name() const { return m_Name; }
    Vec2 pixelSize() const { return {float(m_Width), float(m_Height)}; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    /// Size in world units at scale 1.
    Vec2 worldSize() const { return pixelSize() / m_PixelsPerUnit; }
    SpriteKind kind() const { return m_Kind; }
    /// RGBA8, row-major, top row first.
    const std::vector<uint8_t>& pixels() const { return m_Pixels; }
    /// Colour of one pixel (x right, y down from the top-left); transparent out of range.
    Color PixelAt(int x, int y) const;
    /// Unique in the process; backends key their textures by it.
    uint64_t id() const { return m_Id; }

private:
    std::string m_Name;
    int m_Width, m_Height;
    std::vector<uint8_t> m_Pixels;
    float m_PixelsPerUnit;
    SpriteKind m_Kind;
    uint64_t m_Id;
};

/// Named float properties of a renderer's look, plus the dashed-line pattern.
class Material {
public:
    Material() = default;
    explicit Material(std::string name) : m_Name(std::move(name)) {}
    /// A line material drawn as dashes of `dash` world units separated by `gap` (caps included).
    static Material Dashed(float dash, float gap);

    const std::string& name() const { return m_Name; }
    void SetFloat(std::string_view property, float value);
    /// The property's value; 0 when it was never set.
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;

    bool dashed() const { return m_Dashed; }
    float dashLength() const { return m_Dash; }
    float gapLength() const { return m_Gap; }
    void SetDashed(bool dashed, float dash = 0.25f, float gap = 0.15f);

private:
    std::string m_Name = "Default";
    std::map<std::string, float, std::less<>> m_Floats;
    bool m_Dashed = false;
    float m_Dash = 0.25f, m_Gap = 0.15f;
};

/// Axis-aligned box in world units.
struct Bounds {
    Vec3 center;
    Vec3 extents;  ///< half the size
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(Vec3 p) const {
        return std::abs(p.x - center.x) <= extents.x && std::abs(p.y - center.y) <= extents.y;
    }
};

namespace SortingLayer {
/// The layers in drawing order: Background, Shadow, Default, Pocket, Foreground, UI.
const std::vector<std::string>& Names();
/// Index in drawing order; -1 for an unknown name.
int IndexOf(std::string_view name);
}  // namespace SortingLayer

/// Common part of everything the world renderer draws.
class Renderer2D : public Component {
public:
    const std::string& sortingLayerName() const { return m_LayerName; }
    /// Unknown layer names log an error and fall back to "Default".
    void SetSortingLayerName(std::string_view name);
    int sortingLayerIndex() const { return m_LayerIndex; }
    int sortingOrder() const { return m_Order; }
    void SetSortingOrder(int order) { m_Order = order; }
    /// This renderer's own material (each renderer has its own copy).
    Material& material() { return m_Material; }
    const Material& material() const { return m_Material; }
    void SetMaterial(Material m) { m_Material = std::move(m); }
    /// Creation sequence, the last tie-breaker of the draw order.
    uint64_t creationIndex() const { return m_Creation; }

protected:
    Renderer2D();

private:
    std::string m_LayerName = "Default";
    int m_LayerIndex;
    int m_Order = 0;
    Material m_Material;
    uint64_t m_Creation;
};

/// Draws a sprite centred on the object, at its world position, rotation and lossy scale (a
/// negative x scale mirrors). Sprites on the "Shadow" layer draw as their soft dark silhouette
/// (except the generated "shadow" sprite, which is one already).
class SpriteRenderer : public Renderer2D {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> sprite) : m_Sprite(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    /// Tint, alpha included.
    Color color() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    bool flipX() const { return m_FlipX; }
    bool flipY() const { return m_FlipY; }
    void SetFlipX(bool f) { m_FlipX = f; }
    void SetFlipY(bool f) { m_FlipY = f; }
    /// World-space box around the drawn sprite (centre only, zero size, without a sprite).
    Bounds bounds() const;

private:
    std::shared_ptr<Sprite> m_Sprite;
    Color m_Color{1, 1, 1, 1};
    bool m_FlipX = false, m_FlipY = false;
};

/// Colour along a line, keys at times 0..1 (sorted on use); empty means white.
struct Gradient {
    struct Key {
        Color color;
        float time = 0;
    };
    std::vector<Key> keys;
    static Gradient TwoColor(Color start, Color end) { return {{{start, 0.0f}, {end, 1.0f}}}; }
    Color Evaluate(float t) const;
};

/// A polyline with round caps, drawn anti-aliased; widths in world units, interpolated from
/// start to end; colour from the gradient along its length. A dashed material draws dashes.
class LineRenderer : public Renderer2D {
public:
    int positionCount() const { return int(m_Positions.size()); }
    /// Resizes the point list (new points at the origin); negative counts are clamped to 0.
    void SetPositionCount(int count);
    /// Out-of-range indices log an error and do nothing (or give the origin).
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> positions) { m_Positions = std::move(positions); }
    const std::vector<Vec3>& positions() const { return m_Positions; }
    /// True: positions are world points; false: local to this object's transform.
    bool useWorldSpace() const { return m_WorldSpace; }
    void SetUseWorldSpace(bool world) { m_WorldSpace = world; }
    /// Also closes the outline between the last and the first point.
    bool loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }

    float startWidth() const { return m_StartWidth; }
    float endWidth() const { return m_EndWidth; }
    void SetStartWidth(float w) { m_StartWidth = w; }
    void SetEndWidth(float w) { m_EndWidth = w; }
    void SetWidth(float w) { m_StartWidth = m_EndWidth = w; }
    Color startColor() const { return m_Gradient.Evaluate(0); }
    Color endColor() const { return m_Gradient.Evaluate(1); }
    void SetStartColor(Color c);
    void SetEndColor(Color c);
    const Gradient& colorGradient() const { return m_Gradient; }
    void SetColorGradient(Gradient g) { m_Gradient = std::move(g); }

    /// The points in world units, with the loop closed when set.
    std::vector<Vec2> WorldPoints() const;

private:
    std::vector<Vec3> m_Positions;
    bool m_WorldSpace = true;
    bool m_Loop = false;
    float m_StartWidth = 0.1f, m_EndWidth = 0.1f;
    Gradient m_Gradient = Gradient::TwoColor({1, 1, 1, 1}, {1, 1, 1, 1});
};

enum class TextAlignment { Left, Center, Right };

/// Upright text in the world, centred vertically on the object; the alignment says which of
/// its horizontal ends (or its middle) sits on the object's position. Size is the line height
/// in world units, times the object's lossy y scale.
class TextMesh : public Renderer2D {
public:
    const std::string& text() const { return m_Text; }
    void SetText(std::string utf8) { m_Text = std::move(utf8); }
    float size() const { return m_Size; }
    void SetSize(float worldUnits) { m_Size = worldUnits; }
    Color color() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    TextAlignment alignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment a) { m_Alignment = a; }
    bool bold() const { return m_Bold; }
    void SetBold(bool b) { m_Bold = b; }

private:
    std::string m_Text;
    float m_Size = 0.5f;
    Color m_Color{1, 1, 1, 1};
    TextAlignment m_Alignment = TextAlignment::Center;
    bool m_Bold = false;
};

/// Orthographic 2D camera looking down -z at the table. The main camera is the first enabled
/// one tagged "MainCamera", else the first enabled one.
class Camera : public Component {
public:
    static constexpr float kDefaultOrthographicSize = 8.0f;

    /// This thread's main camera, or nullptr.
    static Camera* Main();

    /// Half the visible height in world units (> 0; smaller values are clamped to 0.01).
    float orthographicSize() const { return m_OrthoSize; }
    void SetOrthographicSize(float halfHeight);
    Color backgroundColor() const { return m_Background; }
    void SetBackgroundColor(Color c) { m_Background = c; }
    /// Screen pixels per world unit.
    float PixelsPerUnit() const;
    /// Visible world size (width, height).
    Vec2 ViewSize() const;

    /// Screen pixel (origin top-left, y down) to world point, with z = the camera's z.
    Vec3 ScreenToWorldPoint(Vec2 screenPx) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;

    /// Extra offset of the view, applied when drawing only (conversions ignore it).
    void SetShakeOffset(Vec3 offset) { m_Shake = offset; }
    Vec3 shakeOffset() const { return m_Shake; }

    /// World to screen as drawn this frame (shake included).
    Vec2 WorldToRenderPoint(Vec2 world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_OrthoSize = kDefaultOrthographicSize;
    Color m_Background = Color::RGBA(14, 38, 44);
    Vec3 m_Shake{};
};

namespace render {
/// Called every rendered frame after the world, inside the frame (the UI canvas draws here).
/// Per thread; an empty function removes it.
void SetOverlayDrawer(std::function<void()> drawUi);
/// Runs the overlay drawer, if any (the video backend calls it).
void DrawOverlay();
/// Every active-and-enabled renderer of the loaded scenes, in drawing order.
std::vector<Renderer2D*> CollectInDrawOrder();
}  // namespace render

}  // namespace lumen
