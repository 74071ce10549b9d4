#include "platform/render/sprite_art.h"

#include <cmath>

#include "platform/render/raster.h"

namespace lumen::art {

namespace {

constexpr float kPpu = 128.0f;  // ball-sized art: one world unit is 128 px

// One palette for the whole table: deep teal felt, warm wood and brass, ivory, amber, violet.
const Color kIvory = Hex(0xF6F0DF);
const Color kAmber = Hex(0xF2A22C);
const Color kViolet = Hex(0x6B55E0);
const Color kBrass = Hex(0xD8A444);
const Color kBrassLight = Hex(0xF6DA8A);
const Color kBrassDark = Hex(0x7A5420);
const Color kWood = Hex(0x9A5630);
const Color kWoodLight = Hex(0xC98A52);
const Color kWoodDark = Hex(0x4E2614);
const Color kFeltGlow = Hex(0x2FA39A);
const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

struct Lit {
    float diffuse, specular, sheen, rim, bounce;
};

// Light from the upper left, slightly in front; the felt bounces a little teal from below right.
Lit SphereLight(Vec2 p, float r) {
    float nx = p.x / r, ny = p.y / r;
    float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
    const float lx = -0.42f, ly = 0.58f, lz = 0.70f;
    float ndl = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    float hx = lx, hy = ly, hz = lz + 1.0f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float ndh = std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl);
    float bounce = std::max(0.0f, nx * 0.45f - ny * 0.6f + nz * 0.2f);
    return {ndl, std::pow(ndh, 90.0f), std::pow(ndh, 9.0f), 1.0f - nz, bounce};
}

Color ShadeBall(Color albedo, Vec2 p, float r, float gloss = 1.0f) {
    Lit l = SphereLight(p, r);
    float k = 0.38f + 0.72f * l.diffuse - 0.18f * l.rim * l.rim;
    Color c = Scale(albedo, k);
    c = Mix(c, kFeltGlow, 0.16f * l.bounce * l.rim);
    c = Mix(c, kWhite, gloss * (0.85f * l.specular + 0.10f * l.sheen));
    c.r = mathf::Clamp01(c.r);
    c.g = mathf::Clamp01(c.g);
    c.b = mathf::Clamp01(c.b);
    c.a = 1.0f;
    return c;
}

using Albedo = std::function<Color(Vec2 p, float r, float px)>;

void Ball(Canvas& c, const Albedo& albedo) {
    const float r = 0.5f - 0.75f * c.px();
    c.Paint([&](Vec2 p, float& cov) {
        cov = Cover(SdCircle(p, r), c.px());
        return ShadeBall(albedo(p, r, c.px()), p, r);
    });
}

void CueBall(Canvas& c) {
    Ball(c, [](Vec2 p, float r, float) {
        // A faint warm grain keeps the ivory from looking like plastic.
        float n = Noise(p * (6.0f / r)) * 0.02f;
        return Scale(kIvory, 0.99f - n);
    });
}

void ObjectBall(Canvas& c) {
    const std::vector<Vec2> star = StarPolygon(0.27f, 0.115f, {0, -0.01f});
    Ball(c, [&star](Vec2 p, float r, float px) {
        Color base = Mix(Hex(0xFFC24A), kAmber, SmoothStep(0.0f, r, p.Length()));
        float d = SdPolygon(p, star);
        // A thin darker outline around the emblem reads at small sizes.
        float outline = Cover(d - 0.022f, px);
        base = Mix(base, Hex(0xB8650E), outline);
        return Mix(base, Hex(0xFFFDF4), Cover(d, px));
    });
}

void SupportBall(Canvas& c) {
    Ball(c, [](Vec2 p, float r, float px) {
        Color base = Mix(Hex(0x8A78F0), kViolet, SmoothStep(0.0f, r, p.Length()));
        // A white band across the middle and a violet ring mark on it: told apart by shape.
        float band = std::abs(p.y) - 0.17f;
        Color c = Mix(base, Hex(0xF4F2FF), Cover(band, px));
        float ring = std::abs(SdCircle(p, 0.105f)) - 0.034f;
        return Mix(c, Hex(0x4A36B8), Cover(ring, px));
    });
}

void Disc(Canvas& c) {
    const float r = 0.5f - 0.75f * c.px();
    c.Paint([&](Vec2 p, float& cov) {
        cov = Cover(SdCircle(p, r), c.px());
        return kWhite;
    });
}

void Ring(Canvas& c, float width, float fill) {
    const float r = 0.5f - 0.75f * c.px();
    c.Paint([&](Vec2 p, float& cov) {
        float d = std::abs(SdCircle(p, r - width * 0.5f)) - width * 0.5f;
        float ring = Cover(d, c.px());
        float inside = Cover(SdCircle(p, r - width * 0.5f), c.px()) * fill;
        cov = std::max(ring, inside);
        return kWhite;
    });
}

void Shadow(Canvas& c) {
    c.Paint([&](Vec2 p, float& cov) {
        float d = p.Length();
        cov = 0.55f * (1.0f - SmoothStep(0.30f, 0.68f, d));
        return kBlack;
    });
}

void Pocket(Canvas& c) {
    const float px = c.px();
    const float outer = 0.5f - 0.75f * px, hole = 0.405f;
    c.Paint([&](Vec2 p, float& cov) {
        float d = p.Length();
        cov = Cover(d - outer, px);
        // Brass rim lit from the upper left.
        float t = (d - hole) / (outer - hole);
        Vec2 n = d > 1e-4f ? p / d : Vec2{};
        float light = 0.5f + 0.5f * Vec2::Dot(n, Vec2{-0.6f, 0.8f});
        Color rim = Mix(kBrassDark, Mix(kBrass, kBrassLight, light), 0.35f + 0.65f * std::sin(kPi * mathf::Clamp01(t)));
        // The hole: near black in the middle, the far inner wall catching a little light.
        float depth = SmoothStep(0.0f, hole, d);
        Color wall = Mix(Hex(0x020606), Hex(0x12302F), depth * depth);
        float lit = std::max(0.0f, Vec2::Dot(n, Vec2{0.6f, -0.8f}));
        wall = Mix(wall, Hex(0x1E4644), 0.5f * lit * SmoothStep(hole * 0.6f, hole, d));
        // Inner shadow under the rim.
        wall = Scale(wall, 1.0f - 0.6f * SmoothStep(hole - 0.07f, hole, d) * (1.0f - lit));
        return Mix(wall, rim, Cover(hole - d, px));
    });
}

void Stick(Canvas& c) {
    const float px = c.px();
    const float top = 3.5f - 0.75f * px, bottom = -3.5f + 0.75f * px;
    c.Paint([&](Vec2 p, float& cov) {
        float t = (p.y - bottom) / (top - bottom);  // 0 at the butt, 1 at the tip
        float half = mathf::LerpUnclamped(0.125f, 0.055f, t);
        float dSide = std::abs(p.x) - half;
        float dEnds = std::max(p.y - top, bottom - p.y);
        float d = std::max(dSide, dEnds);
        // Rounded tip.
        if (p.y > top - half) d = std::max(dEnds, SdCircle({p.x, p.y - (top - half)}, half));
        cov = Cover(d, px);
        Color base;
        float fromTop = top - p.y;
        if (fromTop < 0.07f) base = Hex(0x3B5A8C);             // chalked tip
        else if (fromTop < 0.30f) base = kIvory;               // ferrule
        else if (t > 0.42f) base = Mix(Hex(0xE9C88F), Hex(0xF3DCA8), Noise({p.x * 20, p.y * 3}) * 0.6f);
        else if (t > 0.40f) base = kBrass;                     // joint
        else if (t > 0.05f) {
            float grain = Noise({p.x * 30.0f, p.y * 2.5f});
            base = Mix(kWoodDark, kWood, 0.35f + 0.5f * grain);
            if (std::abs(t - 0.22f) < 0.012f) base = kBrassLight;  // inlay ring
        } else base = Hex(0x1A1412);                           // butt cap
        // Cylinder shading across the width, highlight left of centre.
        float u = mathf::Clamp(p.x / half, -1.0f, 1.0f);
        float nz = std::sqrt(std::max(0.0f, 1.0f - u * u));
        float shade = 0.45f + 0.65f * std::max(0.0f, -0.45f * u + 0.89f * nz);
        Color col = Scale(base, shade);
        float shine = std::pow(std::max(0.0f, 1.0f - std::abs(u + 0.35f) * 3.0f), 2.0f);
        return Mix(col, kWhite, 0.45f * shine);
    });
}

void RoundedRect(Canvas& c, float radiusPx, bool panel) {
    const float px = c.px();
    const float half = c.width() * 0.5f * px - 0.75f * px;
    c.Paint([&](Vec2 p, float& cov) {
        float d = SdRoundBox(p, {half, half}, radiusPx * px);
        cov = Cover(d, px);
        if (!panel) return kWhite;
        // Panels: a soft top-to-bottom sheen and a light inner edge.
        float v = 0.5f + 0.5f * p.y / half;
        Color base = Scale(kWhite, 0.90f + 0.10f * v);
        return Mix(base, kWhite, Cover(d + 3.0f * px, px) < 1.0f ? 0.8f : 0.0f);
    });
}

// A panel that cannot be used yet: flat and dim, the same shape as "panel".
void LockedPanel(Canvas& c) {
    const float px = c.px();
    const float half = 128 * px - 0.75f * px;
    c.Paint([&](Vec2 p, float& cov) {
        cov = Cover(SdRoundBox(p, {half, half}, 40.0f * px), px);
        return Scale(kWhite, 0.42f);
    });
}

// A padlock: a rounded body with a keyhole under a shackle ring.
void Lock(Canvas& c) {
    c.Paint([&](Vec2 p, float& cov) {
        const float body = SdRoundBox(p - Vec2{0, -0.12f}, {0.32f, 0.25f}, 0.07f);
        const float ring = std::abs(SdCircle(p - Vec2{0, 0.13f}, 0.2f)) - 0.055f;
        const float shackle = p.y > 0.1f ? ring : std::max(ring, SdRoundBox(p - Vec2{0, 0.0f}, {0.3f, 0.2f}, 0.0f));
        const float hole = std::min(SdCircle(p - Vec2{0, -0.07f}, 0.06f), SdRoundBox(p - Vec2{0, -0.17f}, {0.025f, 0.08f}, 0.02f));
        const float lock = std::min(body, shackle);
        cov = Cover(std::max(lock, -hole), c.px());
        return Scale(kWhite, 0.86f + 0.14f * SmoothStep(-0.1f, 0.0f, -lock));
    });
}

void StarSprite(Canvas& c) {
    const auto poly = StarPolygon(0.485f, 0.2f, {0, -0.02f});
    c.Paint([&](Vec2 p, float& cov) {
        float d = SdPolygon(p, poly);
        cov = Cover(d, c.px());
        return Scale(kWhite, 0.86f + 0.14f * SmoothStep(-0.12f, 0.0f, -d));
    });
}

// A tick with round ends, for the level-complete badge.
void Checkmark(Canvas& c) {
    const Vec2 a{-0.29f, 0.01f}, b{-0.09f, -0.2f}, e{0.3f, 0.22f};
    const float half = 0.075f;
    c.Paint([&](Vec2 p, float& cov) {
        cov = Cover(std::min(SdSegment(p, a, b), SdSegment(p, b, e)) - half, c.px());
        return kWhite;
    });
}

// A loading spinner: a white ring that fades away along its length behind a bright head at
// three o'clock (turn it to spin); the fade runs clockwise from the head.
void Spinner(Canvas& c) {
    const float r = 0.5f - 0.75f * c.px(), width = 0.11f, mid = r - width * 0.5f;
    c.Paint([&](Vec2 p, float& cov) {
        const float ring = Cover(std::abs(SdCircle(p, mid)) - width * 0.5f, c.px());
        const float turn = std::atan2(p.y, p.x) / 6.2831853f;  // -0.5..0.5, anticlockwise from the head
        const float along = turn >= 0 ? turn : turn + 1.0f;     // 0 at the head, growing anticlockwise
        const float head = Cover((p - Vec2{mid, 0}).Length() - width * 0.5f, c.px());
        cov = std::max(ring * (1.0f - along) * (1.0f - along), head);
        return kWhite;
    });
}

void Heart(Canvas& c) {
    // The classic heart distance: two round lobes meeting a point, tip at y = 0, top near 1.1.
    auto sdHeart = [](Vec2 p) {
        p.x = std::abs(p.x);
        if (p.y + p.x > 1.0f) return (p - Vec2{0.25f, 0.75f}).Length() - 0.35355339f;
        float k = 0.5f * std::max(p.x + p.y, 0.0f);
        float d = std::sqrt(std::min((p - Vec2{0.0f, 1.0f}).SqrLength(), (p - Vec2{k, k}).SqrLength()));
        return p.x > p.y ? d : -d;
    };
    const float s = 0.78f;
    c.Paint([&](Vec2 q, float& cov) {
        float d = sdHeart({q.x / s, (q.y + 0.43f) / s}) * s;
        cov = Cover(d, c.px());
        return Scale(kWhite, 0.86f + 0.14f * SmoothStep(-0.1f, 0.0f, -d));
    });
}

void Spring(Canvas& c) {
    const float px = c.px();
    c.Paint([&](Vec2 p, float& cov) {
        float base = SdRoundBox(p - Vec2{0, -0.19f}, {0.46f, 0.045f}, 0.03f);
        float plate = SdRoundBox(p - Vec2{0, 0.17f}, {0.48f, 0.065f}, 0.05f);
        // Zigzag coil between them.
        float coil = 1e9f;
        const int turns = 6;
        for (int i = 0; i < turns; ++i) {
            float x0 = -0.38f + i * (0.76f / turns), x1 = x0 + 0.76f / turns;
            coil = std::min(coil, SdSegment(p, {x0, -0.14f}, {(x0 + x1) * 0.5f, 0.11f}));
            coil = std::min(coil, SdSegment(p, {(x0 + x1) * 0.5f, 0.11f}, {x1, -0.14f}));
        }
        coil -= 0.022f;
        float d = std::min({base, plate, coil});
        cov = Cover(d, px);
        if (plate <= std::min(base, coil) + px) {
            float v = mathf::Clamp01((p.y - 0.105f) / 0.13f);
            return Mix(Hex(0xC2412D), Hex(0xFF7A55), v);
        }
        if (coil <= base) return Mix(Hex(0x8C9AA0), Hex(0xE8F0F2), 0.5f + 0.5f * std::sin(p.x * 60.0f));
        return Mix(kBrassDark, kBrass, mathf::Clamp01((p.y + 0.235f) / 0.09f));
    });
}

void Slide(Canvas& c) {
    const float px = c.px();
    c.Paint([&](Vec2 p, float& cov) {
        float lane = SdRoundBox(p, {0.5f - px, 1.0f - px}, 0.22f);
        cov = Cover(lane, px);
        Color col = Mix(Hex(0x1D7F86), Hex(0x38C3C0), 0.5f + 0.5f * (1.0f - std::abs(p.x) * 2.0f));
        col = col.WithAlpha(0.78f);
        // Edge line.
        col = Mix(col, Hex(0xBFF6F0), Cover(-(lane + 0.035f), px) < 1.0f ? 0.9f : 0.0f);
        // Three chevrons pointing along +y.
        float chev = 1e9f;
        for (int i = 0; i < 3; ++i) {
            float cy = -0.55f + i * 0.55f;
            chev = std::min(chev, SdSegment(p, {-0.26f, cy - 0.13f}, {0.0f, cy + 0.12f}));
            chev = std::min(chev, SdSegment(p, {0.26f, cy - 0.13f}, {0.0f, cy + 0.12f}));
        }
        return Mix(col, Hex(0xF2FFFC), Cover(chev - 0.055f, px));
    });
}

void Teleport(Canvas& c) {
    const float px = c.px();
    const float r = 0.5f - 0.75f * px;
    c.Paint([&](Vec2 p, float& cov) {
        float d = p.Length();
        cov = Cover(d - r, px);
        float a = std::atan2(p.y, p.x);
        // A swirl: bands that twist with the radius, dark in the middle like a well.
        float swirl = 0.5f + 0.5f * std::sin(a * 3.0f + d * 22.0f);
        Color col = Mix(Hex(0x2B1B6E), Hex(0x8B5CF6), swirl * SmoothStep(0.05f, r, d));
        col = Mix(col, Hex(0x5EE6F0), 0.55f * SmoothStep(r - 0.1f, r - 0.02f, d));
        float rimLine = std::abs(d - (r - 0.035f)) - 0.018f;
        col = Mix(col, Hex(0xE6FBFF), Cover(rimLine, px));
        return Mix(Hex(0x07041A), col, SmoothStep(0.0f, 0.22f, d));
    });
}

void Wall(Canvas& c) {
    const float px = c.px();
    const float half = 0.5f - 0.75f * px;
    c.Paint([&](Vec2 p, float& cov) {
        float d = SdRoundBox(p, {half, half}, 0.09f);
        cov = Cover(d, px);
        float grain = Noise({p.x * 3.0f, p.y * 26.0f});
        Color wood = Mix(kWood, kWoodLight, 0.3f + 0.5f * grain);
        // Bevel: lit top-left edge, dark bottom-right edge.
        float edge = SmoothStep(-0.09f, 0.0f, d);
        float side = Vec2::Dot(p.Normalized(), Vec2{-0.6f, 0.8f});
        Color bevel = side > 0 ? Mix(wood, kBrassLight, 0.55f * side) : Mix(wood, kWoodDark, -0.8f * side);
        return Mix(wood, bevel, edge);
    });
}

void Rail(Canvas& c) {
    // Wood with its grain along x, the same on both long edges: rails stretch it to any length.
    c.Paint([&](Vec2 p, float& cov) {
        cov = 1.0f;
        float grain = Noise({p.x * 4.0f, p.y * 40.0f}) * 0.7f + Noise({p.x * 12.0f, p.y * 90.0f}) * 0.3f;
        Color wood = Mix(kWoodDark, kWood, 0.45f + 0.45f * grain);
        return Scale(wood, 1.05f - 0.3f * std::abs(p.y) * 2.0f * std::abs(p.y) * 2.0f);
    });
}

void Background(Canvas& c) {
    c.Paint([&](Vec2 p, float& cov) {
        cov = 1.0f;
        float n = Noise(p * 9.0f) * 0.5f + Noise(p * 23.0f) * 0.5f;
        float vignette = 1.0f - 0.28f * SmoothStep(3.0f, 9.5f, Vec2{p.x * 1.6f, p.y}.Length());
        return Scale(kWhite, vignette * (0.95f + 0.05f * n));
    });
}


// Every generated sprite: its size in pixels, its scale and how to paint it.
struct Art {
    std::string_view name;
    int width, height;
    float ppu;
    SpriteKind kind;
    void (*paint)(Canvas& c);
};

const Art kArt[] = {
    {"circle", 128, 128, kPpu, SpriteKind::Image, Disc},
    {"ring", 128, 128, kPpu, SpriteKind::Image, [](Canvas& c) { Ring(c, 0.1f, 0.0f); }},
    {"contact_marker", 128, 128, kPpu, SpriteKind::Image, [](Canvas& c) { Ring(c, 0.075f, 0.14f); }},
    {"arc", 128, 128, kPpu, SpriteKind::Arc, [](Canvas& c) { Ring(c, 0.085f, 0.0f); }},
    {"ball_cue", 128, 128, kPpu, SpriteKind::Image, CueBall},
    {"ball_object", 128, 128, kPpu, SpriteKind::Image, ObjectBall},
    {"ball_support", 128, 128, kPpu, SpriteKind::Image, SupportBall},
    {"pocket", 128, 128, kPpu, SpriteKind::Image, Pocket},
    {"shadow", 192, 192, kPpu, SpriteKind::Image, Shadow},  // 1.5 units: a ball's shadow with its soft falloff
    {"stick", 34, 896, kPpu, SpriteKind::Image, Stick},     // 0.26 x 7 units, tip at the top
    {"rounded_rect", 128, 128, kPpu, SpriteKind::Image, [](Canvas& c) { RoundedRect(c, 24.0f, false); }},
    {"panel", 256, 256, kPpu, SpriteKind::Image, [](Canvas& c) { RoundedRect(c, 40.0f, true); }},
    {"panel_locked", 256, 256, kPpu, SpriteKind::Image, LockedPanel},
    {"lock", 128, 128, kPpu, SpriteKind::Image, Lock},
    {"star", 128, 128, kPpu, SpriteKind::Image, StarSprite},
    {"heart", 128, 128, kPpu, SpriteKind::Image, Heart},
    {"checkmark", 128, 128, kPpu, SpriteKind::Image, Checkmark},
    {"spinner", 128, 128, kPpu, SpriteKind::Image, Spinner},
    {"spring", 128, 64, kPpu, SpriteKind::Image, Spring},   // 1 x 0.5 units: a bumper plate on a coil
    {"slide", 128, 256, kPpu, SpriteKind::Image, Slide},    // 1 x 2 units, the lane along +y
    {"teleport", 128, 128, kPpu, SpriteKind::Image, Teleport},
    {"wall", 128, 128, kPpu, SpriteKind::Image, Wall},
    {"rail", 128, 128, kPpu, SpriteKind::Image, Rail},
    {"background", 288, 512, 32.0f, SpriteKind::Image, Background},  // 9 x 16 units: a portrait screen
};

std::vector<uint8_t> Painted(int width, int height, float ppu, void (*paint)(Canvas& c)) {
    Canvas c(width, height, ppu);
    paint(c);
    return c.ToRGBA8();
}

void Checkerboard(Canvas& c) {
    c.Paint([&](Vec2 p, float& cov) {
        cov = 1.0f;
        bool odd = (int(std::floor(p.x * 4.0f)) + int(std::floor(p.y * 4.0f))) & 1;
        return odd ? Hex(0xFF00FF) : Hex(0x101010);
    });
}

}  // namespace

std::shared_ptr<Sprite> Generate(std::string_view name) {
    for (const Art& a : kArt) {
        if (a.name != name) continue;
        // Painting waits until the sprite is first drawn: most screens use a few of these.
        return Sprite::Deferred(std::string(name), a.width, a.height, a.ppu, a.kind,
                                [&a] { return Painted(a.width, a.height, a.ppu, a.paint); });
    }
    return nullptr;
}

std::vector<std::string> GeneratedNames() {
    std::vector<std::string> names;
    for (const Art& a : kArt) names.emplace_back(a.name);
    return names;
}

std::shared_ptr<Sprite> Placeholder(std::string name) {
    return Sprite::Deferred(std::move(name), 128, 128, kPpu, SpriteKind::Image,
                            [] { return Painted(128, 128, kPpu, Checkerboard); });
}

}  // namespace lumen::art
