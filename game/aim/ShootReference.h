#pragma once
// The aim marker: an arc whose sweep shows the angle, and the angle readout "00.0°".
#include <optional>
#include <string>

#include "platform/render2d.h"
#include "platform/scene.h"

namespace lumen {

class ShootReference : public Component {
public:
    // Authored.
    Ref<TextMesh> m_AngleText;
    Ref<SceneObject> m_TextContainer;  ///< never rotated; follows m_TextPlacement
    Ref<SceneObject> m_Container;      ///< root of everything visible
    Ref<SceneObject> m_RotateReference;
    Ref<SceneObject> m_TextPlacement;
    Ref<SpriteRenderer> m_Renderer;  ///< the arc; material float "_Arc1" is its sweep
    float m_Angle = 0;
    Color m_FineColor = Color::RGBA(140, 232, 255);  ///< the readout's colour while aiming finely

    Vec3 Posititon() const { return transform().position(); }
    void SetPosititon(Vec3 p) { transform().SetPosition(p); }
    float Angle() const { return m_Angle; }
    /// Shows angle a (degrees, normalised): mirrors the arc when the aim crosses the 0/360 seam,
    /// writes the readout and the arc's sweep.
    void SetAngle(float a);
    Vec3 AngleTextPosition() const;
    void SetAngleTextPosition(Vec3 p);
    bool Activate() const;
    void SetActivate(bool active);
    Vec3 RotateReference() const;
    void SetRotateReference(Vec3 eulerDegrees);
    /// Fine aim on or off: the readout takes the fine colour and says "fine" under the angle.
    void SetFine(bool fine);
    bool Fine() const { return m_Fine; }

    /// The readout of a normalised angle: a - 360 above 180, "00.0°" form (-179.9° .. 180.0°).
    static std::string FormatAngle(float a);

protected:
    void Update() override;

private:
    void ShowReadout();
    bool m_Fine = false;
    std::optional<Color> m_PlainColor;  ///< the authored colour, kept while the fine one shows
};

}  // namespace lumen
