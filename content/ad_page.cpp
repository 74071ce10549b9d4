/*
 * Builds the ads manager's object tree and paints the picture its spinner shows. The template's
 * function puts the manager on the root, then adds a child page with its own canvas, a dark shade
 * and a centred spinner, and hands the manager and the page component references to what they
 * control. The picture is computed on first use and shared by later builds.
 */
#include "content/ad_page.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "CoreGameplay/monetisation/AdPage.h"
#include "CoreGameplay/monetisation/AdsManager.h"
#include "platform/render2d.h"
#include "platform/ui.h"

namespace lumen::content {

namespace {

// A three-quarter ring with a soft edge, drawn once: the spinner's picture.
std::shared_ptr<Sprite> SpinnerSprite() {
    // The local static paints once per process; later calls return the same shared sprite.
    static const std::shared_ptr<Sprite> sprite = [] {
        constexpr int kSize = 160;
        constexpr float kOuter = 74, kInner = 56, kPi = 3.14159265f;
        std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = x + 0.5f - kSize * 0.5f, dy = y + 0.5f - kSize * 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Coverage falls to zero over one pixel at both rims: r = 73.5 gives min(0.5, 1) =
                // 0.5.
                const float edge = std::min(std::clamp(kOuter - r, 0.0f, 1.0f), std::clamp(r - kInner, 0.0f, 1.0f));
                // Fades in along the sweep: the head of the ring is bright, its tail faint.
                const float angle = std::atan2(dy, dx) + kPi;  // 0..2pi
                const float sweep = angle / (2 * kPi);
                // The first quarter turn stays empty and the rest rises linearly: sweep 0.625
                // gives (0.625 - 0.25) / 0.75 = 0.5, stored as alpha 128 where edge is 1.
                const float alpha = sweep < 0.25f ? 0.0f : edge * (sweep - 0.25f) / 0.75f;
                uint8_t* p = &rgba[(y * kSize + x) * 4];
                p[0] = 240, p[1] = 184, p[2] = 72;
                p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
            }
        return Sprite::FromPixels("ad_spinner", kSize, kSize, std::move(rgba), 100.0f);
    }();
    return sprite;
}

}  // namespace

Template AdsManagerTemplate() {
    return {"AdsManager", [](SceneObject& root) {
                auto& ads = root.AddComponent<AdsManager>();
                SceneObject& page = CreateObject("AdPage", &root.transform());
                auto& canvas = page.AddComponent<Canvas>();
                canvas.SetSortingOrder(900);  // over every screen, under the ad itself
                RectTransform::Of(page);
                SceneObject& shade = CreateObject("Shade", &page.transform());
                RectTransform& shadeRect = RectTransform::Of(shade);
                // Opposite corner anchors with zero offsets stretch the shade over the whole page,
                // whatever its size.
                shadeRect.SetAnchors({0, 0}, {1, 1});
                shadeRect.SetOffsets({}, {});
                shade.AddComponent<Image>().SetColor(Color::RGBA(14, 38, 44, 235));
                SceneObject& spinner = CreateObject("Spinner", &page.transform());
                RectTransform& spinRect = RectTransform::Of(spinner);
                spinRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                spinRect.SetSizeDelta({220, 220});
                spinRect.SetAnchoredPosition({0, 0});
                auto& image = spinner.AddComponent<Image>();
                image.SetSprite(SpinnerSprite());
                image.SetRaycastTarget(false);
                auto& adPage = page.AddComponent<AdPage>();
                adPage.m_LoadingObject = Ref<SceneObject>(spinner);
                adPage.m_RotateSpeed = 6.0f;
                // Only the page is hidden, once it is fully wired; the manager sits on the root,
                // outside it.
                page.SetActive(false);
                ads.m_AdPage = Ref<SceneObject>(page);
            }};
}

}  // namespace lumen::content
