/*
 * Notes each item's fingerprint without drawing it, counts how many leading ones match the frame
 * before, and copies a texture holding that run instead of drawing it. A first frame has nothing
 * to match, so the texture is filled in the second at the earliest. In one frame `draw(i)` may run
 * for the fingerprint, for the texture and again for the caller's own drawing, so it must give the
 * same result each time.
 */
#include "platform/sdl/static_layer_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/log.h"

namespace lumen::sdl {

namespace {
uint64_t Bits(Color c) {
    uint64_t lo = 0, hi = 0;
    std::memcpy(&lo, &c.r, sizeof(float) * 2);
    std::memcpy(&hi, &c.b, sizeof(float) * 2);
    // The multiply makes order count: swapping the r,g pair with b,a changes the result.
    return lo * 0x9e3779b97f4a7c15ull ^ hi;
}
}  // namespace

StaticLayerCache::StaticLayerCache(SDL_Renderer* renderer, int width, int height, Uint32 format)
    : m_Renderer(renderer), m_Width(width), m_Height(height), m_Format(format) {}

bool StaticLayerCache::MakeTexture() {
    if (m_Texture) return true;
    if (m_NoTexture) return false;
    m_Texture = SDL_CreateTexture(m_Renderer, m_Format, SDL_TEXTUREACCESS_TARGET, m_Width, m_Height);
    if (!m_Texture) {
        m_NoTexture = true;
        log::Info("No texture for the still layers, every frame is drawn whole: ", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(m_Texture, SDL_BLENDMODE_NONE);
    return true;
}

StaticLayerCache::~StaticLayerCache() {
    if (m_Texture) SDL_DestroyTexture(m_Texture);
}

size_t StaticLayerCache::DrawLeading(RenderDevice& device, size_t count, Color clear,
                                     const std::function<void(size_t)>& draw) {
    // With no texture to fill, fingerprinting would be wasted work.
    if (m_NoTexture) {
        device.Clear(clear);
        return 0;
    }
    m_Prints.resize(count);
    for (size_t i = 0; i < count; ++i) {
        device.BeginFingerprint();
        draw(i);
        m_Prints[i] = device.EndFingerprint();
    }
    // Last frame A B C and now A B D gives 2; a change in item 0 gives 0.
    size_t still = 0;
    while (still < count && still < m_Last.size() && m_Prints[still] == m_Last[still]) ++still;
    std::swap(m_Last, m_Prints);
    const std::vector<uint64_t>& now = m_Last;

    const uint64_t clearBits = Bits(clear);
    // The size test comes first, since std::equal would read past `now` if items had gone.
    const bool holds = !m_Cached.empty() && m_Cached.size() <= count && clearBits == m_CachedClear &&
                       std::equal(m_Cached.begin(), m_Cached.end(), now.begin());
    // Holding 2 items while 5 are still redraws the texture with 5.
    if (!holds || still > m_Cached.size()) {
        // The run that kept still grew or the cache went stale: draw that run into it.
        m_Cached.clear();
        if (still == 0 || !MakeTexture()) {
            device.Clear(clear);
            return 0;
        }
        // The cache is drawn whole, even while the frame draws only a region of itself.
        std::vector<SDL_Rect> region = device.region();
        device.SetRegion({});
        SDL_Texture* frame = SDL_GetRenderTarget(m_Renderer);
        SDL_SetRenderTarget(m_Renderer, m_Texture);
        device.BeginFrame();
        device.Clear(clear);
        for (size_t i = 0; i < still; ++i) draw(i);
        SDL_SetRenderTarget(m_Renderer, frame);
        device.BeginFrame();
        device.SetRegion(std::move(region));
        m_Cached.assign(now.begin(), now.begin() + long(still));
        m_CachedClear = clearBits;
    }
    // An opaque copy: it stands for the clear and the items it holds.
    if (device.region().empty()) {
        SDL_Rect all{0, 0, m_Width, m_Height};
        SDL_RenderCopy(m_Renderer, m_Texture, nullptr, &all);
    } else {
        // Source and destination are the same rectangle because the texture matches the frame
        // pixel for pixel.
        for (const SDL_Rect& r : device.region()) SDL_RenderCopy(m_Renderer, m_Texture, &r, &r);
    }
    return m_Cached.size();
}

}  // namespace lumen::sdl
