/*
 * Shows the aim angle beside the stick: a mirrored arc, a text readout and a rotating part.
 * Setting the angle or the fine flag stores it and rebuilds the text, while Update keeps the text
 * at its placement object as long as the container is active. Scene references are looked up at
 * each use, and a null one skips its step.
 */
#include "game/aim/ShootReference.h"

#include <cmath>
#include <cstdio>

namespace lumen {

// Angles above 180 read as negative, so 350 gives "-10.0°" while 180 itself stays positive.
std::string ShootReference::FormatAngle(float a) {
    const float shown = a > 180.0f ? a - 360.0f : a;
    // "00.0": at least two integer digits and one decimal; the sign for negatives.
    char buf[32];
    // Width 4 counts the point, so 5 becomes "05.0".
    std::snprintf(buf, sizeof buf, "%04.1f", static_cast<double>(std::abs(shown)));
    std::string text = buf;
    // Round to one decimal first, so -0.04 shows as 00.0 without a sign.
    if (shown < 0 && text != "00.0") text = "-" + text;
    return text + "\u00B0";
}

void ShootReference::SetAngle(float a) {
    if (a == m_Angle) return;
    SpriteRenderer* renderer = m_Renderer.get();
    Vec3 scale = renderer ? renderer->transform().localScale() : Vec3::One();
    // A jump of over half a turn means the angle wrapped through 0, so the arc is mirrored. From
    // 10 at positive scale to 350, _Arc1 stays 350 and only the side changes.
    if (std::abs(m_Angle - a) > 180.0f && renderer) {
        scale.x = -scale.x;
        renderer->transform().SetLocalScale(scale);
    }
    m_Angle = a;
    ShowReadout();
    if (renderer) renderer->material().SetFloat("_Arc1", scale.x > 0 ? 360.0f - m_Angle : m_Angle);
}

void ShootReference::ShowReadout() {
    if (TextMesh* text = m_AngleText.get()) text->SetText(m_Fine ? FormatAngle(m_Angle) + "\nfine" : FormatAngle(m_Angle));
}

void ShootReference::SetFine(bool fine) {
    if (fine == m_Fine) return;
    m_Fine = fine;
    if (TextMesh* text = m_AngleText.get()) {
        // Saved once, before the first recolouring, so leaving fine aim can restore it.
        if (!m_PlainColor) m_PlainColor = text->color();
        text->SetColor(fine ? m_FineColor : *m_PlainColor);
    }
    ShowReadout();
}

Vec3 ShootReference::AngleTextPosition() const {
    const SceneObject* c = m_TextContainer.get();
    return c ? c->transform().position() : Vec3{};
}

void ShootReference::SetAngleTextPosition(Vec3 p) {
    if (SceneObject* c = m_TextContainer.get()) c->transform().SetPosition(p);
}

bool ShootReference::Activate() const {
    const SceneObject* c = m_Container.get();
    return c && c->activeSelf();
}

void ShootReference::SetActivate(bool active) {
    SceneObject* c = m_Container.get();
    if (c && c->activeSelf() != active) c->SetActive(active);
}

Vec3 ShootReference::RotateReference() const {
    const SceneObject* r = m_RotateReference.get();
    return r ? r->transform().eulerAngles() : Vec3{};
}

void ShootReference::SetRotateReference(Vec3 eulerDegrees) {
    SceneObject* r = m_RotateReference.get();
    if (!r) return;
    // Differences under 0.00001 degrees are not written to the transform.
    if ((r->transform().eulerAngles() - eulerDegrees).Length() >= 0.00001f) r->transform().SetEulerAngles(eulerDegrees);
}

void ShootReference::Update() {
    const SceneObject* container = m_Container.get();
    const SceneObject* placement = m_TextPlacement.get();
    if (container && container->activeSelf() && placement) SetAngleTextPosition(placement->transform().position());
}

}  // namespace lumen
