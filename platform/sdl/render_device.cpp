#include "platform/sdl/render_device.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/sdl/render_device_impl.h"

// The device itself: this thread's device, the frame, the clip stack, the region being drawn and
// the fingerprint. Shapes, sprites and text are drawn in render_device_shapes.cpp,
// render_device_sprites.cpp and render_device_text.cpp.

namespace lumen::sdl {

namespace {
// Not engine state: the window's device; engines in kept tables never present.
thread_local RenderDevice* t_Current = nullptr;
}  // namespace

RenderDevice::RenderDevice(SDL_Renderer* renderer) : m_Impl(std::make_unique<Impl>()) {
    m_Impl->renderer = renderer;
    m_Impl->previous = t_Current;
    m_Impl->text = std::make_unique<TextCache>(renderer);
    t_Current = this;
    if (!renderer) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        m_Impl->soft = std::make_unique<SoftShapes>(renderer);
}

RenderDevice::~RenderDevice() {
    for (auto& [id, tex] : m_Impl->textures) SDL_DestroyTexture(tex);
    for (auto& [key, tex] : m_Impl->stretched) SDL_DestroyTexture(tex);
    for (auto& [key, t] : m_Impl->turned)
        if (t.texture) SDL_DestroyTexture(t.texture);
    m_Impl->text.reset();
    m_Impl->soft.reset();
    if (t_Current == this) t_Current = m_Impl->previous;
}

RenderDevice* RenderDevice::Current() { return t_Current; }
SDL_Renderer* RenderDevice::renderer() const { return m_Impl->renderer; }

void RenderDevice::Clear(Color c) {
    const Reach everywhere{SDL_Rect{-(1 << 20), -(1 << 20), 1 << 21, 1 << 21}};
    if (m_Impl->Noted(16, everywhere, c)) return;
    // The clear colour's channels are cut to whole steps, as the frame has always been cleared.
    m_Impl->ClearTo(SDL_Color{Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), 255});
}

void RenderDevice::Impl::ClearTo(SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    if (region.empty()) {
        SDL_RenderClear(renderer);
        return;
    }
    // An opaque fill writes the very colour a clear does.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderFillRects(renderer, region.data(), int(region.size()));
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    ApplyClip();
}

void RenderDevice::PushClip(SDL_FRect r) {
    m_Impl->NotedClip(13, r);  // and kept: the clip stack stays balanced
    SDL_Rect rect{int(std::floor(r.x)), int(std::floor(r.y)), 0, 0};
    rect.w = std::max(0, int(std::ceil(r.x + r.w)) - rect.x);
    rect.h = std::max(0, int(std::ceil(r.y + r.h)) - rect.y);
    if (!m_Impl->clips.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&rect, &m_Impl->clips.back(), &out)) out = {rect.x, rect.y, 0, 0};
        rect = out;
    }
    // SDL reads an empty clip rectangle as "no clipping": park it off screen instead.
    if (rect.w <= 0 || rect.h <= 0) rect = {-4, -4, 1, 1};
    m_Impl->clips.push_back(rect);
    m_Impl->ApplyClip();
}

void RenderDevice::BeginFingerprint(std::vector<render::DrawCall>* calls) {
    m_Impl->fingerprinting = true;
    m_Impl->print = 0xcbf29ce484222325ull;
    m_Impl->calls = calls;
}

bool RenderDevice::fingerprinting() const { return m_Impl->fingerprinting; }

uint64_t RenderDevice::EndFingerprint() {
    m_Impl->fingerprinting = false;
    m_Impl->calls = nullptr;
    m_Impl->ApplyClip();  // the clips changed while fingerprinting never reached SDL
    return m_Impl->print;
}

size_t RenderDevice::imagesKept() const {
    return m_Impl->text->textsKept() + m_Impl->textures.size() + m_Impl->stretched.size() + m_Impl->turned.size();
}

void RenderDevice::NoteInFingerprint(uint64_t value) { m_Impl->NotedClip(17, value); }

void RenderDevice::SetRegion(std::vector<SDL_Rect> rects) {
    const bool some = !rects.empty();
    std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    // Rectangles that all turned out empty are one off-screen pixel, not "everything".
    if (some && rects.empty()) rects.push_back({-4, -4, 1, 1});
    m_Impl->region = std::move(rects);
    m_Impl->active = nullptr;
    m_Impl->ApplyClip();
}

const std::vector<SDL_Rect>& RenderDevice::region() const { return m_Impl->region; }

void RenderDevice::BeginFrame() {
    // A target texture bounds what can be drawn; the window (or a size SDL cannot tell) does not.
    int w = 0, h = 0;
    SDL_Texture* target = m_Impl->renderer ? SDL_GetRenderTarget(m_Impl->renderer) : nullptr;
    if (target && SDL_QueryTexture(target, nullptr, nullptr, &w, &h) == 0 && w > 0 && h > 0)
        m_Impl->target = {0, 0, w, h};
    else
        m_Impl->target = Impl::kEverywhere;
    m_Impl->clips.clear();
    m_Impl->active = nullptr;
    m_Impl->ApplyClip();
    SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_BLEND);
}

void RenderDevice::PopClip() {
    m_Impl->NotedClip(14);
    if (m_Impl->clips.empty()) {
        log::Error("PopClip without a matching PushClip");
        return;
    }
    m_Impl->clips.pop_back();
    m_Impl->ApplyClip();
}

}  // namespace lumen::sdl
