// Text images: one font per style serves every size, an image is kept trimmed to its ink and
// draws the pixels of the whole one, and a text comes out the same whatever was drawn before it.
// Under them the layout: UTF-8 decoded safely, lines broken and aligned, sizes fitted from the
// layout alone, and fonts that cannot be read. Drawn with the software renderer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/render_device.h"
#include "platform/sdl/text_cache.h"
#include "platform/text/font_face.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8.h"
#include "tests/support/log_capture.h"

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

// A label fitted to a box: its text, the sizes it may take, its box, and (where pinned) the size
// it was fitted to.
struct FitCase {
    const char* utf8;
    int maxPx, minPx;
    bool bold;
    int boxW, boxH;
    bool wrap;
    int fitted = 0;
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

// The sizes every screen was laid out with: the whole image of each text, its line skip and the
// size a label is fitted to. Advances are fractions of a pixel and not kerned ("AVATAR"), a line
// as wide as its box stays one line, and spaces before a break count in the line's width.
TEST_F(TextImageTest, TextsKeepTheSizesTheScreensWereLaidOutWith) {
    const struct {
        const char* utf8;
        int size;
        bool bold;
        int align, wrap;  // wrap -1: one line (lines only at "\n")
        int width, height;
    } images[] = {
        {"Your star total unlocks new looks for the table.", 30, false, 0, -1, 702, 35},
        {"Drag anywhere on the table to turn the cue around the white ball. Release to strike. Sink every golden "
         "ball with one shot, and keep the white and the violet balls on the table.",
         46, false, 1, 762, 762, 324},
        {"12.5\u00B0", 24, false, 0, -1, 65, 28},
        {"LUMEN DRIFT", 60, true, 1, -1, 459, 70},
        {"LUMEN DRIFT", 60, true, 1, 640, 640, 70},
        {"iiiiiiiiii WWWWW AVATAR To fi fl", 24, false, 0, 500, 380, 28},
        {"Qjg|", 100, true, 0, -1, 227, 117},
        {"one two\nthree  four five\n\nsix", 40, false, 1, 200, 200, 235},
        {"First\n\nand last", 40, false, 2, -1, 160, 141},
        {"\u275A\u275A", 36, true, 1, 60, 60, 43},
        {"HINT", 37, true, 1, 101, 101, 44},
    };
    sdl::TextCache cache(renderer);
    for (const auto& t : images) {
        const Entry e = t.wrap < 0 ? cache.Get(t.utf8, t.size, t.bold, t.align)
                                   : cache.GetWrapped(t.utf8, t.size, t.bold, t.align, t.wrap);
        EXPECT_EQ(e.width, t.width) << t.utf8;
        EXPECT_EQ(e.height, t.height) << t.utf8;
    }
    EXPECT_EQ(cache.LineSkip(30, false), 35);
    EXPECT_EQ(cache.LineSkip(36, true), 42);
    EXPECT_EQ(cache.Measure("0123", 140, false).x, 356);
    EXPECT_EQ(cache.Measure("0123", 140, false).y, 163);
    const FitCase fits[] = {
        {"Your star total unlocks new looks for the table. Stars are never spent.", 44, 22, false, 907, 96, true, 41},
        {"RESTORE PURCHASES", 46, 23, true, 552, 94, true, 44},
        {"SETTINGS", 50, 25, true, 252, 104, true, 45},
        {"Drag anywhere to aim \u00B7 release to shoot", 90, 10, true, 300, 120, true, 32},
        {"SETTINGS", 50, 25, false, 200, 60, false, 40},
        {"Your star total unlocks new looks for the table.", 40, 8, false, 150, 90, true, 18},
    };
    for (const auto& f : fits)
        EXPECT_EQ(cache.FitSize(f.utf8, f.maxPx, f.minPx, f.bold, f.boxW, f.boxH, f.wrap), f.fitted) << f.utf8;
}

// A trimmed image keeps exactly the part with ink, one clear pixel around it, inside the image.
TEST_F(TextImageTest, TheInkRectangleHoldsEveryInkedPixelWithOneClearPixelAround) {
    sdl::TextCache trimmed(renderer), whole(renderer);
    std::vector<Text> texts(std::begin(kTexts), std::end(kTexts));
    texts.push_back({"jQ|", 80, false, 0, -1});  // ink reaching left of the pen and below the baseline
    texts.push_back({"Stars are never spent.", 44, false, 2, 300});
    for (const Text& t : texts) {
        const Entry w = Get(whole, t, true), e = Get(trimmed, t);
        ASSERT_NE(w.texture, nullptr) << t.utf8;
        // The whole image copied as it is (no blending), then searched for ink.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_NONE);
        const SDL_Rect dst{0, 0, w.width, w.height};
        SDL_RenderCopy(renderer, w.texture, nullptr, &dst);
        SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderFlush(renderer);
        int x0 = w.width, y0 = w.height, x1 = -1, y1 = -1;
        for (int y = 0; y < w.height; ++y)
            for (int x = 0; x < w.width; ++x)
                if (static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] >> 24)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0) << t.utf8 << ": no ink at all";
        const int left = std::max(0, x0 - 1), top = std::max(0, y0 - 1);
        EXPECT_EQ(e.ink.x, left) << t.utf8;
        EXPECT_EQ(e.ink.y, top) << t.utf8;
        EXPECT_EQ(e.ink.w, std::min(w.width, x1 + 2) - left) << t.utf8;
        EXPECT_EQ(e.ink.h, std::min(w.height, y1 + 2) - top) << t.utf8;
    }
}

// The size a label is fitted to is the largest whose image fits its box with no word broken
// between letters; one size larger does not.
TEST_F(TextImageTest, AFittedSizeIsTheLargestWhoseImageFitsTheBox) {
    const FitCase labels[] = {
        {"Drag anywhere on the table to turn the cue around the white ball. Release to strike.", 70, 12, false,
         520, 240, true},
        {"Your star total unlocks new looks for the table.", 60, 10, false, 400, 100, true},
        {"Supercalifragilisticexpialidocious trick shot", 90, 8, true, 300, 400, true},  // the long word decides
        {"RESTORE PURCHASES", 80, 10, true, 330, 90, true},
        {"SETTINGS\nLEVELS", 90, 10, false, 260, 120, false},
    };
    sdl::TextCache cache(renderer);
    auto image = [&](const auto& l, int size) {
        return l.wrap ? cache.GetWrapped(l.utf8, size, l.bold, 1, l.boxW) : cache.Get(l.utf8, size, l.bold, 1);
    };
    auto wordTooWide = [&](const auto& l, int size) {
        std::string word;
        for (const char* c = l.utf8;; ++c) {
            if (*c && *c != ' ' && *c != '\n') {
                word += *c;
                continue;
            }
            if (!word.empty() && cache.Measure(word, size, l.bold).x > float(l.boxW)) return true;
            word.clear();
            if (!*c) return false;
        }
    };
    for (const auto& l : labels) {
        const int size = cache.FitSize(l.utf8, l.maxPx, l.minPx, l.bold, l.boxW, l.boxH, l.wrap);
        ASSERT_GT(size, l.minPx) << l.utf8 << ": a case where something fits";
        ASSERT_LT(size, l.maxPx) << l.utf8 << ": a case where the box decides";
        const Entry fitted = image(l, size), larger = image(l, size + 1);
        EXPECT_LE(fitted.width, l.boxW) << l.utf8;
        EXPECT_LE(fitted.height, l.boxH) << l.utf8;
        EXPECT_FALSE(wordTooWide(l, size)) << l.utf8;
        EXPECT_TRUE(larger.width > l.boxW || larger.height > l.boxH || wordTooWide(l, size + 1)) << l.utf8;
    }
}

TEST(TextDecodingTest, BrokenUtf8BecomesOneReplacementPerBrokenSequenceAndNothingPastTheEndIsRead) {
    constexpr char32_t R = text::kReplacementCharacter;
    const struct {
        std::string_view bytes;
        std::u32string expected;
    } cases[] = {
        {"a\xC2\xB0z", U"a\u00B0z"},
        {"\xE2\x98\x85\xF0\x9F\x8E\xB1", U"\u2605\U0001F3B1"},
        {"\x80" "a", {R, U'a'}},                  // a continuation byte on its own
        {"\xE2\x98" "a", {R, U'a'}},              // cut short: the byte that breaks it starts the next
        {"\xC0\xAF", {R, R}},                     // an overlong '/'
        {"\xE0\x80\xAF", {R, R, R}},              // an overlong in three bytes
        {"\xED\xA0\x80", {R, R, R}},              // a surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},       // past U+10FFFF
        {"\xFF\xFE" "b", {R, R, U'b'}},
    };
    for (const auto& c : cases) EXPECT_EQ(text::DecodeUtf8(c.bytes), c.expected) << c.bytes;
    // A text ending inside a character, with the rest of it in memory just after the end.
    const std::string star = "x\xE2\x98\x85";
    EXPECT_EQ(text::DecodeUtf8(std::string_view(star).substr(0, 3)), (std::u32string{U'x', R}));
    EXPECT_EQ(text::DecodeUtf8(std::string_view(star).substr(0, 2)), (std::u32string{U'x', R}));
}

TEST_F(TextImageTest, BrokenUtf8IsDrawnWithReplacementCharacters) {
    sdl::TextCache cache(renderer);
    const Entry broken = cache.Get("12\xE2\x98 \xC0", 40, false, 0), shown = cache.Get("12\uFFFD \uFFFD", 40, false, 0);
    ASSERT_NE(broken.texture, nullptr);
    EXPECT_EQ(broken.width, shown.width);
    EXPECT_EQ(broken.height, shown.height);
    EXPECT_TRUE(Drawn(broken, {10, 10}) == Drawn(shown, {10, 10}));
}

// A graphics driver is handed texts' images in the sprites' channel order (so both draw through
// the same compiled states), the software renderer in the order it always blended them from.
// That gives the same texels only because every pixel of a text's image is white, its alpha
// alone varying: drawn in either order, its bytes read the same.
TEST(TextImageFormatTest, ATextsImageIsWhiteEverywhereAndADriverGetsItInTheSpritesOrder) {
    for (const bool bold : {false, true}) {
        const auto face = text::FontFace::Open(std::filesystem::path(LUMEN_ASSETS_DIR) / "fonts" /
                                               (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
        ASSERT_NE(face, nullptr);
        for (const Text& t : kTexts) {
            SCOPED_TRACE(t.utf8);
            const text::TextLayout layout = text::LayOutText(*face, t.utf8, t.size, t.align, t.wrap < 0 ? 0 : t.wrap);
            const Image32 image = text::RenderText(*face, layout, {0, 0, layout.width, layout.height});
            ASSERT_FALSE(image.empty());
            bool inked = false, white = true;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    inked = inked || (image.row(y)[x] >> 24) != 0;
                    white = white && (image.row(y)[x] & 0x00FFFFFFu) == 0x00FFFFFFu;
                }
            EXPECT_TRUE(inked);
            EXPECT_TRUE(white);
        }
    }
    auto formatOf = [](SDL_Renderer* renderer) {
        sdl::TextCache cache(renderer);
        Uint32 format = 0;
        const Entry e = cache.Get("PLAY", 40, true, 1);
        if (e.texture) SDL_QueryTexture(e.texture, &format, nullptr, nullptr, nullptr);
        return format;
    };
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(formatOf(soft), Uint32(SDL_PIXELFORMAT_ARGB8888));
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(surface);
#ifndef LUMEN_SANITIZED_BUILD  // the driver's compiled states keep memory the leak checker cannot place
    // The tests' environment asks for the software renderer; the window takes its default.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video here";
    SDL_Window* window = SDL_CreateWindow("text", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Renderer* driver = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (driver && SDL_GetRendererInfo(driver, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) {
        EXPECT_EQ(formatOf(driver), Uint32(SDL_PIXELFORMAT_RGBA32)) << info.name;
    }
    if (driver) SDL_DestroyRenderer(driver);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
#endif
}

namespace {

struct TextLayoutTest : ::testing::Test {
    std::unique_ptr<text::FontFace> face =
        text::FontFace::Open(std::filesystem::path(LUMEN_ASSETS_DIR) / "fonts" / "DejaVuSans.ttf");
    static constexpr int kSize = 40;
    void SetUp() override { ASSERT_NE(face, nullptr); }
    int Width(std::u32string_view text) const { return face->MeasureLine(text, kSize).width; }
    std::vector<std::u32string> Lines(const text::TextLayout& layout) const {
        std::vector<std::u32string> lines;
        for (const auto& line : layout.lines) lines.emplace_back(layout.LineText(line));
        return lines;
    }
};

}  // namespace

TEST_F(TextLayoutTest, LinesBreakAfterSpacesAtNewLinesAndInsideWordsTooLongForALine) {
    const struct {
        const char* utf8;
        int wrap;  // 0: lines only at "\n"
        std::vector<std::u32string> lines;
    } cases[] = {
        {"one two three", Width(U"one two "), {U"one two ", U"three"}},  // as wide as the box still fits
        {"one two three", Width(U"one two ") - 1, {U"one ", U"two ", U"three"}},
        {"first\nsecond\n\nlast", 0, {U"first", U"second", U"", U"last"}},
        {"first\nsecond third", 2000, {U"first", U"second third"}},
        {"abcdefghij", Width(U"abcd"), {U"abcd", U"efgh", U"ij"}},
        {"go abcdefghij", Width(U"abcd"), {U"go ", U"abcd", U"efgh", U"ij"}},
        {"abc", 1, {U"a", U"b", U"c"}},  // narrower than a letter: one letter a line, never none
    };
    for (const auto& c : cases) {
        const text::TextLayout layout = text::LayOutText(*face, c.utf8, kSize, 0, c.wrap);
        EXPECT_EQ(Lines(layout), c.lines) << c.utf8 << " in " << c.wrap;
        if (c.wrap > 0 && c.lines.size() > 1) {
            EXPECT_EQ(layout.width, c.wrap) << c.utf8;
        }
    }
}

// Each line sits across the image's width as its alignment says; a single left-aligned line
// that needed no break is only as wide as itself, any other wrapped image as wide as the wrap.
TEST_F(TextLayoutTest, LinesAreAlignedAcrossTheImage) {
    const char* text = "a short line and a much longer second line";
    const int wrap = Width(U"a short line and a much") + 30;
    for (int align : {0, 1, 2}) {
        const text::TextLayout layout = text::LayOutText(*face, text, kSize, align, wrap);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_EQ(layout.width, wrap);
        for (const auto& line : layout.lines) {
            const text::FontFace::LineExtent e = face->MeasureLine(layout.LineText(line), kSize);
            const int left = line.penX - e.penX, right = layout.width - (left + e.width);
            ASSERT_GE(left, 0);
            ASSERT_GE(right, 0);
            const int slack[] = {left, std::abs(left - right) > 1 ? std::abs(left - right) : 0, right};
            EXPECT_EQ(slack[align], 0) << "align " << align << ": " << left << " left, " << right << " right";
        }
        EXPECT_EQ(layout.lines[1].top - layout.lines[0].top, face->MetricsAt(kSize).lineSkip);
    }
    EXPECT_EQ(text::LayOutText(*face, "short", kSize, 0, 500).width, Width(U"short"));
    EXPECT_EQ(text::LayOutText(*face, "short", kSize, 1, 500).width, 500);
    EXPECT_EQ(text::LayOutText(*face, "wide\nwidest", kSize, 0, 0).width, Width(U"widest"));
}

// A font that cannot be read is logged and its texts stay blank: nothing drawn, nothing crashes.
TEST(FontLoadingTest, AFontThatCannotBeReadIsLoggedAndItsTextsStayBlank) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumen_fonts_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "cut");
    std::filesystem::create_directories(dir / "none");
    {
        // A copy that stopped part way: its table directory points past its end.
        std::ifstream in(std::filesystem::path(LUMEN_ASSETS_DIR) / "fonts" / "DejaVuSans-Bold.ttf", std::ios::binary);
        std::vector<char> head(8192);
        in.read(head.data(), std::streamsize(head.size()));
        std::ofstream(dir / "cut" / "DejaVuSans-Bold.ttf", std::ios::binary).write(head.data(), in.gcount());
        std::ofstream(dir / "notes.ttf") << "not a font, only some words in a file";
    }
    support::LogCapture captured;
    std::vector<std::string>& errors = captured.errors;
    for (const auto& file : {dir / "missing.ttf", dir / "notes.ttf", dir / "cut" / "DejaVuSans-Bold.ttf"}) {
        errors.clear();
        EXPECT_EQ(text::FontFace::Open(file), nullptr) << file;
        ASSERT_EQ(errors.size(), 1u) << file;
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    for (const auto& fonts : {dir / "none", dir / "cut"}) {
        errors.clear();
        sdl::TextCache cache(renderer, {fonts});
        for (int i = 0; i < 2; ++i) {
            const Entry plain = cache.Get("PLAY", 40, true, 1);
            const Entry wrapped = cache.GetWrapped("PLAY AGAIN", 40, true, 1, 90);
            EXPECT_EQ(plain.texture, nullptr);
            EXPECT_EQ(plain.width, 0);
            EXPECT_EQ(wrapped.texture, nullptr);
            EXPECT_EQ(cache.Measure("PLAY", 40, true).y, 40.0f);
            EXPECT_EQ(cache.LineSkip(40, true), 40);
            EXPECT_EQ(cache.FitSize("PLAY AGAIN", 60, 20, true, 90, 40, true), 60);
        }
        EXPECT_EQ(errors.size(), 1u) << fonts << ": logged once, not for every text";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    std::filesystem::remove_all(dir);
}
