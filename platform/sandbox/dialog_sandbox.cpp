/*
 * Shows a one-button dialog as an overlay, one at a time per engine, and runs the caller's
 * callback when the button is pressed by the player or by the configured timer. Both routes go
 * through Press, which uses a serial number to ignore presses meant for a dialog that has since
 * closed or been replaced.
 */
#include "platform/dialog.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sandbox/sandbox.h"
#include "platform/sandbox/sandbox_internal.h"
#include "platform/ui.h"

namespace lumen::dialog {

namespace {

using sandbox::detail::Overlay;
namespace palette = sandbox::detail::palette;

struct DialogState : EngineSystem {
    Overlay overlay;
    std::string title;
    // Goes up on each open and each close. The first dialog gets 1 and closing it makes 2, so a
    // timer still holding 1 no longer matches.
    uint64_t serial = 0;  // which dialog a pending press belongs to
};

DialogState* State() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto* s = e->GetSystem<DialogState>();
    return s ? s : &e->AddSystem<DialogState>();
}

void Press(uint64_t serial, const std::function<void()>& onButton) {
    DialogState* s = State();
    if (!s || s->serial != serial || !s->overlay.IsOpen()) return;
    // Closed before the callback runs, so the callback can open the next dialog without having it
    // dismissed here.
    Dismiss();
    if (onButton) dispatch::Guarded("dialog button", onButton);
}

}  // namespace

void ShowOneButton(const std::string& title, const std::string& message, const std::string& button,
                   std::function<void()> onButton) {
    DialogState* s = State();
    if (!s) return;
    // A dialog already open is replaced without running its callback.
    Dismiss();
    const uint64_t serial = ++s->serial;
    s->title = title;
    s->overlay = Overlay("dialog", sandbox::detail::kDialogOrder, Color{0, 0, 0, 0.55f});
    const bool hasMessage = !message.empty();
    SceneObject& card = s->overlay.Card("DialogCard", {0.5f, 0.5f}, {860, hasMessage ? 520.0f : 440.0f}, palette::kCard, 44);
    s->overlay.Label(card, "Title", title, 64, palette::kInk, hasMessage ? 0.7f : 0.62f, hasMessage ? 0.88f : 0.84f, true);
    if (hasMessage) s->overlay.Label(card, "Message", message, 40, palette::kMuted, 0.46f, 0.62f);
    s->overlay.PillButton(card, "DialogButton", button, {0.5f, 0.2f}, {380, 120}, palette::kGold, palette::kNight,
                          [serial, onButton] { Press(serial, onButton); });
    // The timer isn't cancelled when the player presses first; its old serial makes the late press
    // do nothing.
    if (const double after = sandbox::Config().dialog.autoPressSeconds; after > 0)
        sandbox::detail::Later(after, [serial, onButton] { Press(serial, onButton); });
}

void Dismiss() {
    DialogState* s = State();
    if (!s || !s->overlay.IsOpen()) return;
    s->overlay.Close();
    s->title.clear();
    ++s->serial;
}

bool IsShowing() {
    DialogState* s = State();
    return s && s->overlay.IsOpen();
}

std::string CurrentTitle() {
    DialogState* s = State();
    return s && s->overlay.IsOpen() ? s->title : std::string();
}

}  // namespace lumen::dialog
