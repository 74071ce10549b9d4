#pragma once
// An on/off button (the settings switches). A click flips the state and its images at once; the
// actions run m_Delay s later, so a listener that reads Enabled() sees the new state.
#include "CoreGameplay/controls/HyperCasualButton.h"

namespace lumen {

class ToggleButton : public HyperCasualButton {
public:
    // Authored, both required.
    Ref<SceneObject> m_OnImage;   ///< shown while on
    Ref<SceneObject> m_OffImage;  ///< shown while off

    bool Enabled() const { return m_Enabled; }
    /// Stores the state and shows its image (also when it is the state already held).
    void Enabled(bool value);
    /// Shows the on or the off image; the stored state is left as it is.
    void SetToggle(bool enabled);

protected:
    void OnClick() override;

private:
    bool m_Enabled = false;
};

}  // namespace lumen
