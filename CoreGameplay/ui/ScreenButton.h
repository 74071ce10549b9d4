#pragma once
// The button the screens hold, and the three things they do with one: listen to its click, stop
// listening, and make it available or not. Kept in this one place so that the screens move to
// another button type by changing this header only.
#include "CoreGameplay/controls/HyperCasualButton.h"
#include "platform/ui.h"

namespace lumen {

/// The framework button: press feedback, the click sound and haptic, and its actions 0.2 s later.
using ScreenButton = HyperCasualButton;

/// Runs (target->*op)() after each click of the button; nothing when the button is missing.
template <class T, class U>
void AddClickListener(ScreenButton* button, T* target, void (U::*op)()) {
    if (button) button->AddListener(target, op);
}
/// Removes the last listener added with the same target and operation.
template <class T, class U>
void RemoveClickListener(ScreenButton* button, T* target, void (U::*op)()) {
    if (button) button->RemoveListener(target, op);
}
/// An unavailable button raises no click and is drawn faded (through the canvas group the
/// screens' buttons carry).
inline void SetButtonStatus(ScreenButton* button, bool status) {
    if (!button) return;
    button->SetButtonStatus(status);
    if (auto* group = button->GetComponent<CanvasGroup>()) group->SetAlpha(status ? 1.0f : 0.45f);
}

}  // namespace lumen
