#include "platform/sdl/text_cache.h"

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
    if (multiline) {
        TTF_SetFontWrappedAlign(font, align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                      : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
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
