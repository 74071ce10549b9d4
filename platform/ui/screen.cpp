/*
 * Keeps an optional safe area per thread; while none is set, or after a reset, SafeArea returns
 * the whole logical screen computed at the call.
 */
#include <optional>

#include "platform/arena/arena.h"
#include "platform/ui/screen.h"

namespace lumen::Screen {

namespace {
thread_local std::optional<Rect> t_SafeArea;
std::optional<Rect>& SafeAreaSlot() { return t_SafeArea; }
[[maybe_unused]] const bool kKept = arena::KeepValue<std::optional<Rect>, SafeAreaSlot>();
}

Rect SafeArea() { return t_SafeArea.value_or(Rect{0, 0, Width(), Height()}); }
void SetSafeArea(Rect area) { t_SafeArea = area; }
void ResetSafeArea() { t_SafeArea.reset(); }

}  // namespace lumen::Screen
