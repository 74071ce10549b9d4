#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8.h"

namespace lumen::sdl {

namespace {
constexpr size_t kMaxTexts = 512;
// Enough for the texts of the busiest screen several times over (a screen's texts, trimmed to
// their ink, take a few megabytes at most); the oldest go first.
constexpr size_t kMaxTextBytes = 8u << 20;

// The smallest rectangle holding every pixel of an image that is not fully clear (empty when
// there is none).
SDL_Rect InkOf(const Image32& s) {
    constexpr uint32_t alpha = 0xFF000000u;
    int x0 = s.width, x1 = -1, y0 = s.height, y1 = -1;
    for (int y = 0; y < s.height; ++y) {
        const uint32_t* row = s.row(y);
        int first = 0;
        while (first < s.width && !(row[first] & alpha)) ++first;
        if (first == s.width) continue;
        int last = s.width - 1;
        while (!(row[last] & alpha)) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

const char* FontFile(bool bold) { return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"; }

// The game's own fonts first, then the system's copy of the same family.
std::vector<std::filesystem::path> DefaultFontDirs() {
    std::vector<std::filesystem::path> dirs;
    if (Engine* e = Engine::CurrentOrNull()) dirs.push_back(e->options().assetsDir / "fonts");
    dirs.push_back(DefaultAssetsDir() / "fonts");
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    return dirs;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::vector<std::filesystem::path> fontDirs)
    : m_Renderer(renderer), m_FontDirs(fontDirs.empty() ? DefaultFontDirs() : std::move(fontDirs)) {
    // A text's image is white in every pixel, its alpha alone varying, so its bytes read the same
    // in either channel order. A graphics driver is handed it in the sprites' order: drawn alike,
    // both share the driver's compiled drawing states instead of compiling a set for texts (about
    // 1 MB and a few milliseconds of the first frame with llvmpipe). SDL's software renderer keeps
    // the order it always blended texts from, whose blits round as they always did.
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string_view(info.name) != "software")
        m_Format = SDL_PIXELFORMAT_RGBA32;
}

TextCache::~TextCache() {
    for (auto& [key, slot] : m_Texts)
        if (slot.entry.texture) SDL_DestroyTexture(slot.entry.texture);
}

const text::FontFace* TextCache::Face(bool bold) {
    Style& style = m_Styles[bold ? 1 : 0];
    if (!style.tried) {
        // Only a style some text asks for is opened: a screen without bold text never maps it.
        style.tried = true;
        std::filesystem::path path;
        std::error_code ec;
        for (const auto& dir : m_FontDirs)
            if (std::filesystem::exists(dir / FontFile(bold), ec)) {
                path = dir / FontFile(bold);
                break;
            }
        if (path.empty())
            log::Error("Cannot load font ", FontFile(bold), ": not among the game's fonts nor the system's");
        else
            style.face = text::FontFace::Open(path);  // logs why not
    }
    return style.face.get();
}

int TextCache::LineSkip(int sizePx, bool bold) {
    const text::FontFace* face = Face(bold);
    return face ? face->MetricsAt(sizePx).lineSkip : sizePx;
}

Vec2 TextCache::Measure(std::string_view utf8, int sizePx, bool bold) {
    // Texts in the world are measured every frame they are drawn: the answer is kept.
    std::string key = std::to_string(sizePx) + (bold ? "b|" : "r|");
    key += utf8;
    if (auto it = m_Measures.find(key); it != m_Measures.end()) return it->second;
    const text::FontFace* face = Face(bold);
    if (!face) return {0, float(sizePx)};  // not kept: nothing was measured
    const text::FontFace::Metrics metrics = face->MetricsAt(sizePx);
    Vec2 size{0, float(metrics.height)};
    if (!utf8.empty()) {
        int lines = 0, widest = 0;
        size_t start = 0;
        while (start <= utf8.size()) {
            size_t end = utf8.find('\n', start);
            if (end == std::string_view::npos) end = utf8.size();
            widest = std::max(widest, face->MeasureLine(text::DecodeUtf8(utf8.substr(start, end - start)), sizePx).width);
            ++lines;
            start = end + 1;
        }
        size = {float(widest), float(metrics.height + (lines - 1) * metrics.lineSkip)};
    }
    if (m_Measures.size() >= kMaxTexts) m_Measures.clear();
    m_Measures.emplace(std::move(key), size);
    return size;
}

TextCache::Entry TextCache::Get(std::string_view utf8, int sizePx, bool bold, int align, bool whole) {
    if (utf8.empty()) return {};
    const bool multiline = utf8.find('\n') != std::string_view::npos;
    std::string key = std::to_string(sizePx) + (bold ? "b" : "r") + (multiline ? char('0' + align) : '-');
    key += '|';
    key += utf8;
    return Make(std::move(key), utf8, sizePx, bold, align, multiline ? 0 : -1, whole);
}

TextCache::Entry TextCache::GetWrapped(std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth,
                                       bool whole) {
    if (utf8.empty()) return {};
    std::string key = std::to_string(sizePx) + (bold ? "b" : "r") + char('0' + align) + "w" + std::to_string(wrapWidth);
    key += '|';
    key += utf8;
    return Make(std::move(key), utf8, sizePx, bold, align, std::max(1, wrapWidth), whole);
}

bool TextCache::Fits(const std::string& text, int sizePx, bool bold, int boxW, int boxH, bool wrap) {
    const text::FontFace* face = Face(bold);
    if (!face) return true;
    // Every word must fit a line on its own, or the wrap would break it between letters.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            const std::u32string word = text::DecodeUtf8(std::string_view(text).substr(start, end - start));
            if (face->MeasureLine(word, sizePx).width > boxW) return false;
        }
        start = end + 1;
    }
    if (!wrap) {
        const Vec2 size = Measure(text, sizePx, bold);
        return size.x <= float(boxW) && size.y <= float(boxH);
    }
    // The layout alone decides; nothing is drawn.
    const text::TextLayout layout = text::LayOutText(*face, text, sizePx, 0, boxW);
    return layout.width <= boxW && layout.height <= boxH;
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

std::optional<TextCache::Entry> TextCache::Render(std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth,
                                                  bool whole) {
    const text::FontFace* face = Face(bold);
    if (!face) return std::nullopt;
    // Rendered white: the colour is applied as a texture modulation, so one texture serves
    // every colour and every step of a fade.
    const text::TextLayout layout = text::LayOutText(*face, utf8, sizePx, align, wrapWidth);
    if (layout.width <= 0 || layout.height <= 0) return Entry{};  // takes no room: nothing to draw
    Entry entry;
    entry.width = layout.width;
    entry.height = layout.height;
    const SDL_Rect all{0, 0, layout.width, layout.height};
    // A laid-out text is as wide as its box and as tall as its font: most of it is clear. Only
    // the part with ink is kept, with one clear pixel around it so that a filtered stretch
    // still fades into clear at its edges; drawn at its place it gives the very same pixels.
    // Only where glyphs may reach (and one pixel around) is drawn at all.
    SDL_Rect drawn = all;
    if (!whole) {
        const PixelRect reach = layout.Ink();
        if (reach.w <= 0) return entry;  // blank: nothing to draw
        const SDL_Rect around{reach.x - 1, reach.y - 1, reach.w + 2, reach.h + 2};
        SDL_IntersectRect(&around, &all, &drawn);
    }
    const Image32 image = text::RenderText(*face, layout, {drawn.x, drawn.y, drawn.w, drawn.h});
    if (image.empty()) return std::nullopt;  // logged
    entry.ink = all;
    if (!whole) {
        SDL_Rect ink = InkOf(image);  // in the drawn part
        if (ink.w > 0) ink = {drawn.x + ink.x - 1, drawn.y + ink.y - 1, ink.w + 2, ink.h + 2};
        SDL_IntersectRect(&ink, &all, &entry.ink);
    }
    if (entry.ink.w > 0 && entry.ink.h > 0) {
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(image.row(entry.ink.y - drawn.y)) + (entry.ink.x - drawn.x), entry.ink.w,
            entry.ink.h, 32, image.width * 4, m_Format);
        if (part) entry.texture = SDL_CreateTextureFromSurface(m_Renderer, part);
        SDL_FreeSurface(part);
        if (!entry.texture) {
            log::Error("Cannot make a text texture: ", SDL_GetError());
            return std::nullopt;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    } else {
        entry.ink = {0, 0, 0, 0};  // blank: nothing to draw
    }
    return entry;
}

TextCache::Entry TextCache::Make(std::string key, std::string_view utf8, int sizePx, bool bold, int align, int wrapWidth,
                                 bool whole) {
    auto bytes = [](const Entry& e) { return size_t(e.ink.w) * size_t(e.ink.h) * 4; };
    if (auto it = m_Texts.find(key); it != m_Texts.end()) {
        TextSlot& slot = it->second;
        m_TextLru.splice(m_TextLru.begin(), m_TextLru, slot.lru);
        if (!whole || slot.whole) return slot.entry;
        // Kept trimmed so far, now wanted whole: made again, in its place.
        std::optional<Entry> again = Render(utf8, sizePx, bold, align, wrapWidth, true);
        if (!again) return slot.entry;
        if (slot.entry.texture) SDL_DestroyTexture(slot.entry.texture);
        m_TextBytes = m_TextBytes - bytes(slot.entry) + bytes(*again);
        slot.entry = *again;
        slot.whole = true;
        return slot.entry;
    }
    std::optional<Entry> made = Render(utf8, sizePx, bold, align, wrapWidth, whole);
    if (!made) return {};
    const size_t size = bytes(*made);
    while (!m_TextLru.empty() && (m_Texts.size() >= kMaxTexts || m_TextBytes + size > kMaxTextBytes)) {
        auto old = m_Texts.find(m_TextLru.back());
        m_TextBytes -= bytes(old->second.entry);
        if (old->second.entry.texture) SDL_DestroyTexture(old->second.entry.texture);
        m_Texts.erase(old);
        m_TextLru.pop_back();
    }
    m_TextLru.push_front(key);
    m_Texts.emplace(std::move(key), TextSlot{*made, m_TextLru.begin(), whole});
    m_TextBytes += size;
    return *made;
}

}  // namespace lumen::sdl
