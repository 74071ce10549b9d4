#pragma once
// The table's easing library (obstacles use this one; the framework keeps its own).
#include "CoreGameplay/ui/easing/EasingFunctions.h"

namespace lumen::game {

/// The easing equations with their four-argument form (t, b, c, d); see EasingFunctions.
class EasingScripts : public easing::EasingFunctions {
public:
    EasingScripts() = delete;
};

}  // namespace lumen::game
