#pragma once
// Fonts and rendered text textures for one renderer, both kept in least-recently-used caches.
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/math.h"

namespace lumen::sdl {

class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;  ///< white text; tint with colour/alpha mod
        int width = 0, height = 0;
    };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The texture of the text (texture null for empty text or when no font could be loaded).
    /// align matters only for text with several lines: 0 left, 1 centre, 2 right.
    Entry Get(std::string_view utf8, int sizePx, bool bold, int align);
    /// The text broken into lines no wider than wrapWidth pixels (SDL_ttf's own line breaking).
    Entry GetWrapped(std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth);
    /// The largest size from minPx to maxPx at which the text fits a box of boxW x boxH pixels:
    /// wrapped at boxW (when wrap) with no word wider than the box, or line by line. minPx when
    /// nothing fits. Remembered per text and box.
    int FitSize(std::string_view utf8, int maxPx, int minPx, bool bold, int boxW, int boxH, bool wrap);
    /// Size as Get would render it, without making a texture.
    Vec2 Measure(std::string_view utf8, int sizePx, bool bold);
    /// Line height of the font at that size.
    int LineSkip(int sizePx, bool bold);

private:
    TTF_Font* Font(int sizePx, bool bold);
    Entry Make(std::string key, std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth);
    bool Fits(const std::string& text, int sizePx, bool bold, int boxW, int boxH, bool wrap);

    SDL_Renderer* m_Renderer;
    struct FontSlot {
        TTF_Font* font;
        std::list<int>::iterator lru;
    };
    std::unordered_map<int, FontSlot> m_Fonts;  // key: size * 2 + bold
    std::list<int> m_FontLru;
    struct TextSlot {
        Entry entry;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, TextSlot> m_Texts;
    std::list<std::string> m_TextLru;
    size_t m_TextBytes = 0;
    std::unordered_map<std::string, int> m_Fits;  // fitted size per text and box
    bool m_FontErrorLogged = false;
    bool m_Initialised = false;
};

}  // namespace lumen::sdl
