#include "platform/render/frame_damage.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace lumen::render {

namespace {

// Changes are gathered on a grid of tiles this big; the region is made of runs of touched
// tiles, so that changes far apart never join into one big rectangle.
constexpr int kTile = 16;

// The touched tiles as rectangles: runs along each row of tiles, a run continuing the same
// run of the row above extending that rectangle down. None overlaps another.
std::vector<PixelRect> TileRects(const std::vector<bool>& touched, int cols, int rows, int w, int h) {
    std::vector<PixelRect> done, open, next;
    for (int ty = 0; ty < rows; ++ty) {
        next.clear();
        for (int tx = 0; tx < cols;) {
            if (!touched[size_t(ty) * size_t(cols) + size_t(tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols && touched[size_t(ty) * size_t(cols) + size_t(end)]) ++end;
            const int x0 = tx * kTile, x1 = std::min(end * kTile, w);
            const int y0 = ty * kTile, y1 = std::min((ty + 1) * kTile, h);
            auto same = std::find_if(open.begin(), open.end(), [&](const PixelRect& r) { return r.x == x0 && r.x + r.w == x1; });
            if (same != open.end()) {
                PixelRect r = *same;
                r.h = y1 - r.y;
                next.push_back(r);
                open.erase(same);
            } else {
                next.push_back({x0, y0, x1 - x0, y1 - y0});
            }
            tx = end;
        }
        done.insert(done.end(), open.begin(), open.end());
        std::swap(open, next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

struct CallKey {
    uint64_t print;
    int x, y, w, h;
    bool operator==(const CallKey&) const = default;
};
struct CallKeyHash {
    size_t operator()(const CallKey& k) const {
        return size_t(k.print ^ (uint64_t(uint32_t(k.x)) << 32 | uint32_t(k.y)) * 0x9e3779b97f4a7c15ull ^
                      (uint64_t(uint32_t(k.w)) << 17 | uint32_t(k.h)));
    }
};
CallKey KeyOf(const DrawCall& c) { return {c.print, c.bounds.x, c.bounds.y, c.bounds.w, c.bounds.h}; }

}  // namespace

std::vector<PixelRect> ChangedRegion(const std::vector<DrawCall>& shown, const std::vector<DrawCall>& next, int w,
                                    int h) {
    if (w <= 0 || h <= 0) return {};
    const int cols = (w + kTile - 1) / kTile, rows = (h + kTile - 1) / kTile;
    std::vector<bool> touched(size_t(cols) * size_t(rows), false);
    bool anything = false;
    auto touch = [&](const PixelRect& r) {
        if (r.w <= 0 || r.h <= 0) return;
        const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
        const int x1 = std::clamp(r.x + r.w, 0, w), y1 = std::clamp(r.y + r.h, 0, h);
        if (x0 >= x1 || y0 >= y1) return;
        for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty)
            for (int tx = x0 / kTile; tx <= (x1 - 1) / kTile; ++tx) touched[size_t(ty) * size_t(cols) + size_t(tx)] = true;
        anything = true;
    };
    // Calls kept in the same order (by position in the frame before) leave their pixels as they
    // were; a call new, gone, or drawn in another order against the others changes its bounds.
    std::unordered_map<CallKey, std::deque<size_t>, CallKeyHash> before;
    for (size_t i = 0; i < shown.size(); ++i) before[KeyOf(shown[i])].push_back(i);
    std::vector<bool> matched(shown.size(), false);
    size_t last = 0;
    bool any = false;
    for (const DrawCall& c : next) {
        auto it = before.find(KeyOf(c));
        if (it != before.end() && !it->second.empty()) {
            const size_t j = it->second.front();
            it->second.pop_front();
            if (!any || j > last) {
                matched[j] = true;
                last = j;
                any = true;
                continue;
            }
        }
        touch(c.bounds);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        if (!matched[i]) touch(shown[i].bounds);
    if (!anything) return {};
    std::vector<PixelRect> rects = TileRects(touched, cols, rows, w, h);
    // A call that clipping would change must lie inside one rectangle, or the frame is drawn whole.
    for (const DrawCall& c : next) {
        if (c.clipExact) continue;
        PixelRect on;
        const PixelRect screen{0, 0, w, h};
        if (!Intersect(c.bounds, screen, on)) continue;
        bool meets = false, inside = false;
        for (const PixelRect& r : rects) {
            PixelRect both;
            if (!Intersect(on, r, both)) continue;
            meets = true;
            inside = both == on;
            break;
        }
        if (meets && !inside) return {screen};
    }
    return rects;
}

}  // namespace lumen::render
