#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "platform/arena/arena.h"
#include "platform/log.h"
#include "platform/render/raster.h"
#include "platform/render/sprite_art.h"
#include "platform/render2d.h"

namespace lumen {

namespace {
std::atomic<uint64_t> g_NextSpriteId{1};

struct SpriteCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> byName;
    std::map<uint64_t, std::shared_ptr<Sprite>> shadows;
};
SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

// Separable box blur, run three times: close to a Gaussian of the same spread.
void Blur(std::vector<float>& a, int w, int h, int radius) {
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int xx = std::clamp(x + k, 0, w - 1);
                    s += a[size_t(y) * w + xx];
                }
                tmp[size_t(y) * w + x] = s / float(2 * radius + 1);
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int yy = std::clamp(y + k, 0, h - 1);
                    s += tmp[size_t(yy) * w + x];
                }
                a[size_t(y) * w + x] = s / float(2 * radius + 1);
            }
        }
    }
}
}  // namespace

Sprite::Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba, float ppu,
               SpriteKind kind)
    : m_Name(std::move(name)), m_Width(width), m_Height(height),
      m_PixelsPerUnit(ppu > 0 ? ppu : 100.0f), m_Kind(kind), m_Id(g_NextSpriteId++), m_Pixels(std::move(rgba)) {
    if (m_Width <= 0 || m_Height <= 0 || m_Pixels.size() != size_t(m_Width) * m_Height * 4) {
        log::Error("Sprite pixels do not match its size: ", m_Name, " ", width, "x", height);
        m_Width = m_Height = 1;
        m_Pixels = {255, 0, 255, 255};
    }
    std::call_once(m_Made, [] {});
}

Sprite::Sprite(std::string name, int width, int height, PixelSource make, float ppu, SpriteKind kind)
    : m_Name(std::move(name)), m_Width(width), m_Height(height),
      m_PixelsPerUnit(ppu > 0 ? ppu : 100.0f), m_Kind(kind), m_Id(g_NextSpriteId++), m_Make(std::move(make)) {
    if (m_Width <= 0 || m_Height <= 0 || !m_Make) {
        log::Error("Sprite has no size or no pixels: ", m_Name, " ", width, "x", height);
        m_Width = m_Height = 1;
        m_Make = nullptr;
        m_Pixels = {255, 0, 255, 255};
        std::call_once(m_Made, [] {});
    }
}

std::shared_ptr<Sprite> Sprite::Deferred(std::string name, int width, int height, float ppu, SpriteKind kind,
                                         PixelSource make) {
    return std::make_shared<Sprite>(std::move(name), width, height, std::move(make), ppu, kind);
}

namespace {
// A maker's pixels of the wrong size are logged and replaced by magenta of the right size.
void CheckMade(std::vector<uint8_t>& made, const std::string& name, int width, int height) {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (made.size() == bytes) return;
    log::Error("Sprite pixels do not match its size: ", name, " ", width, "x", height);
    made.resize(bytes);
    for (size_t i = 0; i < bytes; i += 4) {
        made[i] = 255;
        made[i + 1] = 0;
        made[i + 2] = 255;
        made[i + 3] = 255;
    }
}
}  // namespace

namespace {
// The pixels painted ahead when they are ready now; otherwise none, and the painting goes on.
std::optional<std::vector<uint8_t>> ReadyAhead(std::future<std::vector<uint8_t>>& ahead) {
    if (!ahead.valid() || ahead.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return ahead.get();
}
}  // namespace

void Sprite::PaintAhead() const {
    std::lock_guard<std::mutex> lock(m_MakeLock);
    if (!m_Make || m_Ahead.valid()) return;
    m_Ahead = std::async(std::launch::async, m_Make);
}

const std::vector<uint8_t>& Sprite::pixels() const {
    std::call_once(m_Made, [this] {
        PixelSource make;
        std::optional<std::vector<uint8_t>> ahead;
        {
            std::lock_guard<std::mutex> lock(m_MakeLock);
            make = std::move(m_Make);
            m_Make = nullptr;  // lets go of whatever the maker held (a base sprite, a tint)
            ahead = ReadyAhead(m_Ahead);
        }
        std::vector<uint8_t> made = ahead ? std::move(*ahead) : make ? make() : std::vector<uint8_t>{};
        CheckMade(made, m_Name, m_Width, m_Height);
        m_Pixels = std::move(made);
    });
    return m_Pixels;
}

void Sprite::WithPixels(const std::function<void(const std::vector<uint8_t>&)>& use) const {
    PixelSource make;
    std::optional<std::vector<uint8_t>> ahead;
    {
        std::lock_guard<std::mutex> lock(m_MakeLock);
        make = m_Make;  // empty once pixels() has made (or is making) the kept copy
        if (make) ahead = ReadyAhead(m_Ahead);
    }
    if (!make) {
        use(pixels());
        return;
    }
    std::vector<uint8_t> made = ahead ? std::move(*ahead) : make();
    CheckMade(made, m_Name, m_Width, m_Height);
    use(made);
}

Color Sprite::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return {0, 0, 0, 0};
    const uint8_t* p = &pixels()[(size_t(y) * m_Width + x) * 4];
    return Color::RGBA(p[0], p[1], p[2], p[3]);
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height,
                                           std::vector<uint8_t> rgba, float ppu, SpriteKind kind) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) {
        log::Error("Sprite pixels do not match its size: ", name, " ", width, "x", height);
        return art::Placeholder(std::move(name));
    }
    return std::make_shared<Sprite>(std::move(name), width, height, std::move(rgba), ppu, kind);
}

namespace {
// The cache is shared by every thread and lives as long as the program. A table inside a memory
// arena gets sprites that do not count their owners: the arena may be put back to an earlier
// state, and the counts (outside it) would no longer match who holds them.
std::shared_ptr<Sprite> ForCaller(const std::shared_ptr<Sprite>& cached, bool inArena) {
    return inArena ? std::shared_ptr<Sprite>(std::shared_ptr<Sprite>(), cached.get()) : cached;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Get(std::string_view name) {
    const bool inArena = arena::Current() != nullptr;
    arena::Outside outside;
    SpriteCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.byName.find(name); it != cache.byName.end()) return ForCaller(it->second, inArena);
    std::shared_ptr<Sprite> sprite = art::Generate(name);
    if (!sprite) {
        log::Error("Unknown sprite: ", name);
        sprite = art::Placeholder(std::string(name));
    }
    cache.byName.emplace(std::string(name), sprite);
    return ForCaller(sprite, inArena);
}

std::vector<std::string> Sprite::KnownNames() { return art::GeneratedNames(); }

std::shared_ptr<Sprite> Sprite::ShadowOf(const Sprite& sprite) {
    const bool inArena = arena::Current() != nullptr;
    arena::Outside outside;
    SpriteCache& cache = Cache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.shadows.find(sprite.id()); it != cache.shadows.end()) return ForCaller(it->second, inArena);
    }
    // The blur spreads about 6 % of the sprite's smaller side, padded so nothing is cut off.
    const int radius = std::max(1, int(std::lround(std::min(sprite.width(), sprite.height()) * 0.035f)));
    const int pad = radius * 3;
    const int w = sprite.width() + 2 * pad, h = sprite.height() + 2 * pad;
    std::vector<float> alpha(size_t(w) * h, 0.0f);
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x)
            alpha[size_t(y + pad) * w + x + pad] = sprite.pixels()[(size_t(y) * sprite.width() + x) * 4 + 3] / 255.0f;
    Blur(alpha, w, h, radius);
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = uint8_t(std::lround(mathf::Clamp01(alpha[i]) * 255.0f));
    auto shadow = std::make_shared<Sprite>(sprite.name() + "#shadow", w, h, std::move(rgba),
                                           sprite.pixelsPerUnit(), SpriteKind::Image);
    std::lock_guard lock(cache.mutex);
    // Sprites made with FromPixels may come and go; keep the cache from growing without bound
    // (not while this thread's table is in an arena: its shadows do not keep themselves alive).
    if (cache.shadows.size() > 256 && !inArena) cache.shadows.clear();
    cache.shadows.emplace(sprite.id(), shadow);
    return ForCaller(shadow, inArena);
}

}  // namespace lumen
