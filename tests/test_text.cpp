// Text images: one font per style serves every size, an image is kept trimmed to its ink and
// draws the pixels of the whole one, and a text comes out the same whatever was drawn before it.
// Drawn with the software renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/render_device.h"
#include "platform/sdl/text_cache.h"

using namespace lumen;
using Entry = sdl::TextCache::Entry;

namespace {

struct TextImageTest : ::testing::Test {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 400, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;

    void SetUp() override { ASSERT_NE(renderer, nullptr) << SDL_GetError(); }
    ~TextImageTest() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // A background of every colour, so that any difference in blending shows.
    void Background() {
        SDL_RenderFlush(renderer);
        auto* px = static_cast<uint32_t*>(surface->pixels);
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                px[y * surface->pitch / 4 + x] = 0xFF000000u | uint32_t(x * 37 % 256) << 16 |
                                                 uint32_t(y * 53 % 256) << 8 | uint32_t((x + y) * 11 % 256);
    }
    std::vector<uint8_t> Pixels() {
        SDL_RenderFlush(renderer);
        const auto* b = static_cast<const uint8_t*>(surface->pixels);
        return {b, b + size_t(surface->pitch) * surface->h};
    }
    // The image with its top-left corner at `at`, tinted, its texture drawn where it sits in it.
    std::vector<uint8_t> Drawn(const Entry& e, SDL_Point at) {
        Background();
        if (e.texture) {
            SDL_SetTextureColorMod(e.texture, 250, 200, 40);
            SDL_SetTextureAlphaMod(e.texture, 220);
            const SDL_Rect dst{at.x + e.ink.x, at.y + e.ink.y, e.ink.w, e.ink.h};
            SDL_RenderCopy(renderer, e.texture, nullptr, &dst);
        }
        return Pixels();
    }
};

struct Text {
    const char* utf8;
    int size;
    bool bold;
    int align;  // 0 left, 1 centre, 2 right
    int wrap;   // wrap width; -1: lines only at "\n"
};
const Text kTexts[] = {
    {"LUMEN DRIFT", 60, true, 1, 640},
    {"Your star total unlocks new looks for the table.", 30, false, 0, 400},
    {"First\n\nand last", 40, false, 2, -1},
    {"12.5\u00B0", 24, false, 0, -1},
    {"\u25C0", 59, true, 1, 91},
};

bool Whole(const Entry& e) { return e.ink.x == 0 && e.ink.y == 0 && e.ink.w == e.width && e.ink.h == e.height; }

Entry Get(sdl::TextCache& cache, const Text& t, bool whole = false) {
    return t.wrap < 0 ? cache.Get(t.utf8, t.size, t.bold, t.align, whole)
                      : cache.GetWrapped(t.utf8, t.size, t.bold, t.align, t.wrap, whole);
}

}  // namespace

TEST_F(TextImageTest, ATrimmedImageDrawsThePixelsOfTheWholeOne) {
    sdl::TextCache trimmed(renderer), whole(renderer);
    for (const Text& t : kTexts) {
        const Entry a = Get(trimmed, t), b = Get(whole, t, true);
        ASSERT_NE(a.texture, nullptr) << t.utf8;
        ASSERT_NE(b.texture, nullptr) << t.utf8;
        EXPECT_EQ(a.width, b.width) << t.utf8;
        EXPECT_EQ(a.height, b.height) << t.utf8;
        EXPECT_TRUE(Whole(b)) << t.utf8;
        EXPECT_LT(a.ink.w * a.ink.h, a.width * a.height) << t.utf8 << ": the clear margins are not kept";
        EXPECT_TRUE(Drawn(a, {17, 23}) == Drawn(b, {17, 23})) << t.utf8;
    }
    // Texts in the world are drawn trimmed too: on the pixels of their whole image.
    sdl::RenderDevice device(renderer);
    for (const Text& t : kTexts) {
        if (t.wrap >= 0) continue;
        const Entry b = Get(whole, t, true);
        Background();
        // In a box of the image's size it lands on the box whatever its alignment.
        device.DrawText(t.utf8, float(t.size), Color::RGBA(250, 200, 40, 220), {40, 30, float(b.width), float(b.height)},
                        sdl::TextAlign(t.align), t.bold);
        const std::vector<uint8_t> drawn = Pixels();
        EXPECT_TRUE(drawn == Drawn(b, {40, 30})) << t.utf8;
    }
    // Blank text has its size and nothing to draw.
    const Entry blank = trimmed.GetWrapped("   ", 40, false, 1, 300);
    EXPECT_EQ(blank.texture, nullptr);
    EXPECT_GT(blank.width, 0);
    EXPECT_GT(blank.height, 0);
}

TEST_F(TextImageTest, AnImageAskedWholeLaterIsMadeWholeAndStaysWhole) {
    sdl::TextCache cache(renderer), fresh(renderer);
    const Text& t = kTexts[1];
    const Entry trimmed = Get(cache, t);
    ASSERT_LT(trimmed.ink.w, trimmed.width);
    const Entry whole = Get(cache, t, true);
    const Entry reference = Get(fresh, t, true);
    EXPECT_TRUE(Whole(whole));
    EXPECT_TRUE(Drawn(whole, {5, 9}) == Drawn(reference, {5, 9}));
    const Entry after = Get(cache, t);
    EXPECT_EQ(after.texture, whole.texture) << "it stays whole for every later draw";
}

// One font per style is set to each size asked for: a text measures, fits and draws the same in
// a cache that has worked at many other sizes as in a fresh one.
TEST_F(TextImageTest, ATextIsTheSameWhateverSizesCameBefore) {
    sdl::TextCache used(renderer);
    // Other sizes in both styles: a fit tries several, a measure and a text each set one more.
    used.FitSize("Drag anywhere to aim \u00B7 release to shoot", 90, 10, true, 300, 120, true);
    used.FitSize("SETTINGS", 50, 25, false, 200, 60, false);
    used.Measure("0123", 140, false);
    used.Get("x5", 33, true, 1);
    for (const Text& t : kTexts) {
        sdl::TextCache fresh(renderer);
        const Vec2 m = used.Measure(t.utf8, t.size, t.bold), n = fresh.Measure(t.utf8, t.size, t.bold);
        EXPECT_EQ(m.x, n.x) << t.utf8;
        EXPECT_EQ(m.y, n.y) << t.utf8;
        EXPECT_EQ(used.LineSkip(t.size, t.bold), fresh.LineSkip(t.size, t.bold)) << t.utf8;
        EXPECT_EQ(used.FitSize(t.utf8, t.size, 8, t.bold, 150, 90, t.wrap >= 0),
                  fresh.FitSize(t.utf8, t.size, 8, t.bold, 150, 90, t.wrap >= 0)) << t.utf8;
        const Entry a = Get(used, t), b = Get(fresh, t);
        EXPECT_EQ(a.width, b.width) << t.utf8;
        EXPECT_EQ(a.height, b.height) << t.utf8;
        EXPECT_TRUE(Drawn(a, {40, 30}) == Drawn(b, {40, 30})) << t.utf8;
    }
    // A size measured before is not another size's answer.
    EXPECT_GT(used.Measure("12.5\u00B0", 48, false).x, used.Measure("12.5\u00B0", 24, false).x * 1.5f);
}

// A label draws the pixels of its whole image at any scale: trimmed at its own size, and stretched
// from the whole image when drawn scaled (a view animating in, a pressed button), as SDL's
// software renderer always stretched it, even when it was drawn trimmed before.
TEST_F(TextImageTest, LabelsDrawThePixelsOfTheirWholeImageAtAnyScale) {
    const float scale = 0.83f;
    const SDL_FRect box{30.5f, 40.25f, 500, 160}, unscaled{box.x, box.y, box.w / scale, box.h / scale};
    const char* text = "Your star total unlocks new looks for the table.";
    const Color tint = Color::RGBA(250, 200, 40);
    sdl::TextCache reference(renderer);
    const Entry whole = reference.GetWrapped(text, 40, false, 0, int(std::floor(box.w / scale)), true);
    ASSERT_NE(whole.texture, nullptr);
    Background();
    SDL_SetTextureColorMod(whole.texture, 250, 200, 40);
    const float h = float(whole.height) * scale;
    const SDL_FRect dst{box.x, box.y + (box.h - h) * 0.5f, float(whole.width) * scale, h};
    SDL_RenderCopyF(renderer, whole.texture, nullptr, &dst);
    const std::vector<uint8_t> stretched = Pixels();

    auto label = [&](sdl::RenderDevice& device, float s) {
        Background();
        device.DrawTextInBox(text, 40 * s, 40 * s, tint, s == 1 ? unscaled : box, sdl::TextAlign::Left, false, true, s);
        return Pixels();
    };
    std::vector<uint8_t> trimmedAtOwnSize, wholeAtOwnSize;
    {
        sdl::RenderDevice device(renderer);
        trimmedAtOwnSize = label(device, 1);
        EXPECT_TRUE(label(device, scale) == stretched) << "drawn at its own size first";
    }
    {
        sdl::RenderDevice device(renderer);
        EXPECT_TRUE(label(device, scale) == stretched) << "drawn scaled first";
        wholeAtOwnSize = label(device, 1);
    }
    EXPECT_TRUE(trimmedAtOwnSize == wholeAtOwnSize);
    EXPECT_FALSE(trimmedAtOwnSize == stretched);
}
