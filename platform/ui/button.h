#pragma once
// A clickable UI element. Pointer-down and pointer-up are notifications for the element: they
// reach the button while its object is active, whether or not it is enabled or interactable. A
// click needs the button active, enabled and interactable, the press and the release on this
// same button, and the pointer never having left it (or started a scroll drag) in between.
#include "platform/scene.h"
#include "platform/ui/signal.h"

namespace lumen {

class Button : public Component {
public:
    /// None: the button draws no state tint of its own; ColorTint darkens its image while
    /// pressed and fades it while not interactable.
    enum class Transition { None, ColorTint };

    Signal<> onClick;
    Signal<> onPointerDown;
    Signal<> onPointerUp;

    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    Transition transition() const { return m_Transition; }
    void SetTransition(Transition t) { m_Transition = t; }
    /// A pointer went down on it and has not been released (or dragged a scroll view) since.
    bool isPressed() const { return m_Pressed; }
    /// Whether a tap would click it now.
    bool CanClick() const { return isActiveAndEnabled() && m_Interactable; }

    /// Raises the click (when CanClick) as a tap does.
    void Click();
    /// Pointer notifications from the UI system.
    void NotifyPointerDown();
    void NotifyPointerUp();

protected:
    void OnDisable() override { m_Pressed = false; }

private:
    bool m_Interactable = true;
    bool m_Pressed = false;
    Transition m_Transition = Transition::ColorTint;
};

}  // namespace lumen
