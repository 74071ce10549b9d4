#pragma once
// One tab of a row of pages. Switching it on or off animates up to five things at once: the
// on/off image pair, the position and the scale of an inner object, the button's own width and
// the colour of a label or icon. A click calls the owner's index action at once (with the sound);
// the owner decides which tab is on and sets Enabled on the whole row.
//
// The off-state values are captured once, before the first frame (or at the first switch, when
// the owner switches the tab before that). The switch animations overlap when the tab is switched
// again while they run; each runs to its end. A tab hidden mid-switch comes back showing the end
// of its last switch.
#include <functional>
#include <string>
#include <vector>

#include "CoreGameplay/controls/HyperCasualButton.h"
#include "platform/routine.h"

namespace lumen {

class TabButton : public HyperCasualButton {
public:
    // Authored.
    Ref<SceneObject> m_ActiveObject;  ///< the inner object that moves and scales
    Ref<SceneObject> m_OnImage;
    Ref<SceneObject> m_OffImage;
    bool m_ToggleSetImage = false;
    bool m_ToggleSetPosition = false;
    bool m_ToggleSetSize = false;
    bool m_ToggleRectTransform = false;
    /// Seconds of the move and the scale (the width always takes 0.5 s, the colour 1 s).
    float m_AnimationDuration = 0.5f;
    /// Object whose image (or, without one, text) colour fades between the two states.
    Ref<SceneObject> m_HideObject;
    /// The on state (local position, local scale, rect width, colour of the hide graphic).
    Vec3 ActivePosition{};
    Vec3 ActiveSize{1, 1, 1};
    float ActiveX = 0;
    Color ActiveColor{1, 1, 1, 1};

    bool Enabled() const { return m_Enabled; }
    /// Switches to `value` when it differs from the current state; an equal value changes nothing.
    void Enabled(bool value);
    /// Plays the switch animations towards the on or the off state; the state is left as it is.
    void SetToggle(bool enabled);
    /// Sets the page index and the action a click calls with it (`unlocked` is not kept).
    void SetData(int index, bool unlocked, std::function<void(int)> onClick);
    int Index() const { return m_Index; }

    /// Eases the rect's width from `start` to `end` over `duration` s of game time, keeping the
    /// height it has when the routine starts; an unknown ease name holds `start` until the end.
    [[nodiscard]] static Routine _ToggleRectTransform(Ref<RectTransform> rectTransform, float start, float end,
                                                      float duration, std::string type);
    /// Fades an image's or a text's colour with StrongEaseOut over `duration` s of game time.
    [[nodiscard]] static Routine _ColorLerp(Ref<Graphic> obj, Color startColor, Color endColor, float duration);

protected:
    void Start() override;
    void OnDisable() override;
    /// Calls the index action, then plays the click sound.
    void OnClick() override;

private:
    void CaptureOffState();
    void Track(RoutineHandle handle);
    /// The look at the end of a switch towards `enabled`, applied at once.
    void ShowEndOf(bool enabled);
    Graphic* HideGraphic() const;

    int m_Index = -1;
    std::function<void(int)> m_OnClick;
    bool m_Enabled = false;

    bool m_Captured = false;
    Vec3 m_StartPosition{};
    Vec3 m_StartSize{1, 1, 1};
    float m_StartRectX = 0;
    Ref<RectTransform> m_RectTransform;
    Ref<Image> m_HideImage;
    Ref<TextLabel> m_HideText;
    Color m_CurrentColor{1, 1, 1, 1};

    bool m_HasSwitched = false;
    bool m_LastSwitch = false;  // the state the last SetToggle headed for
    std::vector<RoutineHandle> m_Running;
};

}  // namespace lumen
