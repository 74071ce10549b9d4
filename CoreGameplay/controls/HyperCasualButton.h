#pragma once
// The framework's button: sits next to the toolkit's Button on a UI element and adds the press
// feedback, the click sound and selection haptic, and a list of actions that run a short while
// after the click (the sound comes first, the screen reacts m_Delay s later).
//
// Click path: pointer-down shows the press feedback (when m_Animate), pointer-up undoes it; the
// toolkit's click (press and release on this button) calls the most derived OnClick, which by
// default plays the sound and the haptic at once and runs the actions after m_Delay s of game
// time. Every completed click schedules its own run. A run that comes due after the button was
// destroyed, deactivated (its view hidden) or disabled since the click is skipped with a log line.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "CoreGameplay/feedback/AudioManager.h"
#include "platform/render2d.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace lumen {

class HyperCasualButton : public Component {
public:
    enum class AnimationType : int32_t {
        SPRITE_CHANGE = 0,  ///< m_PressedSprite while pressed, m_DefaultSprite after
        DISPLCE = 1,        ///< m_DisplaceDistance lower while pressed
    };
    using ActionId = Signal<>::Id;

    // Authored.
    /// The toolkit button whose click this listens to; when unset, the Button on this object.
    Ref<Button> m_Button;
    SoundID m_ButtonSound = SoundID::ButtonSound;
    /// Image whose sprite SetSprite swaps (optional).
    Ref<Image> m_ButtonImage;
    /// Object whose image (or, without one, text) colour SetColor sets (optional).
    Ref<SceneObject> m_ColorObject;
    std::shared_ptr<Sprite> m_DefaultSprite;
    std::shared_ptr<Sprite> m_PressedSprite;
    std::shared_ptr<Sprite> m_DissabledSprite;
    Color m_DefaultColor{0, 0, 0, 0};
    Color m_PressedColor{0, 0, 0, 0};
    bool m_Animate = false;
    /// Seconds of game time between the click and the run of the actions.
    float m_Delay = 0.2f;
    AnimationType m_Type = AnimationType::SPRITE_CHANGE;
    /// UI units the element moves down while pressed (DISPLCE).
    float m_DisplaceDistance = 10;
    /// What DISPLCE moves when it should not be the whole element (a face that sinks onto its
    /// base while the element itself, its hit area, stays put); unset, the element itself.
    Ref<RectTransform> m_DisplaceRect;

    /// Appends an action; it runs after every later click, in subscription order.
    ActionId AddListener(std::function<void()> action) { return m_Action.AddListener(std::move(action)); }
    /// Appends (target->*op)(); removable by an equal (target, op). Skipped once target is gone.
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    ActionId AddListener(T* target, void (U::*op)()) { return m_Action.AddListener(target, op); }
    /// Removes the last occurrence of an equal action; an absent one changes nothing.
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    bool RemoveListener(T* target, void (U::*op)()) { return m_Action.RemoveListener(target, op); }
    /// Removes the action AddListener returned this id for.
    bool RemoveListener(ActionId id) { return m_Action.RemoveListener(id); }
    size_t ListenerCount() const { return m_Action.listenerCount(); }

    /// Makes the button clickable or not (the toolkit button's enabled flag) and shows the
    /// default or the disabled sprite.
    void SetButtonStatus(bool status);

    /// Toolkit pointer notifications for the element. The status is not consulted: a disabled
    /// button still shows its press feedback.
    void OnPointerDown();
    void OnPointerUp();
    void OnPointerClick() {}

    /// The press feedback is showing and pointer-up will undo it.
    bool IsClicked() const { return m_IsClicked; }
    /// The rest anchored position (z = 0), captured when the button is enabled and again at
    /// each press.
    Vec3 CurrentPosition() const { return m_CurrentPosition; }
    /// The element that moves when pressed (null when the button has none).
    RectTransform* Rect() const { return m_Rect.get(); }

protected:
    /// Subscribes OnClick and the pointer notifications, turns the toolkit's own press look off,
    /// and captures the rect transform and its rest position. Overrides call this first.
    void OnEnable() override;
    /// Unsubscribes; the actions stay subscribed. Overrides call this first.
    void OnDisable() override;
    /// The click: the actions after m_Delay, the sound and haptic at once.
    virtual void OnClick();

    /// Runs the actions in order (traced as "click <name>").
    void Execute();
    /// The click sound, then the SELECTION haptic (each skipped when its manager is absent).
    void PlayButtonSound();
    void AnimateButton(AnimationType animationType, bool pressed);
    /// Sets m_ButtonImage's sprite when both are present.
    void SetSprite(const std::shared_ptr<Sprite>& sprite);
    /// Sets the colour of m_ColorObject's image, else of its text; nothing without either.
    void SetColor(Color color);
    /// Sets the anchored position to (pos.x, pos.y).
    void SetPosition(Vec3 pos);
    /// Traces "click <name>" for a click acted on at once (the index buttons).
    void TraceClick() const;

    bool m_IsClicked = false;
    Vec3 m_CurrentPosition{};
    Ref<RectTransform> m_Rect;

private:
    void HandleClick() { OnClick(); }
    void RunDue(uint32_t enableCount);

    Signal<> m_Action;
    Ref<Button> m_Subscribed;  // the button our listeners are on, so OnDisable finds them
    uint32_t m_EnableCount = 0;  // bumped on every disable: a pending run from before is stale
};

}  // namespace lumen
