/*
 * Fires a button's click, press and release signals; only clicks depend on CanClick().
 */
#include "platform/ui/button.h"

namespace lumen {

void Button::Click() {
    if (CanClick()) onClick.Invoke();
}

void Button::NotifyPointerDown() {
    // Updated before handlers run.
    m_Pressed = true;
    onPointerDown.Invoke();
}

void Button::NotifyPointerUp() {
    m_Pressed = false;
    onPointerUp.Invoke();
}

}  // namespace lumen
