#pragma once
// The button the screens hold, and the three things they do with one: listen to its click, stop
// listening, and make it available or not. Kept in this one place so that the screens move to
// another button type by changing this header only.
#include "platform/ui.h"

namespace lumen {

using ScreenButton = Button;

/// Runs (target->*op)() on each click of the button; nothing when the button is missing.
template <class T, class U>
void AddClickListener(ScreenButton* button, T* target, void (U::*op)()) {
    if (button) button->onClick.AddListener(target, op);
}
/// Removes a listener added with the same target and operation.
template <class T, class U>
void RemoveClickListener(ScreenButton* button, T* target, void (U::*op)()) {
    if (button) button->onClick.RemoveListener(target, op);
}
/// An unavailable button raises no click and is drawn faded.
inline void SetButtonStatus(ScreenButton* button, bool status) {
    if (button) button->SetInteractable(status);
}

}  // namespace lumen
