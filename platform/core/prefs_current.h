#pragma once
// How the engine hands its preference store to Prefs(): declared for the engine core, made by the
// store's backend.

namespace lumen {
class PreferenceStore;
}

namespace lumen::prefs_detail {

/// Makes `store` what Prefs() returns on this thread (not owned; the caller keeps it alive until
/// it sets another one). Null goes back to this thread's in-memory store.
void SetCurrent(PreferenceStore* store);

}  // namespace lumen::prefs_detail
