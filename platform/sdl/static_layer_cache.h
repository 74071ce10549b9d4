#pragma once
// The bottom of the world's picture kept in a texture, so that a frame over a still table
// (cloth, rails, their shadows) costs one opaque copy plus what moves.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/render_device.h"

namespace lumen::sdl {

/// Caches the longest run of drawing items, from the first, that drew exactly the same in this
/// frame and the one before (compared by their device fingerprints). Only a leading run is kept
/// and the texture is cleared and drawn just as the frame is, so copying it gives the very
/// pixels drawing those items would: the picture does not change by a single bit.
class StaticLayerCache {
public:
    /// The target the frame is drawn into; the cache has its size and format. Its texture is made
    /// when a still run is first worth keeping (menus with no table never pay for it).
    StaticLayerCache(SDL_Renderer* renderer, int width, int height, Uint32 format);
    ~StaticLayerCache();
    StaticLayerCache(const StaticLayerCache&) = delete;
    StaticLayerCache& operator=(const StaticLayerCache&) = delete;

    /// Fills the frame (or the device's region of it): with `clear` and items [0, k), drawn with
    /// `draw(i)` or copied from the cache, and returns k; the caller draws the rest.
    size_t DrawLeading(RenderDevice& device, size_t count, Color clear, const std::function<void(size_t)>& draw);

    /// Items the cache holds now (for tests and benchmarks).
    size_t cachedCount() const { return m_Cached.size(); }
    /// Whether the texture has been made (for tests and benchmarks).
    bool hasTexture() const { return m_Texture != nullptr; }

private:
    bool MakeTexture();

    SDL_Renderer* m_Renderer;
    SDL_Texture* m_Texture = nullptr;
    bool m_NoTexture = false;  // making it failed once: every frame is drawn whole
    int m_Width, m_Height;
    Uint32 m_Format;
    std::vector<uint64_t> m_Last;    // every item's fingerprint in the frame before
    std::vector<uint64_t> m_Cached;  // the fingerprints of the items in the texture
    uint64_t m_CachedClear = 0;
    std::vector<uint64_t> m_Prints;  // scratch
};

}  // namespace lumen::sdl
