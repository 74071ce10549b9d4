/*
 * Scales and centres a root canvas on the logical screen and enters enabled canvases in the UI
 * system, which supplies their draw order. Layout derives scale and size from the same factor, so
 * size times scale always covers the screen exactly.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/log.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_system.h"

namespace lumen {

void Canvas::SetReferenceResolution(Vec2 r) {
    if (r.x <= 0 || r.y <= 0) {
        log::Error("Canvas reference resolution must be positive, got ", r.x, " x ", r.y);
        return;
    }
    m_ReferenceResolution = r;
}

void Canvas::SetMatchWidthOrHeight(float match) { m_Match = mathf::Clamp01(match); }

// With a 540 x 1920 reference on a 1080 x 1920 screen, w is 1 and h is 0: match 0 gives scale 2,
// match 1 gives 1, and 0.5 gives about 1.41.
float Canvas::scaleFactor() const {
    // Blending in log space makes a 2x-wide, 0.5x-tall screen come out at scale 1 for match 0.5.
    const float w = std::log2(Screen::Width() / m_ReferenceResolution.x);
    const float h = std::log2(Screen::Height() / m_ReferenceResolution.y);
    return std::exp2(w + (h - w) * m_Match);
}

Vec2 Canvas::size() const { return pixelSize() / scaleFactor(); }
Vec2 Canvas::pixelSize() const { return {Screen::Width(), Screen::Height()}; }

RectTransform& Canvas::rectTransform() { return RectTransform::Of(gameObject()); }

void Canvas::Layout() {
    RectTransform& rt = rectTransform();
    if (rt.parentRect()) return;  // a nested canvas only sorts; its parent lays it out
    const float s = scaleFactor();
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(size());
    transform().SetLocalScale({s, s, 1});
    transform().SetRotation(Quat::Identity());
    // The pivot is the centre, so placing it mid-screen aligns the canvas edges with the screen's.
    rt.SetWorldPosition({Screen::Width() * 0.5f, Screen::Height() * 0.5f, 0});
}

void Canvas::Awake() { Layout(); }
void Canvas::OnEnable() { UISystem::Get().Register(*this); }
void Canvas::OnDisable() {
    // Find may return null, in which case there is nothing to unregister from.
    if (auto* ui = UISystem::Find()) ui->Unregister(*this);
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    auto* ui = UISystem::Find();
    return ui ? ui->CanvasesInDrawOrder() : std::vector<Canvas*>{};
}

}  // namespace lumen
