/*
 * Holds the state behind drawn components and decides the order they are drawn in. Materials,
 * gradients and line points are plain data that setters bring into range or reject with a logged
 * error. Each Renderer2D takes a creation number when built and a layer index from its layer name;
 * CollectInDrawOrder later sorts by layer, then order, then that number. The overlay drawer is
 * kept per engine and run by DrawOverlay.
 */
#include <algorithm>
#include <atomic>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render2d.h"

namespace lumen {

namespace {
// Shared by the renderers of every thread, hence atomic: no two get the same number, which settles
// ties in the draw order.
std::atomic<uint64_t> g_RendererSequence{0};
using OverlaySlot = arena::EngineLocal<std::function<void()>, struct OverlayTag>;
std::function<void()>& Overlay() { return OverlaySlot::Get(); }
// Must stay the position of "Default" in SortingLayer::Names(), because the fallback in
// SetSortingLayerName sets the name and this index separately.
constexpr int kDefaultLayer = 2;
}  // namespace

Material Material::Dashed(float dash, float gap) {
    Material m("Dashed");
    m.SetDashed(true, dash, gap);
    return m;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = m_Floats.find(property);
    if (it == m_Floats.end()) m_Floats.emplace(std::string(property), value);
    else it->second = value;
}

// A property never set reads as 0; HasFloat tells that apart from a stored 0.
float Material::GetFloat(std::string_view property) const {
    auto it = m_Floats.find(property);
    return it == m_Floats.end() ? 0.0f : it->second;
}

bool Material::HasFloat(std::string_view property) const { return m_Floats.find(property) != m_Floats.end(); }

void Material::SetDashed(bool dashed, float dash, float gap) {
    m_Dashed = dashed;
    // A zero or negative period would never advance along the line.
    m_Dash = std::max(dash, 0.001f);
    m_Gap = std::max(gap, 0.0f);
}

// The position in this list is the layer's rank: CollectInDrawOrder puts lower indices first, so
// moving a name changes what covers what.
const std::vector<std::string>& SortingLayer::Names() {
    static const std::vector<std::string> names = [] {
        arena::Outside outside;  // the program's, not a thread's
        return std::vector<std::string>{"Background", "Shadow", "Default", "Pocket", "Foreground", "UI"};
    }();
    return names;
}

int SortingLayer::IndexOf(std::string_view name) {
    const auto& names = Names();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

Renderer2D::Renderer2D() : m_LayerIndex(kDefaultLayer), m_Creation(g_RendererSequence++) {}

void Renderer2D::SetSortingLayerName(std::string_view name) {
    int index = SortingLayer::IndexOf(name);
    if (index < 0) {
        log::Error("Unknown sorting layer: ", name);
        m_LayerName = "Default";
        m_LayerIndex = kDefaultLayer;
        return;
    }
    m_LayerName = std::string(name);
    m_LayerIndex = index;
}

// Takes the box around the four transformed corners, so a rotated sprite gets a larger box: a 2 x
// 2 sprite turned by 45 degrees has half extents of about 1.41. Without a sprite the box has no
// size and sits at the position.
Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    if (!m_Sprite) return {t.position(), {}};
    Vec2 half = m_Sprite->worldSize() * 0.5f;
    Vec3 lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
        Vec3 w = t.TransformPoint({corner, 0});
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), 0};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), 0};
    }
    Vec3 centre = (lo + hi) * 0.5f;
    centre.z = t.position().z;
    return {centre, (hi - lo) * 0.5f};
}

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return {1, 1, 1, 1};
    t = mathf::Clamp01(t);
    // Authored keys may come in any order.
    const Key* before = nullptr;
    const Key* after = nullptr;
    for (const Key& k : keys) {
        // Among keys with equal times, the last listed becomes `before` and the first listed
        // `after`. Two keys at 0.5 thus make a hard step: just below 0.5 the blend runs towards
        // the first, and from 0.5 on it starts at the second.
        if (k.time <= t && (!before || k.time >= before->time)) before = &k;
        if (k.time >= t && (!after || k.time < after->time)) after = &k;
    }
    if (!before) return after->color;
    if (!after) return before->color;
    float span = after->time - before->time;
    // When t falls exactly on a key the span is 0, and the division must be skipped. Otherwise,
    // keys at 0.2 and 0.6 with t = 0.3 blend by 0.1 / 0.4 = 0.25.
    return span <= 1e-6f ? before->color : Color::Lerp(before->color, after->color, (t - before->time) / span);
}

void LineRenderer::SetPositionCount(int count) { m_Positions.resize(size_t(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        log::Error("LineRenderer position index out of range: ", index, " of ", positionCount());
        return;
    }
    m_Positions[size_t(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        log::Error("LineRenderer position index out of range: ", index, " of ", positionCount());
        return {};
    }
    return m_Positions[size_t(index)];
}

// Replaces the whole gradient, not just its first key; only the current end colour is carried
// over.
void LineRenderer::SetStartColor(Color c) {
    m_Gradient = Gradient::TwoColor(c, endColor());
}
void LineRenderer::SetEndColor(Color c) {
    m_Gradient = Gradient::TwoColor(startColor(), c);
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
    std::vector<Vec2> out;
    out.reserve(m_Positions.size() + 1);
    for (const Vec3& p : m_Positions) out.push_back(m_WorldSpace ? p.xy() : transform().TransformPoint(p).xy());
    // Closing the line repeats the first point at the end, which the extra place reserved above is
    // for. With two points it would only retrace the same segment.
    if (m_Loop && out.size() > 2) out.push_back(out.front());
    return out;
}

namespace render {

void SetOverlayDrawer(std::function<void()> drawUi) { Overlay() = std::move(drawUi); }

void DrawOverlay() {
    if (Overlay()) dispatch::Guarded("overlay drawer", Overlay());
}

std::vector<Renderer2D*> CollectInDrawOrder() {
    std::vector<Renderer2D*> out;
    if (!Engine::CurrentOrNull()) return out;
    ForEachActiveComponent([&](Component& c) {
        if (auto* r = dynamic_cast<Renderer2D*>(&c))
            if (r->isActiveAndEnabled()) out.push_back(r);
        return true;
    });
    // std::sort does not keep equal elements in order, so the creation number is needed to stop
    // renderers with the same layer and order from swapping between frames.
    std::sort(out.begin(), out.end(), [](const Renderer2D* a, const Renderer2D* b) {
        if (a->sortingLayerIndex() != b->sortingLayerIndex()) return a->sortingLayerIndex() < b->sortingLayerIndex();
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->creationIndex() < b->creationIndex();
    });
    return out;
}

}  // namespace render

}  // namespace lumen
