#include "CoreGameplay/flow/RoutineRunner.h"

namespace lumen {

// The engine owns the hidden host object; this facade keeps framework code off engine details.
RoutineHandle RoutineRunner::Start(Routine routine) { return StartGlobalRoutine(std::move(routine)); }

void RoutineRunner::Stop(const RoutineHandle& handle) { StopRoutine(handle); }

}  // namespace lumen
