#include "platform/arena/arena.h"
#include "platform/prefs.h"
#include "platform/core/prefs_current.h"

namespace lumen {

namespace {
using CurrentStore = arena::EngineLocal<PreferenceStore*, struct CurrentStoreTag>;
}  // namespace

void prefs_detail::SetCurrent(PreferenceStore* store) {
    CurrentStore::Get() = store;
}

PreferenceStore& Prefs() {
    if (CurrentStore::Get() != nullptr) return *CurrentStore::Get();
    // Code running without an engine (tools, tests, a worker thread) still gets a working store;
    // it is opened lazily so threads that never ask pay nothing.
    thread_local PreferenceStore fallback{":memory:"};  // not engine state: serves threads without one
    return fallback;
}

}  // namespace lumen
