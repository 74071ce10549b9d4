/*
 * Keeps one optional safe-area override, which the setter fills, the reset empties and the getter
 * reads.
 */
#include <optional>

#include "platform/arena/arena.h"
#include "platform/ui/screen.h"

namespace lumen::Screen {

namespace {
using SafeAreaSlot = arena::EngineLocal<std::optional<Rect>, struct SafeAreaTag>;
}

// With no override set, this gives the whole screen, {0, 0, 1080, 1920}.
Rect SafeArea() { return SafeAreaSlot::Get().value_or(Rect{0, 0, Width(), Height()}); }
void SetSafeArea(Rect area) { SafeAreaSlot::Get() = area; }
void ResetSafeArea() { SafeAreaSlot::Get().reset(); }

}  // namespace lumen::Screen
