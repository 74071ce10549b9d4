#pragma once
// Fonts and rendered text textures for one renderer. One face per style serves every size and
// is opened when first needed; texts, their sizes and fitted sizes are remembered.
#include <SDL.h>

#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/text/font_face.h"

namespace lumen::sdl {

class TextCache {
public:
    /// A text's image: width x height pixels, of which only the part holding ink is kept.
    struct Entry {
        SDL_Texture* texture = nullptr;  ///< the inked part, white; tint with colour/alpha mod
        int width = 0, height = 0;       ///< the whole image, as the text is laid out
        SDL_Rect ink{};                  ///< where the texture sits in it; clear elsewhere
    };

    /// Fonts come from the first of fontDirs holding them (none given: the game's assets, then
    /// the system's fonts).
    explicit TextCache(SDL_Renderer* renderer, std::vector<std::filesystem::path> fontDirs = {});
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The image of the text (texture null for empty or blank text or when no font could be loaded).
    /// align matters only for text with several lines: 0 left, 1 centre, 2 right.
    /// whole: the texture holds the whole image, clear margins included (see Entry::ink). SDL's
    /// software renderer stretches an image by its own size, so a text it draws scaled must be
    /// the whole image to land on the pixels it always did. Once asked whole, it stays whole.
    Entry Get(std::string_view utf8, int sizePx, bool bold, int align, bool whole = false);
    /// The text broken into lines no wider than wrapWidth pixels: after a space, or between two
    /// letters of a word too long for a line, and at every '\n' (see LayOutText).
    Entry GetWrapped(std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth, bool whole = false);
    /// The largest size from minPx to maxPx at which the text fits a box of boxW x boxH pixels:
    /// wrapped at boxW (when wrap) with no word wider than the box, or line by line. minPx when
    /// nothing fits. Remembered per text and box.
    int FitSize(std::string_view utf8, int maxPx, int minPx, bool bold, int boxW, int boxH, bool wrap);
    /// Size as Get would render it, without making a texture.
    Vec2 Measure(std::string_view utf8, int sizePx, bool bold);
    /// Line height of the font at that size.
    int LineSkip(int sizePx, bool bold);
    /// Texts whose images are kept.
    size_t textsKept() const { return m_Texts.size(); }

private:
    /// The face of that style, opened on first use; nullptr (logged once) when it cannot be.
    const text::FontFace* Face(bool bold);
    Entry Make(std::string key, std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth, bool whole);
    /// The text rendered into a new entry; nullopt (logged) when it could not be.
    std::optional<Entry> Render(std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth, bool whole);
    bool Fits(const std::string& text, int sizePx, bool bold, int boxW, int boxH, bool wrap);

    SDL_Renderer* m_Renderer;
    Uint32 m_Format = SDL_PIXELFORMAT_ARGB8888;  // of the images handed to the renderer
    std::vector<std::filesystem::path> m_FontDirs;
    // A label fitted to its box tries several sizes and a menu shows tens of them: one face
    // scales to each, with nothing kept per size.
    struct Style {
        std::unique_ptr<text::FontFace> face;
        bool tried = false;
    };
    Style m_Styles[2];  // regular, bold
    struct TextSlot {
        Entry entry;
        std::list<std::string>::iterator lru;
        bool whole;  // the texture is the whole image
    };
    std::unordered_map<std::string, TextSlot> m_Texts;
    std::list<std::string> m_TextLru;
    size_t m_TextBytes = 0;
    std::unordered_map<std::string, int> m_Fits;  // fitted size per text and box
    std::unordered_map<std::string, Vec2> m_Measures;  // per text, size and style
};

}  // namespace lumen::sdl
