// The ad page: a dark cover with a turning spinner, shown while an interstitial opens.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CoreGameplay/monetisation/AdPage.h"
#include "content/screens/screen_kit.h"
#include "content/screens/screen_layouts.h"

namespace lumen::content {

using namespace kit;

namespace {

// A three-quarter ring with a soft edge: the spinner's picture, painted when an ad first shows
// (most sessions never show one).
std::shared_ptr<Sprite> SpinnerSprite() {
    constexpr int kSize = 160;
    static const std::shared_ptr<Sprite> sprite = Sprite::Deferred("ad_spinner", kSize, kSize, 100.0f, SpriteKind::Image, [] {
        constexpr float kOuter = 74, kInner = 56, kPi = 3.14159265f;
        std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = x + 0.5f - kSize * 0.5f, dy = y + 0.5f - kSize * 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float edge = std::min(std::clamp(kOuter - r, 0.0f, 1.0f), std::clamp(r - kInner, 0.0f, 1.0f));
                // Fades in along the sweep: the head of the ring is bright, its tail faint.
                const float sweep = (std::atan2(dy, dx) + kPi) / (2 * kPi);
                const float alpha = sweep < 0.25f ? 0.0f : edge * (sweep - 0.25f) / 0.75f;
                uint8_t* p = &rgba[(y * kSize + x) * 4];
                p[0] = 240, p[1] = 184, p[2] = 72;
                p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
            }
        return rgba;
    });
    return sprite;
}

}  // namespace

AdPage& BuildAdPage(SceneObject& page) {
    Image& shade = Panel(page, "Shade", kDeep.WithAlpha(0.94f));
    (void)shade;
    SceneObject& spinner = Box(page, "Spinner", {0.5f, 0.5f}, {220, 220});
    Image& ring = spinner.AddComponent<Image>();
    ring.SetSprite(SpinnerSprite());
    ring.SetRaycastTarget(false);
    Label(page, "Caption", "Loading ad\u2026", 48, kInk, {0.1f, 0.36f}, {0.9f, 0.4f});
    auto& adPage = page.AddComponent<AdPage>();
    adPage.m_LoadingObject = Ref<SceneObject>(spinner);
    adPage.m_RotateSpeed = 6.0f;
    return adPage;
}

}  // namespace lumen::content
