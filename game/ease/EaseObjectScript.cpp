/*
 * Instantiates the ease routines for the real-time clock in this one place.
 */
#include "game/ease/EaseObjectScript.h"

#include "CoreGameplay/ui/easing/EaseRoutinesImpl.h"

template class lumen::easing::EaseRoutines<lumen::easing::RealTimeClock>;
