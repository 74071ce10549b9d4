// The render device's sprites: their textures, and on the software renderer the images kept
// stretched and turned so that drawing one again costs a blit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/sdl/render_device_impl.h"

namespace lumen::sdl {

namespace {
constexpr size_t kMaxSpriteTextures = 512;
// Turned sprites kept turned (software renderer): at most this many bytes, none over a quarter.
constexpr size_t kTurnedBudget = 12u << 20;
}  // namespace

SDL_Texture* RenderDevice::TextureOf(const Sprite& sprite) {
    if (auto it = m_Impl->textures.find(sprite.id()); it != m_Impl->textures.end()) return it->second;
    if (m_Impl->textures.size() >= kMaxSpriteTextures) {
        // Only sprites made at run time pile up here; the generated set is far smaller.
        for (auto& [id, tex] : m_Impl->textures) SDL_DestroyTexture(tex);
        m_Impl->textures.clear();
    }
    SDL_Texture* tex = SDL_CreateTexture(m_Impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         sprite.width(), sprite.height());
    if (!tex) {
        log::Error("Cannot make the texture of sprite ", sprite.name(), ": ", SDL_GetError());
        return nullptr;
    }
    // Uploaded from a copy painted for it: the texture is the only image the sprite keeps.
    sprite.WithPixels([&](const std::vector<uint8_t>& px) { SDL_UpdateTexture(tex, nullptr, px.data(), sprite.width() * 4); });
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    m_Impl->textures.emplace(sprite.id(), tex);
    return tex;
}

SDL_Texture* RenderDevice::StretchedOf(const Sprite& sprite, int w, int h) {
    const Impl::SizeKey key{sprite.id(), w, h};
    if (auto it = m_Impl->stretched.find(key); it != m_Impl->stretched.end()) return it->second;
    if (m_Impl->stretched.size() >= kMaxSpriteTextures) {
        for (auto& [k, tex] : m_Impl->stretched) SDL_DestroyTexture(tex);
        m_Impl->stretched.clear();
    }
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(sprite.pixels().data()), sprite.width(),
                                                          sprite.height(), 32, sprite.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = nullptr;
    SDL_Rect all{0, 0, sprite.width(), sprite.height()};
    if (src && out && SDL_SoftStretchLinear(src, &all, out, nullptr) == 0) {
        tex = SDL_CreateTexture(m_Impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (tex) {
            SDL_UpdateTexture(tex, nullptr, out->pixels, out->pitch);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
    }
    if (src) SDL_FreeSurface(src);
    if (out) SDL_FreeSurface(out);
    m_Impl->stretched.emplace(key, tex);  // a failure is remembered too: the plain path then
    return tex;
}

SDL_Texture* RenderDevice::TurnedOf(const Sprite& sprite, SDL_FRect dst, float angleDeg, int flip, int& offX, int& offY) {
    Impl& im = *m_Impl;
    uint64_t key = 0xcbf29ce484222325ull;
    auto mix = [&](const auto& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) key = (key ^ b[i]) * 0x100000001b3ull;
    };
    mix(sprite.id());
    mix(dst.w);
    mix(dst.h);
    mix(angleDeg);
    mix(flip);
    if (auto it = im.turned.find(key); it != im.turned.end()) {
        im.turnedAge.splice(im.turnedAge.begin(), im.turnedAge, it->second.age);
        offX = it->second.offX;
        offY = it->second.offY;
        return it->second.texture;
    }
    if (!im.turnedSeen.erase(key)) {
        if (im.turnedSeen.size() >= 4096) im.turnedSeen.clear();
        im.turnedSeen.emplace(key, true);
        return nullptr;
    }
    // Drawn so a second time: turn it once into a texture of its own. SDL turns the image about
    // the centre of its box, so a box around the turned extent with a margin holds all of it.
    const int w = int(dst.w), h = int(dst.h);
    const double a = double(angleDeg) * kPi / 180.0;
    const double ext = std::abs(std::cos(a)), exs = std::abs(std::sin(a));
    const int tw = int(std::ceil(double(dst.w) * ext + double(dst.h) * exs)) + 16;
    const int th = int(std::ceil(double(dst.w) * exs + double(dst.h) * ext)) + 16;
    const size_t bytes = size_t(tw) * size_t(th) * 4;
    if (w <= 0 || h <= 0 || bytes > kTurnedBudget / 4) return nullptr;
    while (im.turnedBytes + bytes > kTurnedBudget && !im.turnedAge.empty()) {
        auto oldest = im.turned.find(im.turnedAge.back());
        im.turnedAge.pop_back();
        if (oldest == im.turned.end()) continue;
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        im.turnedBytes -= oldest->second.bytes;
        im.turned.erase(oldest);
    }
    SDL_Texture* tex = TextureOf(sprite);
    // SDL turns a sprite drawn at its own size in the sprite's format, a stretched one in ARGB.
    const Uint32 format = w == sprite.width() && h == sprite.height() ? Uint32(SDL_PIXELFORMAT_RGBA32)
                                                                      : Uint32(SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* out = tex ? SDL_CreateTexture(im.renderer, format, SDL_TEXTUREACCESS_TARGET, tw, th) : nullptr;
    Impl::Turned entry{nullptr, (tw - w) / 2, (th - h) / 2, 0, {}};
    if (out) {
        // Drawn without blending onto clear pixels, SDL's copy leaves exactly its turned image;
        // blended later with the tint, it gives what turning and blending at once would.
        SDL_Texture* frame = SDL_GetRenderTarget(im.renderer);
        Uint8 r, g, b, al;
        SDL_GetTextureColorMod(tex, &r, &g, &b);
        SDL_GetTextureAlphaMod(tex, &al);
        bool ok = SDL_SetRenderTarget(im.renderer, out) == 0;
        if (ok) {
            SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 0);
            SDL_RenderClear(im.renderer);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            const SDL_FRect at{float(entry.offX), float(entry.offY), dst.w, dst.h};
            ok = SDL_RenderCopyExF(im.renderer, tex, nullptr, &at, angleDeg, nullptr, SDL_RendererFlip(flip)) == 0;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(tex, r, g, b);
            SDL_SetTextureAlphaMod(tex, al);
        }
        SDL_SetRenderTarget(im.renderer, frame);
        // Switching targets drops the clip: put the current one back.
        im.ApplyClip();
        SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_BLEND);
        if (ok) {
            SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
            entry.texture = out;
            entry.bytes = bytes;
        } else {
            log::Info("A turned sprite is drawn without keeping it: ", SDL_GetError());
            SDL_DestroyTexture(out);
        }
    }
    im.turnedBytes += entry.bytes;
    im.turnedAge.push_front(key);
    entry.age = im.turnedAge.begin();
    im.turned.emplace(key, entry);  // a failure is remembered too: the plain path then
    offX = entry.offX;
    offY = entry.offY;
    return entry.texture;
}

void RenderDevice::DrawSprite(const Sprite& sprite, SDL_FRect dst, float angleDeg, Color tint, bool flipX, bool flipY) {
    // Turned about the centre of dst; SDL's turned image may spill a pixel or two further.
    const double turn = double(angleDeg) * kPi / 180.0;
    const float cosA = float(std::abs(std::cos(turn))), sinA = float(std::abs(std::sin(turn)));
    const float halfW = 0.5f * (std::abs(dst.w) * cosA + std::abs(dst.h) * sinA);
    const float halfH = 0.5f * (std::abs(dst.w) * sinA + std::abs(dst.h) * cosA);
    const Vec2 mid{dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f};
    const Upright upright = m_Impl->soft ? UprightOf(sprite, dst, angleDeg, (flipX ? 1 : 0) | (flipY ? 2 : 0)) : Upright::No;
    // Stretched upright, it lands on its whole-pixel box (UprightOf keeps dst within int range).
    const Reach reach =
        upright == Upright::Whole
            ? Around(SDL_FRect{float(int(dst.x)), float(int(dst.y)), float(int(dst.w)), float(int(dst.h))}, 1)
            : Around(mid.x - halfW, mid.y - halfH, mid.x + halfW, mid.y + halfH, 3, upright != Upright::Clipped);
    if (m_Impl->Noted(9, reach, sprite.id(), dst, angleDeg, tint, flipX, flipY)) return;
    if (dst.w <= 0 || dst.h <= 0) return;
    m_Impl->Each(reach, [&] {
        if (SDL_Texture* tex = TextureOf(sprite)) DrawSpriteNow(sprite, tex, dst, angleDeg, tint, flipX, flipY);
    });
}

void RenderDevice::DrawSpriteNow(const Sprite& sprite, SDL_Texture* tex, SDL_FRect dst, float angleDeg, Color tint,
                                 bool flipX, bool flipY) {
    SDL_Color c = ToSdl(tint);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const Upright upright = m_Impl->soft ? UprightOf(sprite, dst, angleDeg, flip) : Upright::No;
    if (upright == Upright::Whole) {
        // SDL's software renderer draws an upright, unflipped sprite by stretching it (bilinear)
        // into a scratch image of the whole-pixel size it lands at, then blending that 1:1 (the
        // target's edge cuts only the blend). Kept stretched, the sprite blends just the same
        // pixels without the stretch every frame.
        const SDL_Rect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
        if (SDL_Texture* pre = StretchedOf(sprite, at.w, at.h)) {
            SDL_SetTextureColorMod(pre, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(pre, c.a);
            SDL_RenderCopy(m_Impl->renderer, pre, nullptr, &at);
            return;
        }
    }
    // Cut by a clip, SDL stretches only the part that shows, differently from any kept image:
    // such a sprite is left to SDL on every draw.
    if (m_Impl->soft && upright != Upright::Clipped && std::abs(dst.x) < 1e6f && std::abs(dst.y) < 1e6f && dst.w < 1e5f && dst.h < 1e5f) {
        // SDL's software renderer turns a sprite by stretching it to its whole-pixel box and
        // turning that into a scratch image on every draw, then blends the image with the tint.
        // Kept turned while its size, angle and flips stay, it blends the same image each frame.
        int offX = 0, offY = 0;
        if (SDL_Texture* pre = TurnedOf(sprite, dst, angleDeg, flip, offX, offY)) {
            int tw = 0, th = 0;
            SDL_QueryTexture(pre, nullptr, nullptr, &tw, &th);
            SDL_SetTextureColorMod(pre, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(pre, c.a);
            const SDL_Rect at{int(dst.x) - offX, int(dst.y) - offY, tw, th};
            SDL_RenderCopy(m_Impl->renderer, pre, nullptr, &at);
            return;
        }
    }
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(m_Impl->renderer, tex, nullptr, &dst, angleDeg, nullptr, SDL_RendererFlip(flip));
}

RenderDevice::Upright RenderDevice::UprightOf(const Sprite& sprite, SDL_FRect dst, float angleDeg, int flip) const {
    if (angleDeg != 0 || flip != 0 || !(std::abs(dst.x) < 1e6f && std::abs(dst.y) < 1e6f && dst.w < 1e5f && dst.h < 1e5f))
        return Upright::No;
    const SDL_Rect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    if (at.w <= 0 || at.h <= 0 || (at.w == sprite.width() && at.h == sprite.height())) return Upright::No;
    if (m_Impl->clips.empty()) return Upright::Whole;
    const SDL_Rect& clip = m_Impl->clips.back();
    const bool inside = at.x >= clip.x && at.y >= clip.y && at.x + at.w <= clip.x + clip.w && at.y + at.h <= clip.y + clip.h;
    return inside ? Upright::Whole : Upright::Clipped;
}

void RenderDevice::DrawSpriteQuad(const Sprite& sprite, const Vec2 corners[4], Color tint) {
    const Reach reach = Around(corners, 4, 2);
    if (m_Impl->Noted(10, reach, sprite.id(), corners[0], corners[1], corners[2], corners[3], tint)) return;
    m_Impl->Each(reach, [&] { DrawSpriteQuadNow(sprite, corners, tint); });
}

void RenderDevice::DrawSpriteQuadNow(const Sprite& sprite, const Vec2 corners[4], Color tint) {
    if (m_Impl->soft) return m_Impl->soft->MappedSprite(sprite, corners, tint, false, 0);
    SDL_Texture* tex = TextureOf(sprite);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Color c = ToSdl(tint);
    m_Impl->Begin();
    int a = m_Impl->Add(corners[0], c, {0, 1});
    int b = m_Impl->Add(corners[1], c, {1, 1});
    int d = m_Impl->Add(corners[2], c, {1, 0});
    int e = m_Impl->Add(corners[3], c, {0, 0});
    m_Impl->Quad(a, b, d, e);
    m_Impl->Flush(tex);
}

void RenderDevice::DrawSpriteArc(const Sprite& sprite, const Vec2 corners[4], float sweepDeg, Color tint) {
    const Reach reach = Around(corners, 4, 2);
    if (m_Impl->Noted(11, reach, sprite.id(), corners[0], corners[1], corners[2], corners[3], sweepDeg, tint)) return;
    if (sweepDeg == 0) return;
    sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
    m_Impl->Each(reach, [&] { DrawSpriteArcNow(sprite, corners, sweepDeg, tint); });
}

void RenderDevice::DrawSpriteArcNow(const Sprite& sprite, const Vec2 corners[4], float sweepDeg, Color tint) {
    if (m_Impl->soft) return m_Impl->soft->MappedSprite(sprite, corners, tint, true, sweepDeg);
    SDL_Texture* tex = TextureOf(sprite);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    const Vec2 ax = (corners[1] - corners[0]) * 0.5f;  // image +x
    const Vec2 ay = (corners[3] - corners[0]) * 0.5f;  // image +y (up)
    const float radiusPx = std::max(ax.Length(), ay.Length());
    // In the image's frame: angle 0 is up, positive turns anticlockwise (toward -x).
    auto point = [&](float deg, float& u, float& v) {
        float a = deg * kDeg2Rad;
        u = -std::sin(a);
        v = std::cos(a);
        return centre + ax * u + ay * v;
    };
    const bool full = std::abs(sweepDeg) >= 360.0f;
    const float fade = full ? 0.0f : std::min(kFeather / std::max(radiusPx, 1.0f) * kRad2Deg, std::abs(sweepDeg) * 0.25f);
    const float sign = sweepDeg > 0 ? 1.0f : -1.0f;
    SDL_Color solid = ToSdl(tint), clear = ToSdl(tint.WithAlpha(0));
    m_Impl->Begin();
    int c = m_Impl->Add(centre, solid, {0.5f, 0.5f});
    auto fan = [&](float from, float to, SDL_Color cFrom, SDL_Color cTo, int steps) {
        int prev = -1;
        for (int i = 0; i <= steps; ++i) {
            float deg = from + (to - from) * float(i) / float(steps);
            float u, v;
            Vec2 p = point(deg, u, v);
            SDL_Color col = i == 0 ? cFrom : (i == steps ? cTo : solid);
            int cur = m_Impl->Add(p, col, {(u + 1) * 0.5f, (1 - v) * 0.5f});
            if (prev >= 0) m_Impl->Tri(c, prev, cur);
            prev = cur;
        }
    };
    const int steps = std::max(2, int(std::ceil(std::abs(sweepDeg) / 3.0f)));
    if (full) {
        fan(0, 360, solid, solid, steps);
    } else {
        fan(-sign * fade * 0.5f, sign * fade * 0.5f, clear, solid, 1);
        fan(sign * fade * 0.5f, sweepDeg - sign * fade * 0.5f, solid, solid, steps);
        fan(sweepDeg - sign * fade * 0.5f, sweepDeg + sign * fade * 0.5f, solid, clear, 1);
    }
    m_Impl->Flush(tex);
}

}  // namespace lumen::sdl
