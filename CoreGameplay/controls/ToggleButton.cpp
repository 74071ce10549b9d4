/*
 * Flips a stored on/off state on each click and shows the matching image, then hands over to the
 * base click for the sound, haptic and delayed actions.
 */
#include "CoreGameplay/controls/ToggleButton.h"

#include "platform/log.h"

namespace lumen {

void ToggleButton::Enabled(bool value) {
    m_Enabled = value;
    SetToggle(value);
}

void ToggleButton::SetToggle(bool enabled) {
    SceneObject* on = m_OnImage.get();
    SceneObject* off = m_OffImage.get();
    // A missing image is logged, and the other one still switches.
    if (!on || !off) log::Error("Toggle button is missing its on or off image: ", gameObject().name());
    if (on) on->SetActive(enabled);
    if (off) off->SetActive(!enabled);
}

void ToggleButton::OnClick() {
    m_Enabled = !m_Enabled;
    SetToggle(m_Enabled);
    HyperCasualButton::OnClick();
}

}  // namespace lumen
