#pragma once
// Immediate-mode drawing on the logical screen, for the world renderer and the UI canvas.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/render/frame_damage.h"

namespace lumen { class Sprite; }

namespace lumen::sdl {

enum class TextAlign { Left, Center, Right };  // horizontal; text is centred vertically in its box

/// Draws in logical screen pixels: 1080 x 1920, origin top-left, y down.
class RenderDevice {
public:
    /// Wraps a renderer that outlives this device; makes it this thread's device.
    explicit RenderDevice(SDL_Renderer* renderer);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    static RenderDevice* Current();  // this thread's device, nullptr when there is no renderer
    SDL_Renderer* renderer() const;

    void FillRect(SDL_FRect r, Color c);
    void FillRoundedRect(SDL_FRect r, float radius, Color c);           // anti-aliased edges
    void StrokeRoundedRect(SDL_FRect r, float radius, float width, Color c);  // inside r
    void FillCircle(Vec2 center, float radius, Color c);                 // anti-aliased
    void StrokeCircle(Vec2 center, float radius, float width, Color c);
    /// Ring segment from startDeg sweeping sweepDeg (anticlockwise on screen when positive).
    void StrokeArc(Vec2 center, float radius, float width, float startDeg, float sweepDeg, Color c);
    void DrawLine(Vec2 a, Vec2 b, float width, Color ca, Color cb);      // anti-aliased
    /// Polyline with mitred joins and round caps, width and colour interpolated along its length.
    void DrawPolyline(const Vec2* points, int count, float width0, float width1, Color c0, Color c1);
    /// Polyline with a width and a colour per point; a closed one (last == first) has no caps.
    void DrawPolyline(const Vec2* points, const float* widths, const Color* colors, int count);
    /// angleDeg turns clockwise on screen about the centre of dst (SDL's convention).
    void DrawSprite(const Sprite& sprite, SDL_FRect dst, float angleDeg, Color tint,
                    bool flipX = false, bool flipY = false);
    /// The image mapped onto four screen corners: its bottom-left, bottom-right, top-right,
    /// top-left (any affine placement, mirrored ones included).
    void DrawSpriteQuad(const Sprite& sprite, const Vec2 corners[4], Color tint);
    /// The pie slice of the image that starts at its local up and sweeps sweepDeg anticlockwise
    /// in the image's own frame (so a mirrored placement turns clockwise on screen).
    void DrawSpriteArc(const Sprite& sprite, const Vec2 corners[4], float sweepDeg, Color tint);
    /// sizePx is the font size (em) in logical pixels; "\n" starts a new line. Not clipped to box.
    void DrawText(std::string_view utf8, float sizePx, Color c, SDL_FRect box, TextAlign align,
                  bool bold = false);
    /// Text kept inside its box: wrapped at the box width (when wrap), at the largest size from
    /// minSizePx to maxSizePx that fits, and clipped to the box when even the smallest does not.
    /// The fit is chosen at the unscaled size (sizes and box divided by `scale`), so a label that
    /// is being scaled by an animation keeps its layout.
    void DrawTextInBox(std::string_view utf8, float maxSizePx, float minSizePx, Color c, SDL_FRect box,
                       TextAlign align, bool bold, bool wrap, float scale = 1);
    /// Width and height (lines x line height) of the text as DrawText draws it.
    Vec2 MeasureText(std::string_view utf8, float sizePx, bool bold = false);
    /// Clips drawing to r intersected with the current clip, until the matching PopClip.
    void PushClip(SDL_FRect r);
    void PopClip();

    /// Start of a frame: no clip, blending on.
    void BeginFrame();
    /// Fills the target (or, while drawing a region, the region) with c, opaque, as a clear.
    void Clear(Color c);

    /// Until SetRegion({}) every drawing call only changes pixels inside these rectangles, which
    /// must not overlap: inside them it gives exactly the pixels of drawing the frame whole
    /// (calls that lie outside are skipped). Empty: the whole target. Clips come on top.
    void SetRegion(std::vector<SDL_Rect> rects);
    const std::vector<SDL_Rect>& region() const;

    /// Between these two calls nothing is drawn: each drawing call only adds what it would draw
    /// to a fingerprint, which EndFingerprint returns. Equal fingerprints draw equal frames, so
    /// a frame whose fingerprint matches the one on screen need not be drawn again.
    /// With calls, each drawing call is also appended to it, in order (see render::DrawCall).
    void BeginFingerprint(std::vector<render::DrawCall>* calls = nullptr);
    uint64_t EndFingerprint();
    bool fingerprinting() const;
    /// Adds something else that decides the picture (a clear colour) while fingerprinting.
    void NoteInFingerprint(uint64_t value);

    /// The texture of a sprite on this renderer (made on first use, kept while the sprite lives).
    SDL_Texture* TextureOf(const Sprite& sprite);
    /// Images kept on this renderer: texts' and sprites' textures, stretched and turned sprites.
    size_t imagesKept() const;

private:
    // The drawing itself, once the call is noted and inside the region rectangle being drawn.
    void FillRoundedRectNow(SDL_FRect r, float radius, Color c);
    void StrokeRoundedRectNow(SDL_FRect r, float radius, float width, Color c);
    void FillCircleNow(Vec2 center, float radius, Color c);
    void StrokeArcNow(Vec2 center, float radius, float width, float startDeg, float sweepDeg, Color c);
    void DrawLineNow(Vec2 a, Vec2 b, float width, Color ca, Color cb);
    void DrawPolylineNow(const Vec2* points, const float* widths, const Color* colors, int count);
    void DrawSpriteNow(const Sprite& sprite, SDL_Texture* tex, SDL_FRect dst, float angleDeg, Color tint, bool flipX,
                       bool flipY);
    void DrawSpriteQuadNow(const Sprite& sprite, const Vec2 corners[4], Color tint);
    void DrawSpriteArcNow(const Sprite& sprite, const Vec2 corners[4], float sweepDeg, Color tint);
    void DrawTextInBoxNow(std::string_view utf8, float maxSizePx, float minSizePx, Color c, SDL_FRect box,
                          TextAlign align, bool bold, bool wrap, float scale);
    /// How the software renderer draws a sprite: upright and stretched, whole or cut by the
    /// clip; or otherwise (turned, flipped, at its own size).
    enum class Upright { No, Whole, Clipped };
    Upright UprightOf(const Sprite& sprite, SDL_FRect dst, float angleDeg, int flip) const;
    SDL_Texture* StretchedOf(const Sprite& sprite, int w, int h);
    /// The sprite as the software renderer turns it for dst, or nullptr to draw it the plain way;
    /// offX, offY: where dst's own box sits in the returned texture.
    SDL_Texture* TurnedOf(const Sprite& sprite, SDL_FRect dst, float angleDeg, int flip, int& offX, int& offY);

public:

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace lumen::sdl
