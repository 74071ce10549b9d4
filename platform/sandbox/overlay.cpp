#include "platform/log.h"
#include "platform/sandbox/sandbox_internal.h"
#include "platform/ui.h"

namespace lumen::sandbox::detail {

namespace {

RectTransform& Place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax) {
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetOffsets({}, {});
    return rt;
}

}  // namespace

Overlay::Overlay(std::string kind, int sortingOrder, Color backdrop) : m_Kind(std::move(kind)) {
    SceneObject& root = CreateObject("[Sandbox " + m_Kind + "]");
    DontDestroyOnLoad(root);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    RectTransform::Of(root);
    // The backdrop is a raycast target over the whole screen: presses meant for the game below
    // land on it, as they would on a real full-screen ad or system sheet.
    SceneObject& shade = CreateObject("Backdrop", &root.transform());
    Place(shade, {0, 0}, {1, 1});
    auto& shadeImage = shade.AddComponent<Image>();
    shadeImage.SetColor(backdrop);
    shadeImage.SetRaycastTarget(backdrop.a > 0);  // a clear backdrop (the banner) lets presses through
    m_Root = Ref<SceneObject>(root);
    // A full-screen overlay keeps frames coming (it animates, it waits for a press); a banner
    // (clear backdrop) is a still strip and does not.
    if (backdrop.a > 0) TrackOverlay(root);
    log::Trace("overlay ", m_Kind, " shown");
}

// Not closed here: the sandboxes close their overlays explicitly, during a frame; at engine
// teardown the scenes take the objects with them.
Overlay::~Overlay() = default;

Overlay::Overlay(Overlay&& other) noexcept : m_Kind(std::move(other.m_Kind)), m_Root(other.m_Root) { other.m_Root.reset(); }

Overlay& Overlay::operator=(Overlay&& other) noexcept {
    if (this != &other) {
        Close();
        m_Kind = std::move(other.m_Kind);
        m_Root = other.m_Root;
        other.m_Root.reset();
    }
    return *this;
}

void Overlay::Close() {
    SceneObject* root = m_Root.get();
    m_Root.reset();
    if (!root) return;
    log::Trace("overlay ", m_Kind, " closed");
    Destroy(*root);
}

SceneObject& Overlay::Card(const char* name, Vec2 centre, Vec2 size, Color color, float radius) {
    SceneObject& o = CreateObject(name, &m_Root->transform());
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(centre, centre);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({0, 0});
    auto& img = o.AddComponent<Image>();
    img.SetColor(color);
    img.SetCornerRadius(radius);
    return o;
}

SceneObject& Overlay::Child(SceneObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax) {
    SceneObject& o = CreateObject(name, &parent.transform());
    Place(o, anchorMin, anchorMax);
    return o;
}

TextLabel& Overlay::Label(SceneObject& parent, const char* name, std::string text, float size, Color color,
                          float yMin, float yMax, bool bold) {
    SceneObject& o = CreateObject(name, &parent.transform());
    Place(o, {0, yMin}, {1, yMax});
    auto& label = o.AddComponent<TextLabel>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetRaycastTarget(false);
    return label;
}

Button& Overlay::PillButton(SceneObject& parent, const char* name, std::string text, Vec2 centre, Vec2 size,
                            Color face, Color ink, std::function<void()> onClick) {
    SceneObject& o = CreateObject(name, &parent.transform());
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(centre, centre);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({0, 0});
    auto& img = o.AddComponent<Image>();
    img.SetColor(face);
    img.SetCornerRadius(size.y * 0.5f);
    auto& button = o.AddComponent<Button>();
    Label(o, "Text", std::move(text), size.y * 0.42f, ink, 0, 1, true);
    button.onClick.AddListener(std::move(onClick));
    return button;
}

}  // namespace lumen::sandbox::detail
