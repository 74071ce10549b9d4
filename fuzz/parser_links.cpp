// What the parsers link against beyond themselves, for a build that has nothing else of the
// game: the pointer script feeds the input queue and may log, neither of which a parse reaches;
// the sandbox configuration makes its table of settings outside any arena and checks store
// failure names; per-thread engine values that the headers declare register with kept tables,
// which a parse never makes.
#include "platform/arena/arena.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"

namespace lumen::Input {
void InjectPointer(PointerAction, Vec2, int) {}
}  // namespace lumen::Input

namespace lumen::log {
void Write(Level, std::string_view) {}
bool TraceEnabled() { return false; }
}  // namespace lumen::log

namespace lumen::arena {
Outside::Outside() : m_Suspended(nullptr) {}
Outside::~Outside() = default;
void Keep(const KeptValue&) {}
}  // namespace lumen::arena

namespace lumen::store {
// The names the sandbox takes, as the store's own tables list them.
bool ParseInitializationFailureReason(std::string_view text, InitializationFailureReason&) {
    return text == "PurchasingUnavailable" || text == "NoProductsAvailable" || text == "AppNotKnown";
}
bool ParsePurchaseFailureReason(std::string_view text, PurchaseFailureReason&) {
    return text == "PaymentDeclined" || text == "PurchasingUnavailable" || text == "UserCancelled";
}
}  // namespace lumen::store
