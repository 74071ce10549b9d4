/*
 * Explicitly instantiates the game-time ease routines, whose template bodies come from
 * EaseRoutinesImpl.h.
 */
#include "CoreGameplay/ui/EaseObjectScript.h"

#include "CoreGameplay/ui/easing/EaseRoutinesImpl.h"

template class lumen::easing::EaseRoutines<lumen::easing::GameTimeClock>;
