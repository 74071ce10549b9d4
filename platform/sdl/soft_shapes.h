#pragma once
// Anti-aliased shapes for SDL's software renderer. Its geometry path truncates vertices to whole
// pixels (SW_QueueGeometry casts them to int) and samples textures without filtering, so feathered
// triangles come out with cracks and steps. Here each shape's coverage is computed per pixel from
// its exact distance over the shape's box, then blitted 1:1 through a streaming texture.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/math.h"

namespace lumen {
class Sprite;
}

namespace lumen::sdl {

class SoftShapes {
public:
    explicit SoftShapes(SDL_Renderer* renderer);
    ~SoftShapes();
    SoftShapes(const SoftShapes&) = delete;
    SoftShapes& operator=(const SoftShapes&) = delete;

    /// Drawing is limited to `clip` (the device's clip; w == 0: the whole target). Within a
    /// region being drawn, `region` is the renderer's clip cut to it: shapes kept whole are
    /// blitted whole under that clip, others are worked out only inside it.
    void SetClip(SDL_Rect clip, SDL_Rect region = {0, 0, 0, 0}) {
        m_Clip = clip;
        m_Region = region;
    }

    void Disc(Vec2 c, float r, Color color);
    /// Ring segment (full ring for |sweep| >= 360); angles anticlockwise on a y-down screen.
    void Arc(Vec2 c, float r, float width, float startDeg, float sweepDeg, Color color);
    void RoundedRect(SDL_FRect r, float radius, Color color);
    void RoundedRectStroke(SDL_FRect r, float radius, float width, Color color);
    /// Butt-ended segment.
    void Line(Vec2 a, Vec2 b, float width, Color ca, Color cb);
    /// Union of round-capped segments (no overdraw at the joins).
    void Polyline(const Vec2* pts, const float* widths, const Color* colors, int count);
    /// Image mapped onto corners (bottom-left, bottom-right, top-right, top-left), bilinear; with
    /// arc, only the pie slice from the image's up, sweeping arcDeg anticlockwise in its frame.
    void MappedSprite(const Sprite& sprite, const Vec2 corners[4], Color tint, bool arc, float arcDeg);

    /// A drawing call starts: the shapes it draws (in every rectangle of a region) count as
    /// drawn once, for keeping shapes drawn again.
    void BeginCall() { m_Sighted = false; }

    /// Shapes kept as finished images now, and their bytes (for tests and benchmarks).
    size_t keptCount() const { return m_Kept.size(); }
    size_t keptBytes() const { return m_KeptBytes; }

private:
    struct Box {
        int x0, y0, x1, y1;  // half-open
    };
    Box Bounds(float minX, float minY, float maxX, float maxY) const;
    /// Writes a straight-alpha pixel into the scratch image at (x, y) of the box.
    void Put(const Box& b, int x, int y, Color c, float coverage);
    void Begin(const Box& b);
    void Blit(const Box& b);
    /// A shape drawn with the same arguments over the same box as before has the same pixels: the
    /// second time it is drawn they are kept in a texture, and from then on blitted from there.
    /// Returns true when the kept image was blitted; otherwise remembers `key` for Blit.
    /// Outside a kept image, b is cut to the region being drawn.
    bool Replay(uint64_t key, Box& b);

    SDL_Renderer* m_Renderer;
    SDL_Texture* m_Scratch = nullptr;
    int m_TexW = 0, m_TexH = 0;
    std::vector<uint32_t> m_Pixels;
    SDL_Rect m_Clip{0, 0, 0, 0};
    SDL_Rect m_Region{0, 0, 0, 0};

    struct Kept {
        SDL_Texture* texture;
        size_t bytes;
        std::list<uint64_t>::iterator age;  // its place in m_Age
    };
    std::unordered_map<uint64_t, Kept> m_Kept;
    std::list<uint64_t> m_Age;  // kept shapes, the most recently drawn first
    std::unordered_set<uint64_t> m_SeenOnce;  // drawn once, not kept yet
    size_t m_KeptBytes = 0;
    uint64_t m_Key = 0;  // the shape being drawn, 0 while none is to be kept
    bool m_Sighted = false;  // this call's shape is counted already
};

}  // namespace lumen::sdl
