#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine.h"
#include "platform/log.h"

namespace lumen::sdl {

namespace {
constexpr size_t kMaxFonts = 24;
constexpr size_t kMaxTexts = 512;
constexpr size_t kMaxTextBytes = 48u << 20;

std::filesystem::path FindFont(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::filesystem::path> dirs;
    if (Engine* e = Engine::CurrentOrNull()) dirs.push_back(e->options().assetsDir / "fonts");
    dirs.push_back(std::filesystem::path(LUMEN_ASSETS_DIR) / "fonts");
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    std::error_code ec;
    for (const auto& d : dirs)
        if (std::filesystem::exists(d / file, ec)) return d / file;
    return {};
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : m_Renderer(renderer) {
    m_Initialised = TTF_Init() == 0;
    if (!m_Initialised) log::Error("Text rendering unavailable: ", TTF_GetError());
}

TextCache::~TextCache() {
    for (auto& [key, slot] : m_Texts)
        if (slot.entry.texture) SDL_DestroyTexture(slot.entry.texture);
    for (auto& [key, slot] : m_Fonts) TTF_CloseFont(slot.font);
    if (m_Initialised) TTF_Quit();
}

TTF_Font* TextCache::Font(int sizePx, bool bold) {
    if (!m_Initialised) return nullptr;
    const int key = sizePx * 2 + (bold ? 1 : 0);
    if (auto it = m_Fonts.find(key); it != m_Fonts.end()) {
        m_FontLru.splice(m_FontLru.begin(), m_FontLru, it->second.lru);
        return it->second.font;
    }
    const std::filesystem::path path = FindFont(bold);
    TTF_Font* font = nullptr;
    if (!path.empty())
        if (SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb")) font = TTF_OpenFontRW(rw, 1, sizePx);
    if (!font) {
        if (!m_FontErrorLogged) log::Error("Cannot load font ", bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf", ": ", TTF_GetError());
        m_FontErrorLogged = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (m_Fonts.size() >= kMaxFonts) {
        // Text textures made from the evicted font stay valid: they no longer need it.
        int old = m_FontLru.back();
        m_FontLru.pop_back();
        TTF_CloseFont(m_Fonts[old].font);
        m_Fonts.erase(old);
    }
    m_FontLru.push_front(key);
    m_Fonts.emplace(key, FontSlot{font, m_FontLru.begin()});
    return font;
}

int TextCache::LineSkip(int sizePx, bool bold) {
    TTF_Font* font = Font(sizePx, bold);
    return font ? TTF_FontLineSkip(font) : sizePx;
}

Vec2 TextCache::Measure(std::string_view utf8, int sizePx, bool bold) {
    TTF_Font* font = Font(sizePx, bold);
    if (!font || utf8.empty()) return {0, float(font ? TTF_FontHeight(font) : sizePx)};
    int lines = 0, widest = 0;
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        std::string line(utf8.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    return {float(widest), float(TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font))};
}

TextCache::Entry TextCache::Get(std::string_view utf8, int sizePx, bool bold, int align) {
    if (utf8.empty()) return {};
    const bool multiline = utf8.find('\n') != std::string_view::npos;
    std::string key = std::to_string(sizePx) + (bold ? "b" : "r") + (multiline ? char('0' + align) : '-');
    key += '|';
    key += utf8;
    return Make(std::move(key), utf8, sizePx, bold, align, multiline ? 0 : -1);
}

TextCache::Entry TextCache::GetWrapped(std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth) {
    if (utf8.empty()) return {};
    std::string key = std::to_string(sizePx) + (bold ? "b" : "r") + char('0' + align) + "w" + std::to_string(wrapWidth);
    key += '|';
    key += utf8;
    return Make(std::move(key), utf8, sizePx, bold, align, std::max(1, wrapWidth));
}

bool TextCache::Fits(const std::string& text, int sizePx, bool bold, int boxW, int boxH, bool wrap) {
    TTF_Font* font = Font(sizePx, bold);
    if (!font) return true;
    // Every word must fit a line on its own, or the wrap would break it between letters.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0 && w > boxW) return false;
        }
        start = end + 1;
    }
    if (!wrap) {
        const Vec2 size = Measure(text, sizePx, bold);
        return size.x <= float(boxW) && size.y <= float(boxH);
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(boxW));
    if (!surface) return true;
    const bool fits = surface->w <= boxW && surface->h <= boxH;
    SDL_FreeSurface(surface);
    return fits;
}

int TextCache::FitSize(std::string_view utf8, int maxPx, int minPx, bool bold, int boxW, int boxH, bool wrap) {
    minPx = std::clamp(minPx, 1, maxPx);
    if (utf8.empty() || boxW <= 0 || boxH <= 0 || minPx == maxPx) return maxPx;
    std::string key = std::to_string(maxPx) + "-" + std::to_string(minPx) + (bold ? "b" : "r") + (wrap ? "w" : "-") +
                      std::to_string(boxW) + "x" + std::to_string(boxH) + "|";
    key += utf8;
    if (auto it = m_Fits.find(key); it != m_Fits.end()) return it->second;
    const std::string text(utf8);
    int best = minPx;
    if (Fits(text, maxPx, bold, boxW, boxH, wrap)) {
        best = maxPx;
    } else {
        // Larger sizes only get wider and taller: search for the largest that fits.
        int lo = minPx, hi = maxPx - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Fits(text, mid, bold, boxW, boxH, wrap)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    if (m_Fits.size() >= kMaxTexts * 4) m_Fits.clear();
    m_Fits.emplace(std::move(key), best);
    return best;
}

TextCache::Entry TextCache::Make(std::string key, std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth) {
    if (auto it = m_Texts.find(key); it != m_Texts.end()) {
        m_TextLru.splice(m_TextLru.begin(), m_TextLru, it->second.lru);
        return it->second.entry;
    }
    TTF_Font* font = Font(sizePx, bold);
    if (!font) return {};
    const std::string text(utf8);
    // Rendered white: the colour is applied as a texture modulation, so one texture serves
    // every colour and every step of a fade.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (wrapWidth >= 0) {
        TTF_SetFontWrappedAlign(font, align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                      : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (!surface) {
        log::Error("Cannot render text: ", TTF_GetError());
        return {};
    }
    Entry entry;
    entry.texture = SDL_CreateTextureFromSurface(m_Renderer, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    if (!entry.texture) {
        log::Error("Cannot make a text texture: ", SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    const size_t bytes = size_t(entry.width) * entry.height * 4;
    while (!m_TextLru.empty() && (m_Texts.size() >= kMaxTexts || m_TextBytes + bytes > kMaxTextBytes)) {
        auto old = m_Texts.find(m_TextLru.back());
        m_TextBytes -= size_t(old->second.entry.width) * old->second.entry.height * 4;
        SDL_DestroyTexture(old->second.entry.texture);
        m_Texts.erase(old);
        m_TextLru.pop_back();
    }
    m_TextLru.push_front(key);
    m_Texts.emplace(std::move(key), TextSlot{entry, m_TextLru.begin()});
    m_TextBytes += bytes;
    return entry;
}

}  // namespace lumen::sdl
