// The render device's text: laid out and drawn into images by the text cache, each drawn as a
// tinted texture.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/sdl/render_device_impl.h"

namespace lumen::sdl {

void RenderDevice::DrawText(std::string_view utf8, float sizePx, Color c, SDL_FRect box, TextAlign align, bool bold) {
    const int size = std::clamp(int(std::lround(sizePx)), 1, 512);
    // The text's own image decides where it lands (it is not clipped to the box).
    TextCache::Entry e = m_Impl->text->Get(utf8, size, bold, int(align));
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - float(e.width)) * 0.5f;
    else if (align == TextAlign::Right) x = box.x + box.w - float(e.width);
    // Whole pixels keep glyph edges crisp on the 1:1 target.
    SDL_FRect dst{std::round(x), std::round(box.y + (box.h - float(e.height)) * 0.5f), float(e.width), float(e.height)};
    const Reach reach = Around(dst, 1);
    if (m_Impl->Noted(12, reach, utf8, sizePx, c, box, align, bold)) return;
    if (!e.texture) return;
    SDL_Color col = ToSdl(c);
    SDL_SetTextureColorMod(e.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(e.texture, col.a);
    const SDL_FRect inked{dst.x + float(e.ink.x), dst.y + float(e.ink.y), float(e.ink.w), float(e.ink.h)};
    m_Impl->Each(reach, [&] { SDL_RenderCopyF(m_Impl->renderer, e.texture, nullptr, &inked); });
}

void RenderDevice::DrawTextInBox(std::string_view utf8, float maxSizePx, float minSizePx, Color c, SDL_FRect box,
                                 TextAlign align, bool bold, bool wrap, float scale) {
    // Inside its box (clipped to it when it does not fit); scaled, SDL stretches it, which
    // clipping changes.
    const Reach reach = Around(box, 2, std::abs(scale - 1.0f) < 1e-3f);
    if (m_Impl->Noted(15, reach, utf8, maxSizePx, minSizePx, c, box, align, bold, wrap, scale)) return;
    m_Impl->Each(reach, [&] { DrawTextInBoxNow(utf8, maxSizePx, minSizePx, c, box, align, bold, wrap, scale); });
}

void RenderDevice::DrawTextInBoxNow(std::string_view utf8, float maxSizePx, float minSizePx, Color c, SDL_FRect box,
                                    TextAlign align, bool bold, bool wrap, float scale) {
    const int boxW = int(std::floor(box.w)), boxH = int(std::floor(box.h));
    if (utf8.empty() || boxW <= 0 || boxH <= 0 || !(scale > 0)) return;
    const int maxSize = std::clamp(int(std::lround(maxSizePx / scale)), 1, 512);
    const int minSize = std::clamp(int(std::lround(minSizePx / scale)), 1, maxSize);
    // Scaled, the box divided by the scale comes out a hair either side of its size at rest:
    // the label keeps the layout (and the image) it has at rest instead of flickering between
    // two widths a pixel apart, each with an image of its own.
    const float slack = scale == 1.0f ? 0.0f : 0.01f;
    const int unscaledW = int(std::floor(box.w / scale + slack)), unscaledH = int(std::floor(box.h / scale + slack));
    const int fitted = m_Impl->text->FitSize(utf8, maxSize, minSize, bold, unscaledW, unscaledH, wrap);
    // Laid out and rendered at the unscaled size, then drawn scaled: the lines stay as they are
    // while an animation scales the label, and no texture is made per frame of it.
    const bool unit = std::abs(scale - 1.0f) < 1e-3f;
    const bool whole = m_Impl->soft && !unit;  // see TextCache::Get
    TextCache::Entry e = wrap ? m_Impl->text->GetWrapped(utf8, fitted, bold, int(align), unscaledW, whole)
                              : m_Impl->text->Get(utf8, fitted, bold, int(align), whole);
    if (!e.texture) return;
    SDL_Color col = ToSdl(c);
    SDL_SetTextureColorMod(e.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(e.texture, col.a);
    const float w = unit ? float(e.width) : float(e.width) * scale;
    const float h = unit ? float(e.height) : float(e.height) * scale;
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - w) * 0.5f;
    else if (align == TextAlign::Right) x = box.x + box.w - w;
    float y = box.y + (box.h - h) * 0.5f;
    // Whole pixels keep glyph edges crisp on the 1:1 target.
    if (unit) x = std::round(x), y = std::round(y);
    const float s = unit ? 1.0f : scale;
    const SDL_FRect inked{x + float(e.ink.x) * s, y + float(e.ink.y) * s, float(e.ink.w) * s, float(e.ink.h) * s};
    const bool overflows = w > box.w + 0.5f || h > box.h + 0.5f;
    if (overflows) PushClip(box);
    SDL_RenderCopyF(m_Impl->renderer, e.texture, nullptr, &inked);
    if (overflows) PopClip();
}

Vec2 RenderDevice::MeasureText(std::string_view utf8, float sizePx, bool bold) {
    const int size = std::clamp(int(std::lround(sizePx)), 1, 512);
    return m_Impl->text->Measure(utf8, size, bold);
}

}  // namespace lumen::sdl
