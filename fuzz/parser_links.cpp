// What the parsers link against beyond themselves, for a build that has nothing else of the
// game: the pointer script feeds the input queue and may log, neither of which a parse reaches.
#include "platform/input.h"
#include "platform/log.h"

namespace lumen::Input {
void InjectPointer(PointerAction, Vec2, int) {}
}  // namespace lumen::Input

namespace lumen::log {
void Write(Level, std::string_view) {}
bool TraceEnabled() { return false; }
}  // namespace lumen::log
