/*
 * Draws the UI through the current render device, one element at a time in the order the canvases
 * and their collected elements come. Each element's colour is tinted by its button state and
 * multiplied by its inherited alpha, then its rectangle is carried through its transform into
 * device corners. Those corners decide the drawing call: a quad for sprites and turned boxes, a
 * plain or rounded fill for upright ones, a bounding box for text.
 */
#include <cmath>
#include <memory>

#include "platform/sdl/render_device.h"
#include "platform/ui.h"

namespace lumen::detail {

namespace {

// UI points are y up from the bottom; the device draws y down from the top.
Vec2 ToDevice(Vec2 ui) { return UI::CanvasToPointer(ui); }

// The rectangle's top edge becomes its device y: on a screen 1080 high, y 100 with height 50 gives
// 1080 - 150 = 930.
SDL_FRect ToDevice(const Rect& r) {
    return {r.x, Screen::Height() - r.yMax(), r.width, r.height};
}

// Corners go round from local (x, y) along the x side first. AxisAligned relies on this order,
// taking 0 to 1 as one side and 0 to 3 as the adjoining one.
void Corners(const RectTransform& rt, const Rect& local, Vec2 out[4]) {
    const Transform& t = rt.transform();
    out[0] = ToDevice(t.TransformPoint({local.x, local.y, 0}).xy());
    out[1] = ToDevice(t.TransformPoint({local.xMax(), local.y, 0}).xy());
    out[2] = ToDevice(t.TransformPoint({local.xMax(), local.yMax(), 0}).xy());
    out[3] = ToDevice(t.TransformPoint({local.x, local.yMax(), 0}).xy());
}

// A quarter turn fails this test too, so such a box is drawn as a quad.
bool AxisAligned(const Vec2 c[4]) {
    constexpr float e = 0.01f;
    return std::abs(c[0].y - c[1].y) < e && std::abs(c[0].x - c[3].x) < e;
}

// Taking minima and maxima keeps the size from going negative when the transform mirrors or turns
// the corners.
SDL_FRect Bounds(const Vec2 c[4]) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

const Sprite& WhitePixel() {
    static const std::shared_ptr<Sprite> white =
        Sprite::FromPixels("ui-white", 1, 1, {255, 255, 255, 255}, 1.0f);
    return *white;
}

// The clickable test comes first, so a disabled button is faded (alpha 0.8 becomes 0.4) and never
// darkened as pressed.
Color Tinted(const Graphic& g, Color c) {
    const auto* button = g.GetComponent<Button>();
    if (!button || button->transition() != Button::Transition::ColorTint) return c;
    if (!button->CanClick()) return c.WithAlpha(c.a * 0.5f);
    if (button->isPressed()) return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
    return c;
}

void DrawImage(sdl::RenderDevice& device, const Image& image, const RectTransform& rt, Color c) {
    Rect local = rt.rect();
    const Sprite* sprite = image.sprite().get();
    if (sprite && image.preserveAspect() && sprite->width() > 0 && sprite->height() > 0 &&
        local.width > 0 && local.height > 0) {
        // Shrinks one side about the centre: a square sprite in a 200 x 100 box is drawn 100 x
        // 100, inset 50 on the left and right.
        const float aspect = float(sprite->width()) / float(sprite->height());
        const Vec2 centre = local.center();
        Vec2 size = local.size();
        if (size.x / size.y > aspect) size.x = size.y * aspect;
        else size.y = size.x / aspect;
        local = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    }
    Vec2 corners[4];
    Corners(rt, local, corners);
    if (sprite) {
        device.DrawSpriteQuad(*sprite, corners, c);
    } else if (!AxisAligned(corners)) {
        device.DrawSpriteQuad(WhitePixel(), corners, c);
    } else if (image.cornerRadius() > 0) {
        // The corners already carry the transform's scale; the radius is still in local units and
        // needs it applied.
        const float scale = std::abs(rt.transform().lossyScale().y);
        device.FillRoundedRect(Bounds(corners), image.cornerRadius() * scale, c);
    } else {
        device.FillRect(Bounds(corners), c);
    }
}

void DrawText(sdl::RenderDevice& device, const TextLabel& label, const RectTransform& rt, Color c) {
    if (label.text().empty()) return;
    Vec2 corners[4];
    Corners(rt, rt.rect(), corners);
    const float scale = std::abs(rt.transform().lossyScale().y);
    const float size = label.fontSize() * scale;
    if (size < 0.5f) return;
    const sdl::TextAlign align = label.alignment() == TextAlignment::Left    ? sdl::TextAlign::Left
                                 : label.alignment() == TextAlignment::Right ? sdl::TextAlign::Right
                                                                             : sdl::TextAlign::Center;
    device.DrawTextInBox(label.text(), size, label.minFontSize() * scale, c, Bounds(corners), align, label.bold(),
                         label.wrap(), scale);
}

}  // namespace

void DrawUi(UISystem& ui) {
    sdl::RenderDevice* device = sdl::RenderDevice::Current();
    if (!device) return;
    std::vector<UiElement> elements;
    for (Canvas* canvas : ui.CanvasesInDrawOrder()) {
        elements.clear();
        UISystem::CollectElements(*canvas, elements);
        for (const UiElement& e : elements) {
            const RectTransform* rt = e.graphic->rectTransform();
            if (!rt) continue;
            Color c = Tinted(*e.graphic, e.graphic->color());
            c.a *= e.alpha;
            if (c.a <= 0.0f) continue;
            // Every skip must come before PushClip, or the clip would stay pushed for later
            // elements.
            if (e.clipped) {
                if (e.clip.width <= 0 || e.clip.height <= 0) continue;
                device->PushClip(ToDevice(e.clip));
            }
            if (const auto* image = dynamic_cast<const Image*>(e.graphic)) DrawImage(*device, *image, *rt, c);
            else if (const auto* text = dynamic_cast<const TextLabel*>(e.graphic)) DrawText(*device, *text, *rt, c);
            if (e.clipped) device->PopClip();
        }
    }
}

}  // namespace lumen::detail
