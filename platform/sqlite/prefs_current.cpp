#include "platform/arena/arena.h"
#include "platform/prefs.h"
#include "platform/core/prefs_current.h"

namespace lumen {

namespace {
thread_local PreferenceStore* t_Current = nullptr;
PreferenceStore*& CurrentStore() { return t_Current; }
[[maybe_unused]] const bool kKept = arena::KeepValue<PreferenceStore*, CurrentStore>();
}  // namespace

void prefs_detail::SetCurrent(PreferenceStore* store) {
    t_Current = store;
}

PreferenceStore& Prefs() {
    if (t_Current != nullptr) return *t_Current;
    // Code running without an engine (tools, tests, a worker thread) still gets a working store;
    // it is opened lazily so threads that never ask pay nothing.
    thread_local PreferenceStore fallback{":memory:"};
    return fallback;
}

}  // namespace lumen
