#pragma once
// The opening screen shown while the game starts. All it does is what every view does; its
// hide is skipped (SkipDelay stays on), so the menu follows at once.
#include "CoreGameplay/ui/View.h"

namespace lumen {

class SplashScreen : public View {};

}  // namespace lumen
