/*
 * Fits a layer to the screen's safe area and forwards the pointer tests to the UI platform layer.
 */
#include "CoreGameplay/flow/Utils.h"

#include "platform/log.h"
#include "platform/ui.h"

namespace lumen {

void Utils::ResizeToSafeArea(RectTransform* rectTransform, Canvas* canvas) {
    if (!rectTransform) {
        log::Error("Utils.ResizeToSafeArea: argument rectTransform is null");
        return;
    }
    if (!canvas) {
        log::Error("Utils.ResizeToSafeArea: argument canvas is null");
        return;
    }
    const Rect safe = Screen::SafeArea();
    const Vec2 size = canvas->pixelSize();
    // Both sizes are divisors below.
    if (size.x <= 0 || size.y <= 0) {
        log::Error("Utils.ResizeToSafeArea: canvas has no size");
        return;
    }
    // Anchors are fractions of the canvas: on 1000 by 2000 pixels, a safe area at y 100 with
    // height 1800 spans 0.05 to 0.95 vertically.
    rectTransform->SetAnchors({safe.x / size.x, safe.y / size.y},
                              {(safe.x + safe.width) / size.x, (safe.y + safe.height) / size.y});
}

bool Utils::IsPointerOverUI(const std::vector<Input::Touch>& touches) { return UI::IsPointerOverUI(touches); }

bool Utils::IsPointerOverUI() { return UI::IsPointerOverUI(); }

}  // namespace lumen
