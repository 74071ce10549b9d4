#pragma once
// The framework's easing library (views, buttons and screens use this one).
#include "CoreGameplay/ui/easing/EasingFunctions.h"

namespace lumen {

/// The easing equations with their four-argument form (t, b, c, d); see EasingFunctions.
class EasingScripts : public easing::EasingFunctions {
public:
    EasingScripts() = delete;
};

}  // namespace lumen
