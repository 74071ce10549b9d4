#pragma once
// Native dialogs: one dialog at a time with a title, a message and one button. On desktop the
// sandbox draws it as a full-screen overlay (a dimmed screen and a card).
#include <functional>
#include <string>

namespace lumen::dialog {

/// Opens a one-button dialog, replacing any open one. Pressing the button closes the dialog and
/// then runs onButton (when given).
void ShowOneButton(const std::string& title, const std::string& message, const std::string& button,
                   std::function<void()> onButton = {});
/// Closes the open dialog without running its button action; nothing when none is open.
void Dismiss();
bool IsShowing();
/// Title of the open dialog; "" when none is open.
std::string CurrentTitle();

}  // namespace lumen::dialog
