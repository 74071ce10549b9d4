#pragma once
// The global routine runner: routines started here live on a hidden object kept across scenes,
// so they run to their end whatever happens to the state, screen or scene that started them.
#include "platform/routine.h"

namespace lumen {

class RoutineRunner {
public:
    RoutineRunner() = delete;
    /// Starts `routine` on the runner (made on first use); it never stops early.
    static RoutineHandle Start(Routine routine);
    /// Stops a routine started here; harmless on a finished one.
    static void Stop(const RoutineHandle& handle);
};

}  // namespace lumen
