#include "platform/text/font_face.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/log.h"

// The rasteriser, compiled here alone and kept to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace lumen::text {

namespace {

// Font files larger than this are not fonts the game ships.
constexpr off_t kMaxFontBytes = 64 << 20;

int BigEndian16(const unsigned char* p) {
    return p[0] << 8 | p[1];
}
uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The rasteriser trusts the file: a font cut short (a copy that stopped half way) would send it
// reading past the end. Every table the file lists must lie inside it.
bool TablesInside(const unsigned char* data, size_t size) {
    const size_t tables = size_t(BigEndian16(data + 4));
    if (tables == 0 || 12 + tables * 16 > size) return false;
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* record = data + 12 + i * 16;
        const uint64_t offset = BigEndian32(record + 8), length = BigEndian32(record + 12);
        if (offset + length > size) return false;
    }
    return true;
}

// Positions are kept in 64ths of a pixel, as the layout the game always had rounded them.
int64_t FloorPixels(int64_t v) {
    return v >> 6;
}
int64_t CeilPixels(int64_t v) {
    return (v + 63) >> 6;
}

// 16.16 fixed-point helpers rounding as the font scaler the game's layout was made with did.
int64_t DivFix(int64_t a, int64_t b) {
    return (a * 65536 + b / 2) / b;
}
int64_t MulFix(int64_t a, int64_t b) {
    const int64_t c = (std::abs(a) * std::abs(b) + 0x8000) >> 16;
    return (a < 0) != (b < 0) ? -c : c;
}

struct GlyphBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the pen on the baseline, y down
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

}  // namespace

struct FontFace::Impl {
    const unsigned char* data = nullptr;
    size_t size = 0;
    bool mapped = false;              // data is the file's mapping (else `copy` holds it)
    std::vector<unsigned char> copy;  // only when the file could not be mapped
    stbtt_fontinfo info{};
    int unitsPerEm = 2048;
    int ascender = 0, descender = 0, lineGap = 0;  // font units

    ~Impl() {
        if (mapped) munmap(const_cast<unsigned char*>(data), size);
    }

    float Scale(int sizePx) const { return float(sizePx) / float(unitsPerEm); }
    // x scale in 16.16 for a size, as the em is set in 64ths of a pixel.
    int64_t XScale(int sizePx) const { return DivFix(int64_t(sizePx) * 64, unitsPerEm); }
    int64_t Advance(int glyph, int sizePx) const {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        // Font units to 16.16 pixels, then to 64ths (rounded both times).
        const int64_t v = (int64_t(advance) * XScale(sizePx) + 32) / 64;
        return (v + 512) >> 10;
    }
    GlyphBox Box(int glyph, int sizePx) const {
        GlyphBox b;
        if (stbtt_IsGlyphEmpty(&info, glyph)) return b;
        const float s = Scale(sizePx);
        stbtt_GetGlyphBitmapBox(&info, glyph, s, s, &b.x0, &b.y0, &b.x1, &b.y1);
        if (b.width() <= 0 || b.height() <= 0) return {};
        return b;
    }

    // Calls fn(glyph, pen, next) for each code point of the line: pen where its glyph is placed
    // and next where the one after it goes, in 64ths of a pixel; fn returns false to stop.
    // Glyphs are not kerned: the game's texts were always laid out with plain advances.
    template <class Fn>
    void Walk(std::u32string_view line, int sizePx, Fn&& fn) const {
        int64_t pen = 0;
        for (const char32_t c : line) {
            const int glyph = stbtt_FindGlyphIndex(&info, int(c));
            const int64_t next = pen + Advance(glyph, sizePx);
            if (!fn(glyph, pen, next)) return;
            pen = next;
        }
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const std::filesystem::path& file) {
    const std::string name = file.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        log::Error("Cannot load font ", name, ": ", std::strerror(errno));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size < 12 || st.st_size > kMaxFontBytes) {
        log::Error("Cannot load font ", name, ": not a font file of a usable size");
        ::close(fd);
        return nullptr;
    }
    impl->size = size_t(st.st_size);
    // Mapped, the file's pages are read only as glyphs need them and are shared with every other
    // program using the same font; they never count as this program's own memory.
    void* map = mmap(nullptr, impl->size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
        impl->data = static_cast<const unsigned char*>(map);
        impl->mapped = true;
    } else {
        log::Error("Cannot map font ", name, " (", std::strerror(errno),
                   "): reading it into memory");
        impl->copy.resize(impl->size);
        size_t done = 0;
        while (done < impl->size) {
            const ssize_t got = ::read(fd, impl->copy.data() + done, impl->size - done);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                log::Error("Cannot load font ", name, ": ",
                           got < 0 ? std::strerror(errno) : "file shorter than its size");
                ::close(fd);
                return nullptr;
            }
            done += size_t(got);
        }
        impl->data = impl->copy.data();
    }
    ::close(fd);
    // One font per file (no collections), its tables inside the file, those the game reads there.
    const bool font = stbtt_GetFontOffsetForIndex(impl->data, 0) == 0 &&
                      TablesInside(impl->data, impl->size) &&
                      stbtt_InitFont(&impl->info, impl->data, 0) && impl->info.head > 0 &&
                      size_t(impl->info.head) + 20 <= impl->size && impl->info.hhea > 0 &&
                      size_t(impl->info.hhea) + 10 <= impl->size;
    if (!font) {
        log::Error("Cannot load font ", name, ": not a TrueType font");
        return nullptr;
    }
    impl->unitsPerEm = BigEndian16(impl->data + impl->info.head + 18);
    if (impl->unitsPerEm < 16) {
        log::Error("Cannot load font ", name, ": its em has ", impl->unitsPerEm, " units");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascender, &impl->descender, &impl->lineGap);
    if (impl->ascender == 0 && impl->descender == 0)
        stbtt_GetFontVMetricsOS2(&impl->info, &impl->ascender, &impl->descender, &impl->lineGap);
    return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

FontFace::Metrics FontFace::MetricsAt(int sizePx) const {
    const Impl& f = *m_Impl;
    const int64_t ys = f.XScale(std::max(1, sizePx));
    Metrics m;
    m.ascent = int(CeilPixels(MulFix(f.ascender, ys)));
    m.height = int(CeilPixels(MulFix(int64_t(f.ascender) - f.descender, ys)));
    m.lineSkip = int(CeilPixels(MulFix(int64_t(f.ascender) - f.descender + f.lineGap, ys)));
    return m;
}

FontFace::LineExtent FontFace::MeasureLine(std::u32string_view line, int sizePx, int limit) const {
    const Impl& f = *m_Impl;
    const Metrics m = MetricsAt(sizePx);
    int64_t minX = 0, maxX = 0, minY = 0, maxY = m.height, end = 0;
    int64_t inkX0 = 0, inkY0 = 0, inkX1 = -1, inkY1 = -1;  // inclusive; none yet
    LineExtent e;
    f.Walk(line, sizePx, [&](int glyph, int64_t pen, int64_t next) {
        const GlyphBox b = f.Box(glyph, sizePx);
        const int64_t x = FloorPixels(pen) + b.x0, y = m.ascent + b.y0;
        minX = std::min(minX, x), maxX = std::max(maxX, x + b.width());
        minY = std::min(minY, y), maxY = std::max(maxY, y + b.height());
        if (b.width() > 0) {
            const bool first = inkX1 < inkX0;
            inkX0 = first ? x : std::min(inkX0, x), inkY0 = first ? y : std::min(inkY0, y);
            inkX1 = first ? x + b.width() - 1 : std::max(inkX1, x + b.width() - 1);
            inkY1 = first ? y + b.height() - 1 : std::max(inkY1, y + b.height() - 1);
        }
        end = next;
        if (limit > 0) {
            // What the line would take ending with this glyph: its ink or its pen, if further.
            if (std::max(maxX, FloorPixels(next)) - minX > limit) return false;
            ++e.fitting;
        }
        return true;
    });
    maxX = std::max(maxX, FloorPixels(end));
    e.width = int(maxX - minX);
    e.height = int(maxY - minY);
    e.penX = int(-minX);
    e.penY = int(-minY);
    if (inkX1 >= inkX0) e.ink = {int(inkX0), int(inkY0), int(inkX1 - inkX0 + 1), int(inkY1 - inkY0 + 1)};
    return e;
}

void FontFace::DrawLine(std::u32string_view line, int sizePx, Image32& target, int penX, int top) const {
    if (target.empty()) return;
    const Impl& f = *m_Impl;
    const int ascent = MetricsAt(sizePx).ascent;
    const float s = f.Scale(sizePx);
    std::vector<unsigned char> coverage;  // one glyph at a time
    f.Walk(line, sizePx, [&](int glyph, int64_t pen, int64_t) {
        const GlyphBox b = f.Box(glyph, sizePx);
        if (b.width() <= 0) return true;
        const int w = b.width(), h = b.height();
        coverage.assign(size_t(w) * size_t(h), 0);
        stbtt_MakeGlyphBitmap(&f.info, coverage.data(), w, h, w, s, s, glyph);
        const int64_t gx = int64_t(penX) + FloorPixels(pen) + b.x0,
                      gy = int64_t(top) + ascent + b.y0;
        for (int row = 0; row < h; ++row) {
            const int64_t y = gy + row;
            if (y < 0 || y >= target.height) continue;
            uint32_t* dst = target.row(int(y));
            const unsigned char* src = coverage.data() + size_t(row) * size_t(w);
            for (int col = 0; col < w; ++col) {
                const int64_t x = gx + col;
                if (x < 0 || x >= target.width || !src[col]) continue;
                const uint32_t alpha = std::max<uint32_t>(dst[x] >> 24, src[col]);
                dst[x] = alpha << 24 | 0x00FFFFFFu;
            }
        }
        return true;
    });
}

}  // namespace lumen::text
